#include "core/CodePage.h"

#include <QHash>
#include <QMutex>
#include <cerrno>
#include <iconv.h>
#include <map>

namespace vidorka::CodePage {

namespace {

// Native byte order, so the converted units need no swapping.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* Utf16Native = "UTF-16LE";
#else
constexpr const char* Utf16Native = "UTF-16BE";
#endif

constexpr char16_t Replacement = 0xFFFD;

QByteArray iconvName(int codePage)
{
    if (codePage == Latin1)
        return QByteArrayLiteral("ISO-8859-1");
    if (codePage == Macintosh)
        return QByteArrayLiteral("MACINTOSH");
    return "CP" + QByteArray::number(codePage);
}

bool isOpen(iconv_t cd)
{
    return cd != iconv_t(-1);
}

} // namespace

Decoder::Decoder(int codePage) : m_codePage(codePage)
{
    if (codePage == Utf8 || codePage == Latin1)
        return;
    const iconv_t cd = iconv_open(Utf16Native, iconvName(codePage).constData());
    if (isOpen(cd))
        m_iconv = cd;
}

bool isKnown(int codePage)
{
    if (codePage == Utf8 || codePage == Latin1)
        return true;
    const iconv_t cd = iconv_open(Utf16Native, iconvName(codePage).constData());
    if (!isOpen(cd))
        return false;
    iconv_close(cd);
    return true;
}

Decoder::~Decoder()
{
    if (m_iconv)
        iconv_close(iconv_t(m_iconv));
}

QString Decoder::decode(QByteArrayView bytes)
{
    if (m_codePage == Utf8)
        return QString::fromUtf8(bytes);
    if (!m_iconv)
        return QString::fromLatin1(bytes);

    const iconv_t cd = iconv_t(m_iconv);
    // A byte gives at most one UTF-16 unit in the single-byte code pages; the loop grows the
    // buffer for the others.
    QString text(bytes.size() + 8, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    qsizetype done = 0; // units written
    while (true) {
        char* out = reinterpret_cast<char*>(text.data() + done);
        std::size_t outLeft = std::size_t(text.size() - done) * 2;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        done = text.size() - qsizetype(outLeft / 2);
        if (result != std::size_t(-1))
            break;
        if (errno == E2BIG) {
            text.resize(text.size() * 2 + 8);
            continue;
        }
        // An unassigned byte, or a sequence cut off at the end: one replacement character, and on
        // with the next byte.
        if (done == text.size())
            text.resize(text.size() + 8);
        text[done++] = QChar(Replacement);
        if (errno != EILSEQ || inLeft == 0)
            break;
        ++in;
        --inLeft;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    text.truncate(done);
    return text;
}

namespace {

// Encoding looks characters up in a table learnt from iconv's decoding of the 128 upper bytes,
// because iconv's own encoder starts its chunk again after every character it cannot convert:
// 1 M characters with 1 % outside windows-1250 took 430 ms through iconv against 21 ms here
// (Debian 12, glibc 2.36).
const QHash<char32_t, char>& upperHalf(int codePage)
{
    static QMutex mutex;
    static std::map<int, QHash<char32_t, char>> tables; // entries stay where they are
    const QMutexLocker lock(&mutex);
    const auto [entry, added] = tables.try_emplace(codePage);
    if (added) {
        Decoder decoder(codePage);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            const QString c = decoder.decode(QByteArrayView(&byte, 1));
            if (c.size() == 1 && c[0] != QChar(Replacement))
                entry->second.insert(c[0].unicode(), byte);
        }
    }
    return entry->second;
}

} // namespace

QString decode(QByteArrayView bytes, int codePage)
{
    Decoder decoder(codePage);
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text, int codePage)
{
    if (codePage == Utf8)
        return text.toUtf8();
    const QHash<char32_t, char>& table = upperHalf(codePage);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t cp : text.toUcs4()) {
        if (cp < 0x80) {
            bytes.append(char(cp));
            continue;
        }
        const auto found = table.constFind(cp);
        if (found != table.constEnd())
            bytes.append(*found);
        else
            bytes.append("&#").append(QByteArray::number(cp)).append(';');
    }
    return bytes;
}

} // namespace vidorka::CodePage
