#include "csfd/PageText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vidorka::csfd;

namespace {

TEST(Positions, PosStartCountsFromTheStartIndex)
{
    // "</" stands at index 3 of "ab</c"; searched from index 2 it is the 2nd character of the tail.
    EXPECT_EQ(PosStart(u"</", u"ab</c", 2), 2);
    EXPECT_EQ(PosStart(u"</", u"ab</c", 3), 1);
    EXPECT_EQ(PosStart(u"</", u"ab</c", 4), 0);
    EXPECT_EQ(PosStart(u"a", u"abc", 4), 0);
    EXPECT_EQ(PosStart(u"a", u"abc", 99), 0);
    EXPECT_EQ(PosStart(u"a", u"abc", 0), 1);
    EXPECT_EQ(Pos(u"c", u"abc"), 3);
    EXPECT_EQ(Pos(u"x", u"abc"), 0);
}

TEST(Positions, LastPosAndCountPos)
{
    EXPECT_EQ(LastPos(u"ab", u"abxab"), 4);
    EXPECT_EQ(LastPos(u"q", u"abxab"), 0);
    EXPECT_EQ(CountPos(u"ab", u"abxabab"), 3);
    EXPECT_EQ(CountPos(u"aa", u"aaaa"), 2);
    EXPECT_EQ(CountPos(u"z", u"abc"), 0);
}

TEST(Positions, CopyRule)
{
    EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
    EXPECT_EQ(Copy(u"abcdef", -5, 2), u"ab");
    EXPECT_EQ(Copy(u"abcdef", 5, 100), u"ef");
    EXPECT_EQ(Copy(u"abcdef", 3, 0), u"");
    EXPECT_EQ(Copy(u"abcdef", 3, -4), u"");
    EXPECT_EQ(Copy(u"abcdef", 7, 1), u"");
    EXPECT_EQ(CopyFrom(u"abcdef", 4), u"def");
    EXPECT_EQ(CopyFrom(u"abcdef", 0), u"abcdef");
    EXPECT_EQ(CopyFrom(u"abcdef", 9), u"");
}

TEST(Positions, CharacterOffsetsOverUtf8Bytes)
{
    // "a", "ž" (2 bytes), "€" (3 bytes), "😀" (4 bytes, two UTF-16 units), "b".
    const QByteArray s = QStringLiteral("až€😀b").toUtf8();
    struct Case
    {
        int at, units, expected;
    };
    const Case cases[] = {{1, 0, 1},  {1, 1, 2},   {1, 2, 4}, {1, 3, 7}, {1, 5, 11},
                          {1, 6, 12}, {1, 99, 12}, {4, 1, 7}, {0, 1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(SkipUnits(s, c.at, c.units), c.expected) << c.at << " + " << c.units;
    // A cut sequence counts byte by byte, as its decoding gives one character a byte.
    const QByteArray cut = QByteArray("x\xC5") + "y";
    EXPECT_EQ(SkipUnits(cut, 1, 2), 3);
    EXPECT_EQ(PosStart("b", s, 7), 5);
    EXPECT_EQ(Copy(QByteArrayView(s), 2, 2), QByteArrayView("ž"));
}

struct TextCase
{
    const char16_t* in;
    const char16_t* out;
};

TEST(TextHelpers, NahraditZnaky)
{
    // clang-format off
    const TextCase cases[] = {
        {u"Tom &amp; Jerry", u"Tom & Jerry"},
        {u"Rock &amp; roll &amp; blues", u"Rock & roll & blues"},
        {u"Ocean&#039;s Eleven", u"Ocean's Eleven"},
        {u"&amp;#039;", u"'"},
        {u"&amp;amp;", u"&amp;"},
        {u"&quot;Citace&quot; &lt;b&gt;", u"&quot;Citace&quot; &lt;b&gt;"},
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(Nahradit_znaky(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(TextHelpers, OdstranitHtml)
{
    // clang-format off
    const TextCase cases[] = {
        {u"<a href=\"/zanry/1/\">Drama</a>, <a href=\"/zanry/2/\">Krimi</a>", u"Drama, Krimi"},
        {u"bez značek", u"bez značek"},
        {u"<b>tučně</b> a <i", u"tučně a <i"},          // an unclosed tag stops the removal
        {u"a < b", u"a < b"},
        {u"<>x<br/>", u"x"},
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(Odstranit_HTML(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}

TEST(TextHelpers, OdstranitPosledniMezery)
{
    // clang-format off
    const TextCase cases[] = {
        {u"<p>Text</p> \r\n<br />", u"<p>Text</p>"},
        {u"<p>Text<br /></p>", u"<p>Text</p>"},
        {u"Text<br /> <br />", u"Text"},
        {u"<p>Text</p>\r\n", u"<p>Text</p>\r\n"}, // the scan starts inside a tag: text after the last ">" stays
        {u"Text  <br />", u"Text"},
        {u"<p>Text \u00A0</p>", u"<p>Text</p>"},
        {u"<b>Text</b>", u"<b>Text</b>"},
        {u"Text   ", u"Text   "},        // no tag before the start: kept as it is
        {u"", u""},
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(Odstranit_posledni_mezery(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(TextHelpers, NazevZeStranky)
{
    // clang-format off
    const TextCase cases[] = {
        {u"<meta property=\"og:title\" content=\"Matrix (1999) | ČSFD.cz\">", u"Matrix"},
        {u"<meta name=\"title\" content=\"Království (TV seriál) (1994)\">", u"Království "},
        {u"<meta name=\"title\" content=\"Pokus (studentský film) (2006) | x\">", u"Pokus "},
        {u"<meta name=\"title\" content=\"Koncert (koncert) (koncert) (2001)\">", u"Koncert  (koncert)"},
        {u"<title>Bez značky</title>", u""},
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(Nazev_ze_stranky(c.in), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(TextHelpers, TitleFoldKeepsCaseAndUnlistedLetters)
{
    EXPECT_EQ(TitleFold(u"Čtvrtý díl Ůžasné ŘÍŠE"_qs), u"Ctvrty dil Uzasne RISE");
    EXPECT_EQ(TitleFold(u"ÀÁÂÃÄ àáâãä ÈÉÊËĚ ĹĽ ĺľ ŃŇÑ ŐőŨũ ÝýŤťĎď"_qs),
              u"AAAAA aaaaa EEEEE LL ll NNN OoUu YyTtDd");
    EXPECT_EQ(TitleFold(u"Å Æ Ç Ø ß ÿ"_qs), u"Å Æ Ç Ø ß ÿ");
}

} // namespace
