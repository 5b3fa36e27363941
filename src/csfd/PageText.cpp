/*
 * Position and copy helpers with 1-based positions, where 0 means not found, in character and byte
 * versions that share templates. Alongside them are cleaners for page fragments: entity
 * replacement, tag removal, trimming of trailing spaces and line breaks, title extraction from the
 * title meta content, and folding of accented letters.
 */
#include "csfd/PageText.h"

namespace vidorka::csfd {

namespace {

// The position rules, the same over characters and over bytes.
template <typename View> int posStartIn(View co, View s, int od)
{
    if (od < 1)
        od = 1;
    if (od > s.size())
        return 0;
    const qsizetype found = s.indexOf(co, od - 1);
    return found < 0 ? 0 : int(found - (od - 1)) + 1;
}

// Copy("abcdef", 5, 10) is "ef". A start below 1 counts as 1, and n of 0 or less or a start past
// the end gives an empty view into s.
template <typename View> View copyIn(View s, int i, int n)
{
    if (i < 1)
        i = 1;
    if (n <= 0 || i > s.size())
        return {};
    return s.sliced(i - 1, qMin<qsizetype>(n, s.size() - (i - 1)));
}

template <typename View> View copyFromIn(View s, int i)
{
    if (i < 1)
        i = 1;
    if (i > s.size())
        return {};
    return s.sliced(i - 1);
}

} // namespace

// Gives 0 when co is absent, else its 1-based position; LastPos does the same from the end.
int Pos(QStringView co, QStringView s)
{
    return int(s.indexOf(co)) + 1;
}

int PosStart(QStringView co, QStringView s, int od)
{
    return posStartIn(co, s, od);
}

int LastPos(QStringView co, QStringView s)
{
    return int(s.lastIndexOf(co)) + 1;
}

int CountPos(QStringView co, QStringView s)
{
    // Counts without overlap: "aa" occurs twice in "aaaa" and once in "aaa", and an empty co
    // counts 0.
    if (co.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = s.indexOf(co); at >= 0; at = s.indexOf(co, at + co.size()))
        ++count;
    return count;
}

QStringView Copy(QStringView s, int i, int n)
{
    return copyIn(s, i, n);
}

QStringView CopyFrom(QStringView s, int i)
{
    return copyFromIn(s, i);
}

int Pos(QByteArrayView co, QByteArrayView s)
{
    return int(s.indexOf(co)) + 1;
}

int PosStart(QByteArrayView co, QByteArrayView s, int od)
{
    return posStartIn(co, s, od);
}

QByteArrayView Copy(QByteArrayView s, int i, int n)
{
    return copyIn(s, i, n);
}

QByteArrayView CopyFrom(QByteArrayView s, int i)
{
    return copyFromIn(s, i);
}

// Walks UTF-8 bytes from position at for a count of UTF-16 units: "éa" from 1 with one unit steps
// over the two bytes of "é" and returns 3. The result never passes size + 1.
int SkipUnits(QByteArrayView s, int at, int units)
{
    qsizetype i = qMax(at, 1) - 1;
    const qsizetype n = s.size();
    while (units > 0 && i < n) {
        const auto lead = uchar(s[i]);
        qsizetype length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // A sequence cut short or broken decodes to one replacement character per byte read.
        qsizetype k = 1;
        while (k < length && i + k < n && (uchar(s[i + k]) & 0xC0) == 0x80)
            ++k;
        if (k < length)
            length = 1;
        i += length;
        // A four-byte sequence uses two units, but asking for one unit there still steps over the
        // whole sequence.
        units -= length == 4 ? 2 : 1;
    }
    return int(qMin(i, n)) + 1;
}

QString Nahradit_znaky(QString s)
{
    // The "&amp;" forms are undone before "&#039;", so "&amp;#039;" ends as "'".
    s.replace(QStringLiteral("&amp;#"), QStringLiteral("&#"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    s.replace(QStringLiteral("&#039;"), QStringLiteral("'"));
    return s;
}

QString Odstranit_HTML(QString s)
{
    for (;;) {
        const qsizetype open = s.indexOf(u'<');
        if (open < 0)
            break;
        const qsizetype close = s.indexOf(u'>', open + 1);
        if (close < 0)
            break; // an unclosed tag: keep the rest as it is
        s.remove(open, close - open + 1);
    }
    return s;
}

QString Odstranit_posledni_mezery(QString s)
{
    // Walks back from the end. Text between a '>' and its '<' is gathered as tag text, and a tag
    // reading "br /" is removed whole (six characters). Whitespace outside tags is removed until
    // another character ends the walk.
    bool insideTag = true;
    QString collected;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar c = s.at(i);
        if (c == u'<') {
            insideTag = false;
            if (collected == u"br /")
                s.remove(i, 6);
            collected.clear();
        } else if (c == u'>') {
            insideTag = true;
        } else if (!insideTag) {
            if (!c.isSpace())
                break;
            s.remove(i, 1);
        } else {
            if (collected.size() == 4)
                collected.remove(2, 1);
            collected.prepend(c);
        }
    }
    return s;
}

QString Nazev_ze_stranky(QStringView page)
{
    static constexpr QStringView marker = u"title\" content=\"";
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    const qsizetype quoteEnd = page.indexOf(u"\">", start);
    const qsizetype barEnd = page.indexOf(u" |", start);
    qsizetype end = page.size();
    if (quoteEnd >= 0)
        end = quoteEnd;
    if (barEnd >= 0 && barEnd < end)
        end = barEnd;
    // The text runs to the first "\">" or " |" after the marker, whichever comes first, or to the
    // page end. The last seven characters before that point are dropped, and a shorter text gives
    // an empty name.
    QString name = page.mid(start, qMax<qsizetype>(0, end - start - 7)).toString();
    static constexpr QStringView suffixes[] = {u"(video film)",      u"(TV film)",       u"(TV seriál)",
                                               u"(TV pořad)",        u"(divadlo)",       u"(koncert)",
                                               u"(studentský film)", u"(amatérský film)"};
    // Only the first occurrence of each suffix is removed, and spaces around it stay.
    for (QStringView suffix : suffixes) {
        const qsizetype found = name.indexOf(suffix);
        if (found >= 0)
            name.remove(found, suffix.size());
    }
    return name;
}

namespace {
char16_t foldLetter(char16_t c)
{
    // clang-format off
    if (c >= 0xC0 && c <= 0xC4) return u'A';
    if ((c >= 0xC8 && c <= 0xCB) || c == 0x11A) return u'E';
    if (c >= 0xCC && c <= 0xCF) return u'I';
    if (c == 0xD1 || c == 0x143 || c == 0x147) return u'N';
    if ((c >= 0xD2 && c <= 0xD6) || c == 0x150) return u'O';
    if ((c >= 0xD9 && c <= 0xDC) || c == 0x168 || c == 0x16E) return u'U';
    if (c == 0xDD) return u'Y';
    if (c == 0x106 || c == 0x10C) return u'C';
    if (c == 0x10E) return u'D';
    if (c == 0x139 || c == 0x13D) return u'L';
    if (c == 0x154 || c == 0x158) return u'R';
    if (c == 0x15A || c == 0x160) return u'S';
    if (c == 0x164) return u'T';
    if (c == 0x179 || c == 0x17D) return u'Z';
    if (c >= 0xE0 && c <= 0xE4) return u'a';
    if ((c >= 0xE8 && c <= 0xEB) || c == 0x11B) return u'e';
    if (c >= 0xEC && c <= 0xEF) return u'i';
    if (c == 0xF1 || c == 0x144 || c == 0x148) return u'n';
    if ((c >= 0xF2 && c <= 0xF6) || c == 0x151) return u'o';
    if ((c >= 0xF9 && c <= 0xFC) || c == 0x169 || c == 0x16F) return u'u';
    if (c == 0xFD) return u'y';
    if (c == 0x107 || c == 0x10D) return u'c';
    if (c == 0x10F) return u'd';
    if (c == 0x13A || c == 0x13E) return u'l';
    if (c == 0x155 || c == 0x159) return u'r';
    if (c == 0x15B || c == 0x161) return u's';
    if (c == 0x165) return u't';
    if (c == 0x17A || c == 0x17E) return u'z';
    // clang-format on
    return c;
}
} // namespace

// Folds one UTF-16 unit at a time, so the length never changes. Letters in foldLetter's table keep
// their case (an accented capital becomes a plain capital), and every other character is kept.
QString TitleFold(QString s)
{
    for (QChar& c : s)
        c = QChar(foldLetter(c.unicode()));
    return s;
}

} // namespace vidorka::csfd
