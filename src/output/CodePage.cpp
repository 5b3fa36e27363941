/*
 * Turns bytes from a Windows code page into QString. Page 1250 goes through the program's Cp1250
 * decoder; the other pages go through iconv, falling back to CP1252 and then to Latin-1.
 * codePageOfCharset maps RTF font charset numbers to these page numbers.
 */
#include "output/CodePage.h"

#include "core/Cp1250.h"

#include <cerrno>
#include <iconv.h>

namespace vidorka {

namespace {

QString iconvDecode(QByteArrayView bytes, const QByteArray& encoding, bool* ok)
{
    // Converting to UTF-16LE lets each output pair of bytes become one char16_t.
    iconv_t cd = iconv_open("UTF-16LE", encoding.constData());
    if (cd == iconv_t(-1)) {
        *ok = false;
        return {};
    }
    *ok = true;
    QString out;
    QByteArray buffer(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    // Each pass flushes what was written before continuing, so a full output buffer only leads to
    // another pass.
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const qsizetype written = buffer.size() - qsizetype(outLeft);
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.constData()), written / 2);
        // For example, with an undecodable byte between "A" and "B", the first pass yields "A" and
        // stops. U+FFFD is appended, the byte is skipped, and the next pass yields "B".
        if (result == size_t(-1) && (errno == EILSEQ || errno == EINVAL)) {
            // One undecodable (or cut) byte: mark it and go on with the next.
            out += QChar(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            // Resets the converter's shift state before decoding resumes after the skipped byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

QString decodeCodePage(QByteArrayView bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    if (codePage == 1250)
        return Cp1250::decode(bytes);
    bool ok = false;
    // Page 10000 uses iconv's "MACINTOSH" name; any other number n becomes "CPn", for example 932
    // becomes "CP932".
    QString text = iconvDecode(
        bytes, codePage == 10000 ? QByteArray("MACINTOSH") : "CP" + QByteArray::number(codePage), &ok);
    if (!ok)
        text = iconvDecode(bytes, "CP1252", &ok);
    // Latin-1 is reached only if iconv cannot open even CP1252.
    return ok ? text : QString::fromLatin1(bytes.data(), bytes.size());
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        // Unlisted charsets give 0.
        return 0;
    }
}

} // namespace vidorka
