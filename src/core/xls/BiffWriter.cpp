#include "core/xls/BiffWriter.h"

#include <QHash>
#include <QStringView>
#include <QtEndian>

namespace vidorka::xls {

namespace {

constexpr qsizetype MaxRecordData = 8224;
constexpr std::size_t MaxRows = 65536;
constexpr std::size_t MaxColumns = 256;
constexpr qsizetype MaxTextLength = 65535; // the 16-bit character count of a BIFF8 string
constexpr quint16 CellXf = 15;

// Appends records to the stream; a record's length is filled in when it ends. Whole records go
// to the sink once a megabyte has gathered.
class StreamWriter
{
public:
    explicit StreamWriter(const ByteSink& sink) : m_sink(sink)
    {
        m_out.reserve(FlushSize + 2 * MaxRecordData);
    }

    void begin(quint16 id)
    {
        m_recordStart = m_out.size();
        put16(id);
        put16(0);
    }
    void end()
    {
        qToLittleEndian<quint16>(quint16(m_out.size() - m_recordStart - 4), m_out.data() + m_recordStart + 2);
        if (m_out.size() >= FlushSize)
            flush();
    }
    void record(quint16 id, std::initializer_list<quint16> words)
    {
        begin(id);
        for (quint16 w : words)
            put16(w);
        end();
    }
    // False when the sink failed at any point.
    bool flush()
    {
        if (m_ok && !m_out.isEmpty())
            m_ok = m_sink(m_out);
        m_flushed += m_out.size();
        m_out.resize(0);
        return m_ok;
    }

    void put8(quint8 v) { m_out.append(char(v)); }
    void put16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void put32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    // Characters as 8-bit (all below 256) or UTF-16LE.
    void putChars(QStringView text, bool wide)
    {
        const qsizetype at = m_out.size();
        if (wide) {
            m_out.resize(at + text.size() * 2);
            qToLittleEndian<quint16>(text.utf16(), text.size(), m_out.data() + at);
        } else {
            m_out.resize(at + text.size());
            char* out = m_out.data() + at;
            for (qsizetype i = 0; i < text.size(); ++i)
                out[i] = char(text[i].unicode());
        }
    }
    // A short string with an 8-bit length (font and sheet names).
    void putShortName(QStringView name)
    {
        put8(quint8(name.size()));
        put8(0);
        putChars(name, false);
    }

    // Positions count from the start of the stream.
    qsizetype position() const { return m_flushed + m_out.size(); }
    qsizetype recordStart() const { return m_flushed + m_recordStart; }
    qsizetype space() const { return MaxRecordData - (m_out.size() - m_recordStart - 4); }

private:
    static constexpr qsizetype FlushSize = 1 << 20;
    const ByteSink& m_sink;
    QByteArray m_out;
    qsizetype m_recordStart = 0;
    qsizetype m_flushed = 0;
    bool m_ok = true;
};

bool isWide(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

void writeFormatting(StreamWriter& w)
{
    for (int i = 0; i < 4; ++i) { // Excel expects fonts 0-3 (there is no font 4)
        w.begin(0x0031);
        w.put16(200); // 10 pt
        w.put16(0);
        w.put16(0x7FFF); // automatic colour
        w.put16(400);    // normal weight
        w.put16(0);
        w.put8(0);
        w.put8(0);
        w.put8(0);
        w.put8(0);
        w.putShortName(u"Arial");
        w.end();
    }
    // The 15 style XFs Excel requires, then the one cell XF every cell uses.
    for (int i = 0; i <= 15; ++i) {
        const quint16 font = (i == 1 || i == 2) ? 1 : (i == 3 || i == 4) ? 2 : 0;
        const bool style = i < 15;
        w.begin(0x00E0);
        w.put16(font);
        w.put16(0);                                  // General number format
        w.put16(style ? 0xFFF5 : 0x0001);            // style XF (no parent) / locked cell XF of parent 0
        w.put16(0x0020);                             // bottom aligned
        w.put16((style && i > 0) ? 0xF400 : 0x0000); // attributes a style leaves to its cells
        w.put32(0);
        w.put32(0);
        w.put16(0x20C0); // automatic pattern colours
        w.end();
    }
    w.record(0x0293, {0x8000, 0xFF00}); // STYLE: built-in "Normal" on XF 0
}

struct SharedStrings
{
    std::vector<QStringView> texts;
    QHash<QStringView, quint32> index;
    quint32 cells = 0;
};

void writeSst(StreamWriter& w, const SharedStrings& sst)
{
    const quint32 count = quint32(sst.texts.size());
    const quint32 perBucket = std::max<quint32>(8, (count + 127) / 128);
    struct Bucket
    {
        quint32 position;
        quint16 offset;
    };
    std::vector<Bucket> buckets;
    buckets.reserve((count + perBucket - 1) / perBucket);

    w.begin(0x00FC);
    w.put32(sst.cells);
    w.put32(count);
    for (quint32 i = 0; i < count; ++i) {
        QStringView text = sst.texts[i];
        const bool wide = isWide(text);
        const qsizetype charSize = wide ? 2 : 1;
        // A string's header never splits, and at least one character goes with it.
        if (w.space() < 3 + charSize) {
            w.end();
            w.begin(0x003C);
        }
        if (i % perBucket == 0)
            buckets.push_back({quint32(w.position()), quint16(w.position() - w.recordStart())});
        w.put16(quint16(text.size()));
        w.put8(wide ? 1 : 0);
        while (true) {
            const qsizetype fits = std::min(text.size(), w.space() / charSize);
            w.putChars(text.left(fits), wide);
            text = text.mid(fits);
            if (text.isEmpty())
                break;
            // The rest goes on in a CONTINUE record that starts with the option byte again.
            w.end();
            w.begin(0x003C);
            w.put8(wide ? 1 : 0);
        }
    }
    w.end();

    w.begin(0x00FF); // EXTSST: where every perBucket-th string starts
    w.put16(quint16(perBucket));
    for (const Bucket& b : buckets) {
        w.put32(b.position);
        w.put16(b.offset);
        w.put16(0);
    }
    w.end();
}

} // namespace

bool writeWorkbookStream(const std::vector<Row>& rows, int columnCount, const ByteSink& sink, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (rows.size() > MaxRows)
        return fail(QStringLiteral("the list has more rows than a worksheet holds (65,536)"));

    SharedStrings sst;
    std::size_t width = std::size_t(std::max(columnCount, 0));
    sst.index.reserve(qsizetype(rows.size()) * 8);
    for (const Row& row : rows) {
        for (std::size_t col = 0; col < row.size(); ++col) {
            const QString& text = row[col];
            if (text.isEmpty())
                continue;
            if (col >= MaxColumns)
                return fail(QStringLiteral("the list has more columns than a worksheet holds (256)"));
            if (text.size() > MaxTextLength)
                return fail(QStringLiteral("a cell holds more than 65,535 characters"));
            width = std::max(width, col + 1);
            ++sst.cells;
            // Numbered from 1 so that the 0 of a new entry tells it is new.
            quint32& number = sst.index[QStringView(text)];
            if (number == 0) {
                sst.texts.push_back(text);
                number = quint32(sst.texts.size());
            }
        }
    }
    width = std::min(width, MaxColumns);

    // The sheet's offset goes into BOUNDSHEET before the shared strings, so measure those first.
    const ByteSink discard = [](QByteArrayView) {
        return true;
    };
    StreamWriter measure(discard);
    writeSst(measure, sst);
    const qsizetype sstSize = measure.position();

    StreamWriter w(sink);
    // Workbook globals.
    w.record(0x0809, {0x0600, 0x0005, 0x0DBB, 0x07CC, 0x0000, 0x0000, 0x0006, 0x0000}); // BOF
    w.record(0x0042, {1200});                                                           // CODEPAGE: UTF-16
    w.record(0x003D, {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258});                  // WINDOW1
    writeFormatting(w);
    const QStringView sheetName = u"List1";
    const qsizetype boundSheetSize = 4 + 8 + sheetName.size();
    w.begin(0x0085); // BOUNDSHEET
    w.put32(quint32(w.position() - 4 + boundSheetSize + sstSize + 4));
    w.put16(0); // visible worksheet
    w.putShortName(sheetName);
    w.end();
    writeSst(w, sst);
    w.record(0x000A, {}); // EOF

    // The worksheet.
    w.record(0x0809, {0x0600, 0x0010, 0x0DBB, 0x07CC, 0x0000, 0x0000, 0x0006, 0x0000}); // BOF
    w.begin(0x0200);                                                                    // DIMENSIONS
    w.put32(0);
    w.put32(sst.cells ? quint32(rows.size()) : 0);
    w.put16(0);
    w.put16(sst.cells ? quint16(width) : 0);
    w.put16(0);
    w.end();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        for (std::size_t col = 0; col < row.size(); ++col) {
            if (row[col].isEmpty())
                continue;
            w.begin(0x00FD); // LABELSST
            w.put16(quint16(r));
            w.put16(quint16(col));
            w.put16(CellXf);
            w.put32(sst.index.value(QStringView(row[col])) - 1);
            w.end();
        }
    }
    w.record(0x023E, {0x06B6, 0, 0, 0x0040, 0, 0, 0, 0, 0}); // WINDOW2
    w.record(0x000A, {});                                    // EOF
    return w.flush();                                        // the sink reports its own failure
}

std::optional<QByteArray> buildWorkbookStream(const std::vector<Row>& rows, int columnCount, QString* error)
{
    QByteArray out;
    const ByteSink append = [&out](QByteArrayView bytes) {
        out.append(bytes);
        return true;
    };
    if (!writeWorkbookStream(rows, columnCount, append, error))
        return std::nullopt;
    return out;
}

} // namespace vidorka::xls
