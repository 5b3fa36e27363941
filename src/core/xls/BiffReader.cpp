/*
 * Turns the first worksheet of a BIFF5 or BIFF8 workbook stream into a Sheet of text cells.
 * Records cuts the stream into id, length and data, and SheetReader walks it twice in one pass
 * order: first the globals up to their EOF (version, code page, sheet list, shared strings), then
 * the first worksheet's substream, whose cell records go through setCell. ContinuedReader lets the
 * string table and long strings run across CONTINUE records. Numbers become text through
 * numberText, and BIFF5 byte strings are decoded in the workbook's code page. The first failure
 * reason is kept and the result is nullopt.
 */
#include "core/xls/BiffReader.h"

#include "core/CodePage.h"
#include "core/xls/NumberText.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>

namespace vidorka::xls {

namespace {

// Ids of the records the reader acts on; any other id falls to a default case and is passed over.
enum RecordId : quint16
{
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecMulBlank = 0x00BE,
    RecRString = 0x00D6,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecDimensions = 0x0200,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecBof = 0x0809,
};

// The substream-type word of a BOF record (its second word) that marks a worksheet.
constexpr quint16 BofWorksheet = 0x0010;
// A BIFF8 sheet has 65,536 rows and 256 columns; cells beyond are ignored so a hostile file
// cannot make us allocate without bound.
constexpr quint32 MaxRows = 65536;
// setCell drops cells at or past this column, and the constructor clamps keptColumns to it.
constexpr quint32 MaxColumns = SheetColumns;

// Little-endian reads from unaligned bytes; callers must already have checked that the bytes lie
// inside the record.
quint16 u16(const uchar* p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const uchar* p)
{
    return qFromLittleEndian<quint32>(p);
}
// The 64 bits are copied into the double with memcpy rather than through a cast pointer.
double f64(const uchar* p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bit 1 set means the upper 30 bits are a signed integer, clear means they are the top 30 bits of
// a double whose low bits are zero; bit 0 then divides by 100. Example: 0x193 gives 403 >> 2 =
// 100, and bit 0 makes it 1.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        // The qint32 cast keeps the sign through the shift: 0xFFFFFFFE gives -2 >> 2 = -1.
        value = double(qint32(rk) >> 2);
    } else {
        // The mask clears the two flag bits before they become the high half of the double.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Points into the stream's bytes, so it is only valid while those bytes live.
struct Record
{
    quint16 id = 0;
    const uchar* data = nullptr;
    quint32 size = 0;
};

// Walks the records of the stream; a record running past the end ends the walk.
class Records
{
public:
    explicit Records(QByteArrayView stream)
        : m_data(reinterpret_cast<const uchar*>(stream.data())), m_size(stream.size())
    {}

    // Returns false without moving when the 4-byte header or the body would pass the end. Example:
    // at 100 in a 110-byte stream a record of size 8 needs 112 bytes, so the walk ends there.
    bool next(Record& record)
    {
        if (m_pos + 4 > m_size)
            return false;
        record.id = u16(m_data + m_pos);
        record.size = u16(m_data + m_pos + 2);
        if (m_pos + 4 + record.size > m_size)
            return false;
        record.data = m_data + m_pos + 4;
        m_pos += 4 + record.size;
        return true;
    }

    // Peeks at the next id without consuming it, so CONTINUE records are taken only when they
    // directly follow.
    bool nextIs(quint16 id) const { return m_pos + 4 <= m_size && u16(m_data + m_pos) == id; }
    qsizetype position() const { return m_pos; }
    // No bounds check; a position past the end just makes the next call to next return false.
    void seek(qsizetype pos) { m_pos = pos; }
    qsizetype size() const { return m_size; }

private:
    const uchar* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// The data bytes of one record in a chain of a record and its CONTINUE records.
struct Piece
{
    const uchar* data;
    quint32 size;
};

// Reads across a record and its CONTINUE records. Raw bytes run straight on; the characters of a
// string that go on in the next piece are preceded there by one option byte telling whether
// they are 8- or 16-bit.
class ContinuedReader
{
public:
    explicit ContinuedReader(const std::vector<Piece>& pieces) : m_pieces(pieces) {}

    // Settles first so a piece read to its exact end is not counted as data left.
    bool atEnd()
    {
        settle();
        return m_piece >= m_pieces.size();
    }

    // Skipped bytes cross pieces with no option byte; the count is 64-bit because callers add run
    // sizes to a 32-bit length.
    bool skip(quint64 count)
    {
        while (count > 0) {
            settle();
            if (m_piece >= m_pieces.size())
                return false;
            // take is at most what the piece has left, so the cast to 32 bits cannot lose bits.
            const quint64 take = std::min<quint64>(count, m_pieces[m_piece].size - m_pos);
            m_pos += quint32(take);
            count -= take;
        }
        return true;
    }

    // On false the pieces ran out and out may be partly filled.
    bool read(uchar* out, quint32 count)
    {
        while (count > 0) {
            settle();
            if (m_piece >= m_pieces.size())
                return false;
            const quint32 take = std::min(count, m_pieces[m_piece].size - m_pos);
            std::memcpy(out, m_pieces[m_piece].data + m_pos, take);
            out += take;
            m_pos += take;
            count -= take;
        }
        return true;
    }

    bool readU8(quint8& value) { return read(&value, 1); }
    bool readU16(quint16& value)
    {
        uchar b[2];
        if (!read(b, 2))
            return false;
        value = u16(b);
        return true;
    }
    bool readU32(quint32& value)
    {
        uchar b[4];
        if (!read(b, 4))
            return false;
        value = u32(b);
        return true;
    }

    // count characters, the first ones 16-bit when wide.
    bool readChars(QString& text, quint32 count, bool wide)
    {
        // The string gets its full length up front and is filled in place.
        text = QString(qsizetype(count), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        quint32 done = 0;
        while (true) {
            if (m_piece < m_pieces.size()) {
                const Piece& piece = m_pieces[m_piece];
                const quint32 available = piece.size - m_pos;
                // In wide mode only whole 16-bit characters left in the piece are taken.
                const quint32 take = std::min(count - done, wide ? available / 2 : available);
                const uchar* src = piece.data + m_pos;
                if (wide) {
                    qFromLittleEndian<quint16>(src, take, out + done);
                    m_pos += take * 2;
                } else {
                    for (quint32 i = 0; i < take; ++i)
                        out[done + i] = src[i];
                    m_pos += take;
                }
                done += take;
            }
            // When characters remain, the next piece must open with an option byte, which may
            // switch between 8- and 16-bit in the middle of a string.
            if (done == count)
                return true;
            // The rest is in the next CONTINUE record, after its option byte.
            ++m_piece;
            m_pos = 0;
            // An empty continuation piece has no option byte, so the string counts as unreadable.
            if (m_piece >= m_pieces.size() || m_pieces[m_piece].size == 0)
                return false;
            wide = m_pieces[m_piece].data[0] & 0x01;
            m_pos = 1;
        }
    }

private:
    // Moves past ended pieces.
    void settle()
    {
        // Also passes over pieces of size 0.
        while (m_piece < m_pieces.size() && m_pos >= m_pieces[m_piece].size) {
            ++m_piece;
            m_pos = 0;
        }
    }

    // A reference: the vector of pieces must outlive the reader, as it does where both are locals
    // of the same call.
    const std::vector<Piece>& m_pieces;
    std::size_t m_piece = 0;
    quint32 m_pos = 0;
};

// Used once per stream: run reads the globals, then the worksheet, on one shared record position.
class SheetReader
{
public:
    // A negative keptColumns becomes 0: no cells are kept, but the width is still measured.
    SheetReader(QByteArrayView stream, int keptColumns)
        : m_records(stream), m_keptColumns(quint32(std::clamp(keptColumns, 0, int(MaxColumns))))
    {}

    // The globals must come first, since the version, code page, string table and globals end are
    // all used by the worksheet pass.
    std::optional<Sheet> run(QString* error)
    {
        if (!readGlobals() || !readWorksheet()) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        // Example: DIMENSIONS says 5 columns and a cell sits in column 9, so columnCount is 10,
        // even when keptColumns cut that cell.
        m_sheet.columnCount = int(std::max(m_dimensionColumns, m_usedColumns));
        return std::move(m_sheet);
    }

private:
    // Only the first reason is kept, so the innermost failure survives as calls unwind; it returns
    // false for use in return statements.
    bool fail(const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }
    bool damaged() { return fail(QStringLiteral("the workbook is damaged")); }
    bool truncated() { return fail(QStringLiteral("the workbook is damaged or incomplete")); }

    // Only version words 0x0600 (BIFF8) and 0x0500 (BIFF5) are accepted; the walk ends at the
    // globals' EOF, and a second BOF or the stream's end before it is damage.
    bool readGlobals()
    {
        Record rec;
        if (!m_records.next(rec) || rec.id != RecBof || rec.size < 4)
            return fail(QStringLiteral("not an Excel 97–2003 workbook (no BIFF5/BIFF8 start record)"));
        const quint16 version = u16(rec.data);
        if (version == 0x0600)
            m_biff8 = true;
        else if (version == 0x0500)
            m_biff8 = false;
        else
            return fail(QStringLiteral("unsupported Excel file version (0x%1)")
                            .arg(uint(version), 4, 16, QChar(u'0')));

        bool sstRead = false;
        while (m_records.next(rec)) {
            switch (rec.id) {
            case RecFilePass:
                return fail(QStringLiteral("the workbook is password-protected"));
            case RecCodePage:
                // A CODEPAGE shorter than two bytes is ignored and the default stays.
                if (rec.size >= 2)
                    m_codePage = u16(rec.data);
                break;
            case RecBoundSheet:
                // The offset is the first four bytes and byte 5 is kept as the sheet kind;
                // findWorksheet only takes kind 0.
                if (rec.size < 6)
                    return damaged();
                // Its offset and type: only worksheets count, charts and macro sheets are passed over.
                m_sheetKinds.push_back({u32(rec.data), rec.data[5]});
                break;
            case RecSst: {
                // A workbook has one table of shared strings; a second one leaves the string
                // indexes without a meaning.
                if (sstRead)
                    return damaged();
                sstRead = true;
                std::vector<Piece> pieces{{rec.data, rec.size}};
                // next can still fail on a truncated CONTINUE, which just ends the chain.
                while (m_records.nextIs(RecContinue) && m_records.next(rec))
                    pieces.push_back({rec.data, rec.size});
                if (!readSst(pieces))
                    return false;
                break;
            }
            case RecBof:
                return damaged();
            case RecEof:
                // Offset just past the globals' EOF; sheet offsets below it are rejected and the
                // substream search starts here.
                m_globalsEnd = m_records.position();
                return true;
            default:
                break;
            }
        }
        return truncated();
    }

    // BIFF5 tables are not read, so m_sst stays empty and any LABELSST there fails its index
    // check. An entry is a 16-bit count and flags, a run count when 0x08, a phonetic size when
    // 0x04, the characters, then 4 bytes per run plus the phonetic bytes.
    bool readSst(const std::vector<Piece>& pieces)
    {
        if (!m_biff8)
            return true;
        ContinuedReader in(pieces);
        quint32 total = 0, unique = 0;
        if (!in.readU32(total) || !in.readU32(unique))
            return damaged();
        quint64 bytes = 0;
        for (const Piece& p : pieces)
            bytes += p.size;
        // Each entry needs at least three header bytes, so a unique count of four billion in
        // 30,000 bytes reserves at most 10,000 slots.
        m_sst.reserve(std::min<quint64>(unique, bytes / 3));
        // Fewer entries than announced are accepted when the data runs out.
        while (m_sst.size() < unique && !in.atEnd()) {
            quint16 count = 0;
            quint8 flags = 0;
            quint16 runs = 0;
            quint32 extra = 0;
            if (!in.readU16(count) || !in.readU8(flags))
                return damaged();
            if ((flags & 0x08) && !in.readU16(runs))
                return damaged();
            if ((flags & 0x04) && !in.readU32(extra))
                return damaged();
            QString text;
            if (!in.readChars(text, count, flags & 0x01))
                return damaged();
            // Rich-text runs and phonetic data carry nothing we keep.
            if (!in.skip(quint64(runs) * 4 + extra))
                return damaged();
            m_sst.push_back(std::move(text));
        }
        return true;
    }

    // Built at the first byte string, after the globals have set m_codePage, and then reused.
    QString decodeBytes(const uchar* data, qsizetype size)
    {
        if (!m_decoder) {
            // 0x8001 is what BIFF2-4 writers put for windows-1252.
            m_decoder = std::make_unique<CodePage::Decoder>(m_codePage == 0x8001 ? CodePage::Windows1252
                                                                                 : int(m_codePage));
        }
        return m_decoder->decode(QByteArrayView(data, size));
    }

    // A string of the record at offset, going on in CONTINUE records when long: BIFF8 16-bit
    // length, option byte and characters; BIFF5 16-bit length and bytes in the workbook's code
    // page.
    bool readRecordString(const Record& rec, quint32 offset, QString& text)
    {
        // BIFF8 has a 16-bit count and an option byte; BIFF5 only the count.
        const quint32 header = m_biff8 ? 3 : 2;
        if (rec.size < offset + header)
            return damaged();
        const quint16 count = u16(rec.data + offset);
        // The first piece is the rest of the record after the header; the CONTINUE records are
        // consumed from m_records, so the worksheet walk resumes after them.
        std::vector<Piece> pieces{{rec.data + offset + header, rec.size - offset - header}};
        Record more;
        while (m_records.nextIs(RecContinue) && m_records.next(more))
            pieces.push_back({more.data, more.size});
        ContinuedReader in(pieces);
        if (m_biff8)
            return in.readChars(text, count, rec.data[offset + 2] & 0x01) || damaged();
        // BIFF5 continuations carry raw bytes with no option byte, so read rather than readChars
        // is used.
        QByteArray bytes(count, Qt::Uninitialized);
        if (!in.read(reinterpret_cast<uchar*>(bytes.data()), count))
            return damaged();
        text = decodeBytes(reinterpret_cast<const uchar*>(bytes.constData()), count);
        return true;
    }

    // Rows are grown to row + 1 with empty rows between. Example: in an empty sheet a cell at row
    // 3, column 2 gives 4 rows, and row 3 holds three cells, the first two empty.
    void setCell(quint32 row, quint32 col, QString text)
    {
        if (row >= MaxRows || col >= MaxColumns)
            return;
        m_usedColumns = std::max(m_usedColumns, col + 1);
        // Cells past the kept columns only count for the width: a lone cell far out must not make
        // every row that wide.
        if (col >= m_keptColumns)
            return;
        if (m_sheet.rows.size() <= row)
            m_sheet.rows.resize(row + 1);
        Row& cells = m_sheet.rows[row];
        if (cells.size() <= col) {
            // A row's first growth reserves up to the DIMENSIONS width, capped at keptColumns, so
            // a row filled left to right does not reallocate.
            if (cells.empty())
                cells.reserve(std::min(std::max(m_dimensionColumns, col + 1), m_keptColumns));
            cells.resize(col + 1);
        }
        cells[col] = std::move(text);
    }

    // The offset of the first worksheet's start record.
    bool findWorksheet(qsizetype& offset)
    {
        // The first kind-0 entry decides: if no worksheet BOF sits at its offset, the i-th
        // substream after the globals is used instead.
        for (std::size_t i = 0; i < m_sheetKinds.size(); ++i) {
            if (m_sheetKinds[i].kind != 0)
                continue;
            const qsizetype at = m_sheetKinds[i].offset;
            if (isWorksheetBof(at)) {
                offset = at;
                return true;
            }
            // A wrong offset: take the i-th sheet after the globals instead.
            offset = nthSubstream(i);
            return offset >= 0 || damaged();
        }
        // Without any BOUNDSHEET the first substream after the globals is taken.
        if (m_sheetKinds.empty()) {
            offset = nthSubstream(0);
            if (offset >= 0)
                return true;
        }
        return fail(QStringLiteral("the workbook has no worksheet"));
    }

    bool isWorksheetBof(qsizetype at)
    {
        // Eight bytes are needed for the BOF header and its first two words; the record position
        // is restored afterwards.
        if (at < m_globalsEnd || at + 8 > m_records.size())
            return false;
        const qsizetype saved = m_records.position();
        m_records.seek(at);
        Record rec;
        const bool ok =
            m_records.next(rec) && rec.id == RecBof && rec.size >= 4 && u16(rec.data + 2) == BofWorksheet;
        m_records.seek(saved);
        return ok;
    }

    // Counts top-level BOF to EOF substreams after the globals, nested BOFs only raising depth,
    // and returns where the n-th starts or -1. Example: n = 1 returns the start of the BOF after
    // the first substream's EOF. It leaves the position moved.
    qsizetype nthSubstream(std::size_t n)
    {
        m_records.seek(m_globalsEnd);
        Record rec;
        std::size_t index = 0;
        int depth = 0;
        qsizetype start = m_records.position();
        while (m_records.next(rec)) {
            if (rec.id == RecBof) {
                if (depth == 0 && index == n)
                    return start;
                ++depth;
            } else if (rec.id == RecEof && depth > 0 && --depth == 0) {
                ++index;
            }
            start = m_records.position();
        }
        return -1;
    }

    bool readWorksheet()
    {
        qsizetype offset = 0;
        if (!findWorksheet(offset))
            return false;
        m_records.seek(offset);
        Record rec;
        // Both ways through findWorksheet land on a BOF record, so it is consumed without a check.
        m_records.next(rec); // its BOF

        int nested = 0; // embedded charts and the like
        // Links a FORMULA with a text result to the STRING record after it; any cell record in
        // between cancels the link.
        bool pendingString = false;
        quint32 pendingRow = 0, pendingCol = 0;
        // Every cell record starts with row, column and XF index, two bytes each.
        const quint32 cellHeader = 6;
        while (m_records.next(rec)) {
            // Inside a nested substream only BOF and EOF count, to find where it ends.
            if (nested > 0) {
                if (rec.id == RecBof)
                    ++nested;
                else if (rec.id == RecEof)
                    --nested;
                continue;
            }
            const uchar* d = rec.data;
            const bool isCell = rec.id == RecLabelSst || rec.id == RecLabel || rec.id == RecRString ||
                                rec.id == RecRk || rec.id == RecMulRk || rec.id == RecNumber ||
                                rec.id == RecBlank || rec.id == RecMulBlank || rec.id == RecBoolErr ||
                                rec.id == RecFormula;
            if (isCell) {
                pendingString = false;
                // This check also keeps the size - 6 of MULRK and MULBLANK from wrapping.
                if (rec.size < cellHeader)
                    return damaged();
            }
            switch (rec.id) {
            case RecEof:
                return true;
            case RecBof:
                ++nested;
                break;
            case RecDimensions: {
                // BIFF8 has 32-bit row fields, BIFF5 16-bit, before the column fields; the column
                // word at colOffset + 2 is capped at MaxColumns.
                const quint32 colOffset = m_biff8 ? 8 : 4;
                if (rec.size < colOffset + 4)
                    return damaged();
                m_dimensionColumns = std::min<quint32>(u16(d + colOffset + 2), MaxColumns);
                const quint32 lastRow = m_biff8 ? u32(d + 4) : u16(d + 2);
                // The row reserve is capped at MaxRows whatever the record claims.
                m_sheet.rows.reserve(std::min(lastRow, MaxRows));
                break;
            }
            case RecLabelSst: {
                if (rec.size < 10)
                    return damaged();
                // The string table index follows row, column and XF, and must name an existing
                // entry.
                const quint32 index = u32(d + 6);
                if (index >= m_sst.size())
                    return damaged();
                setCell(u16(d), u16(d + 2), m_sst[index]);
                break;
            }
            case RecLabel:
            case RecRString: {
                QString text;
                if (!readRecordString(rec, cellHeader, text))
                    return false;
                setCell(u16(d), u16(d + 2), std::move(text));
                break;
            }
            case RecRk:
                if (rec.size < 10)
                    return damaged();
                setCell(u16(d), u16(d + 2), numberText(rkValue(u32(d + 6))));
                break;
            case RecMulRk: {
                // After row and first column come 6-byte pairs of XF and RK, then a 2-byte last
                // column. Example: size 24 gives (24 - 6) / 6 = 3 cells; pair i's RK is at 4 + 6i
                // + 2.
                const quint32 count = (rec.size - 6) / 6;
                const quint16 first = u16(d + 2);
                for (quint32 i = 0; i < count; ++i)
                    setCell(u16(d), first + i, numberText(rkValue(u32(d + 4 + 6 * i + 2))));
                break;
            }
            case RecNumber:
                if (rec.size < 14)
                    return damaged();
                setCell(u16(d), u16(d + 2), numberText(f64(d + 6)));
                break;
            case RecBlank:
                // Blank cells still lengthen the row and count for the width.
                setCell(u16(d), u16(d + 2), QString());
                break;
            case RecMulBlank: {
                // Each cell has a 2-byte XF. Example: size 12 gives (12 - 6) / 2 = 3 cells.
                const quint32 count = (rec.size - 6) / 2;
                const quint16 first = u16(d + 2);
                for (quint32 i = 0; i < count; ++i)
                    setCell(u16(d), first + i, QString());
                break;
            }
            case RecBoolErr:
                if (rec.size < 8)
                    return damaged();
                // Booleans as the 1/0 they are in arithmetic; error values carry no text.
                setCell(u16(d), u16(d + 2),
                        d[7] ? QString() : (d[6] ? QStringLiteral("1") : QStringLiteral("0")));
                break;
            case RecFormula: {
                if (rec.size < 14)
                    return damaged();
                const quint32 row = u16(d), col = u16(d + 2);
                // A result whose bytes 12 and 13 are not 0xFFFF is a double at byte 6; otherwise
                // byte 6 gives the type: 0 text, 1 a boolean at byte 8, anything else no text.
                if (u16(d + 12) != 0xFFFF) {
                    setCell(row, col, numberText(f64(d + 6)));
                } else if (d[6] == 0) { // text, in the STRING record that follows
                    // Set empty first so the cell stays empty when no STRING record follows.
                    setCell(row, col, QString());
                    pendingString = true;
                    pendingRow = row;
                    pendingCol = col;
                } else if (d[6] == 1) {
                    setCell(row, col, d[8] ? QStringLiteral("1") : QStringLiteral("0"));
                } else {
                    setCell(row, col, QString());
                }
                break;
            }
            case RecString: {
                QString text;
                if (!readRecordString(rec, 0, text))
                    return false;
                // A STRING record without a formula before it is read and dropped.
                if (pendingString)
                    setCell(pendingRow, pendingCol, std::move(text));
                pendingString = false;
                break;
            }
            default:
                break;
            }
        }
        // The stream ended before the worksheet's EOF.
        return truncated();
    }

    struct SheetKind
    {
        quint32 offset;
        quint8 kind;
    };

    Records m_records;
    Sheet m_sheet;
    QString m_error;
    bool m_biff8 = true;
    // m_biff8 and m_codePage are overwritten by the BOF and CODEPAGE records of the globals when
    // present.
    quint16 m_codePage = 1252; // what Excel assumes without a CODEPAGE record
    qsizetype m_globalsEnd = 0;
    // In BOUNDSHEET order; m_dimensionColumns stays 0 until a DIMENSIONS record.
    std::vector<SheetKind> m_sheetKinds;
    std::vector<QString> m_sst;
    quint32 m_dimensionColumns = 0;
    quint32 m_usedColumns = 0;
    quint32 m_keptColumns;
    std::unique_ptr<CodePage::Decoder> m_decoder; // made at the first byte string
};

} // namespace

std::optional<Sheet> parseFirstSheet(QByteArrayView stream, QString* error, int keptColumns)
{
    // A new reader per call, as a SheetReader holds state for a single stream.
    SheetReader reader(stream, keptColumns);
    std::optional<Sheet> sheet = reader.run(error);
    return sheet;
}

} // namespace vidorka::xls
