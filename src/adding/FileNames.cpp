/*
 * Converts file names between the raw bytes a Unix file system stores and QString in a way that
 * round-trips. decodeFileName decodes strict UTF-8 and turns each byte outside a valid sequence
 * into one lone surrogate, EscapeBase plus the byte (U+DC80–U+DCFF). encodeFileName finds those
 * lone surrogates again and writes back their bytes, encoding the text between them as UTF-8. Both
 * take a fast path when there is nothing to escape.
 */
#include "adding/FileNames.h"

#include <algorithm>

namespace vidorka {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isEscape(char16_t unit)
{
    // Only EscapeBase + 0x80 to + 0xFF count: a byte below 0x80 is always ASCII and never escaped,
    // so only these 128 units stand for bytes.
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
}

// The length of the strict UTF-8 sequence at the start of bytes (no overlong forms, no surrogates,
// nothing above U+10FFFF) and its code point; 0 when the first byte does not begin one.
int utf8Sequence(QByteArrayView bytes, char32_t* codePoint)
{
    const auto lead = uchar(bytes[0]);
    int length = 0;
    char32_t value = 0;
    // smallest is the lowest code point this length may carry, and anything lower is an overlong
    // form. E.g. E0 80 80 builds 0, which is below 0x800 and is refused.
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid. Its lead byte is then escaped alone,
    // and each following continuation byte fails as a lead and is escaped too.
    if (bytes.size() < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        const auto next = uchar(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Surrogate code points are refused, so that a decoded name holds a lone surrogate only where
    // it stands for an escaped byte.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    // Fast path: an all-ASCII name reads the same in Latin-1 and UTF-8.
    qsizetype ascii = 0;
    while (ascii < bytes.size() && uchar(bytes[ascii]) < 0x80)
        ++ascii;
    if (ascii == bytes.size())
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    out.append(QLatin1StringView(bytes.first(ascii)));
    for (qsizetype at = ascii; at < bytes.size();) {
        const auto byte = uchar(bytes[at]);
        if (byte < 0x80) {
            out.append(QLatin1Char(char(byte)));
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const int length = utf8Sequence(bytes.sliced(at), &codePoint);
        if (length == 0) {
            // Only the first byte is escaped, and the next byte is tried again as a possible
            // start. This way one bad byte does not swallow good text after it: bytes FF 41 give
            // U+DCFF and "A".
            out.append(QChar(char16_t(EscapeBase + byte)));
            ++at;
            continue;
        }
        // Code points above U+FFFF need a surrogate pair; e.g. F0 9F 98 80 gives U+1F600.
        if (QChar::requiresSurrogates(codePoint)) {
            out.append(QChar(QChar::highSurrogate(codePoint)));
            out.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            out.append(QChar(char16_t(codePoint)));
        }
        at += length;
    }
    return out;
}

QByteArray encodeFileName(QStringView name)
{
    // With no escape unit anywhere, toUtf8 gives the bytes of the whole name.
    const auto escapeAt =
        std::find_if(name.begin(), name.end(), [](QChar c) { return isEscape(c.unicode()); });
    if (escapeAt == name.end())
        return name.toUtf8();
    QByteArray out;
    out.reserve(name.size() * 3);
    // plainFrom is the start of the run of units not yet written; each escape ends one run and
    // starts the next run after it.
    qsizetype plainFrom = 0;
    auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            out.append(name.sliced(plainFrom, upTo - plainFrom).toUtf8());
    };
    for (qsizetype at = escapeAt - name.begin(); at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        // A low surrogate that completes a pair is part of a character, not an escaped byte.
        if (QChar::isHighSurrogate(unit) && at + 1 < name.size() &&
            QChar::isLowSurrogate(name[at + 1].unicode())) {
            ++at;
            continue;
        }
        // The check on the preceding unit covers the first unit the loop looks at, whose high
        // surrogate lies before the loop's start; later pairs were skipped above. Each lone escape
        // writes a single byte, e.g. U+DCFF becomes FF.
        if (isEscape(unit) && (at == 0 || !QChar::isHighSurrogate(name[at - 1].unicode()))) {
            flushPlain(at);
            out.append(char(unit - EscapeBase));
            plainFrom = at + 1;
        }
    }
    flushPlain(name.size());
    return out;
}

} // namespace vidorka
