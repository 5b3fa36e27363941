#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vidorka::csfd {

// Text functions shared by the page parsers. Positions are 1-based character indexes; 0 means
// "not found". Every parser finds its markers by plain substring search from a moving position.

// Position of co in s (1-based), 0 when absent.
int Pos(QStringView co, QStringView s);
// Position of co in the tail of s that begins at index od, counted from the start of that tail
// (1 = at od); 0 when absent or when od lies beyond the end of s.
int PosStart(QStringView co, QStringView s, int od);
// Index of the last occurrence of co in s; 0 when none.
int LastPos(QStringView co, QStringView s);
// Number of non-overlapping occurrences of co in s.
int CountPos(QStringView co, QStringView s);

// The copy rule: n characters from index i. An index below 1 counts as 1, a count running past
// the end stops there, a count of 0 or less gives the empty text.
QStringView Copy(QStringView s, int i, int n);
// Everything from index i to the end (same index rule).
QStringView CopyFrom(QStringView s, int i);

// The same functions over a page's UTF-8 bytes, so that a page is searched where it was received and
// only the fields kept are decoded. Positions there are 1-based byte indexes.
int Pos(QByteArrayView co, QByteArrayView s);
int PosStart(QByteArrayView co, QByteArrayView s, int od);
QByteArrayView Copy(QByteArrayView s, int i, int n);
QByteArrayView CopyFrom(QByteArrayView s, int i);
// The byte index reached from byte index at by moving over units UTF-16 code units (a character
// outside the basic plane counts two); the end of s + 1 at most. Offsets the parsers count in
// characters stay character offsets on bytes this way.
int SkipUnits(QByteArrayView s, int at, int units);
// Decodes a field of the page.
inline QString Text(QByteArrayView s)
{
    return QString::fromUtf8(s);
}

// Nahradit_znaky: replace characters.
// Entity clean-up: "&amp;#" -> "&#", then "&amp;" -> "&", then "&#039;" -> "'".
QString Nahradit_znaky(QString s);
// Odstranit_HTML: remove HTML.
// Deletes every tag ("<" through the next ">"); a "<" without a ">" after it stops the removal.
QString Odstranit_HTML(QString s);
// Odstranit_posledni_mezery: remove trailing blanks.
// Removes trailing white space between and after tags and every trailing "<br />".
QString Odstranit_posledni_mezery(QString s);
// Nazev_ze_stranky: title from the page.
// Film name from the title tag of a ČSFD page, without year and type suffix.
QString Nazev_ze_stranky(QStringView page);

// Diacritics folding of the search query (letters outside the folding table are kept).
QString TitleFold(QString s);

} // namespace vidorka::csfd
