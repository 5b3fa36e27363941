/*
 * Tests how copy templates are filled per film, how Kopirovat joins the chosen films and
 * separators into one rich document, and how clipboardContent renders that document as plain text,
 * RTF and HTML. The film helper builds a record with Watched and Serial set to "0" plus the given
 * cells. Pelisky fills the columns the placeholders read, while bare holds only a title and one
 * address. KopirovatTest keeps four films A to D and a "%nazev" template; its copy helper returns
 * the plain text, or "<nothing>" when Kopirovat yields no document.
 */
#include "output/ClipboardCopy.h"

#include "RichTextPrint.h"
#include "output/CopyPlaceholders.h"
#include "output/Rtf.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

FilmRecord film(std::initializer_list<std::pair<int, QString>> cells)
{
    FilmRecord f;
    f[Col::Watched] = u"0"_s;
    f[Col::Serial] = u"0"_s;
    for (const auto& [col, text] : cells)
        f[col] = text;
    return f;
}

// The plot holds "%rok" and "%poznamka" to show inserted values are not filled again; Url holds
// two addresses split by ";" and Files holds "path (bytes)" entries each ended by "|".
const FilmRecord Pelisky =
    film({{Col::Title, u"Pelíšky"_s},
          {Col::OriginalTitle, u"Cosy Dens"_s},
          {Col::Genres, u"Komedie, Drama"_s},
          {Col::Director, u"Jan Hřebejk"_s},
          {Col::Country, u"Česko"_s},
          {Col::Year, u"1999"_s},
          {Col::Length, u"116"_s},
          {Col::CsfdRating, u"90"_s},
          {Col::ImdbRating, u"80"_s},
          {Col::UserRating, u"0"_s},
          {Col::Content, u"Vánoce 1967.\r\nRodiny %rok a %poznamka."_s},
          {Col::Note, u"půjčeno"_s},
          {Col::Url, u"https://www.csfd.cz/film/2305;https://www.imdb.com/title/tt0167331/"_s},
          {Col::Files, u"/f/Pelíšky (1999).mkv (1469500000)|/f/b.mkv (5)|"_s},
          {Col::Custom1, u"A"_s},
          {Col::Custom2, u"B"_s},
          {Col::Custom3, u"C"_s}});

// Fills a template written in one plain format and returns only its text.
QString filled(const QString& text, const FilmRecord& f)
{
    return fillCopyTemplate(RichDocument(text, CharFormat{}), f).plainText();
}

TEST(CopyPlaceholdersTest, EveryPlaceholderInAnyCase)
{
    const FilmRecord bare = film({{Col::Title, u"Holý"_s}, {Col::Url, u"https://www.csfd.cz/film/1"_s}});
    struct Case
    {
        QString text;
        const FilmRecord& film;
        QString expected;
    };
    // Ratings gain "%" or "/5" only when set, so bare gives "[][][]". Each address is taken from
    // the Url list by its site, and %velikost is the first file's size in MB rounded to nearest:
    // 1469500000 gives 1470MB and 1469499999 gives 1469MB. The plot's "\r\n" comes out as "\n".
    const Case cases[] = {
        {u"%nazev|%Nazev|%NAZEV"_s, Pelisky, u"Pelíšky|Pelíšky|Pelíšky"_s},
        {u"%originalni_nazev;%zanr;%rezie;%zeme;%rok;%delka"_s, Pelisky,
         u"Cosy Dens;Komedie, Drama;Jan Hřebejk;Česko;1999;116"_s},
        {u"%csfd %imdb %moje"_s, Pelisky, u"90% 80% 0/5"_s},
        {u"[%csfd][%imdb][%moje]"_s, bare, u"[][][]"_s},
        {u"%adresa_csfd|%adresa_imdb"_s, Pelisky,
         u"https://www.csfd.cz/film/2305|https://www.imdb.com/title/tt0167331/"_s},
        {u"%adresa_csfd|%adresa_imdb"_s, bare, u"https://www.csfd.cz/film/1|"_s},
        {u"%cesta = %velikost"_s, Pelisky, u"/f/Pelíšky (1999).mkv = 1470MB"_s},
        {u"%velikost"_s, film({{Col::Files, u"/a (1469499999)|"_s}}), u"1469MB"_s},
        {u"[%cesta][%velikost]"_s, bare, u"[][]"_s},
        {u"%vlastni1%vlastni2%vlastni3 %poznamka"_s, Pelisky, u"ABC půjčeno"_s},
        // a value is never scanned again; unknown names and a lone "%" stay
        {u"%obsah"_s, Pelisky, u"Vánoce 1967.\nRodiny %rok a %poznamka."_s},
        {u"100% %foo %"_s, Pelisky, u"100% %foo %"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filled(c.text, c.film), c.expected) << qPrintable(c.text);
}

// The placeholder "%nazev" is split over a bold and an italic run; the whole value takes the bold
// of its "%", and only the "!" after the name stays italic.
TEST(CopyPlaceholdersTest, ValueTakesTheFormatOfThePlaceholdersFirstCharacter)
{
    CharFormat bold;
    bold.bold = true;
    CharFormat italic;
    italic.italic = true;
    italic.font = u"Arial"_s;
    RichDocument t;
    t.append(u"Film: %na"_s, bold);
    t.append(u"zev!"_s, italic);
    RichDocument expected;
    expected.append(u"Film: Pelíšky"_s, bold);
    expected.append(u"!"_s, italic);
    EXPECT_EQ(fillCopyTemplate(t, Pelisky), expected);
}

class KopirovatTest : public ::testing::Test
{
protected:
    std::vector<FilmRecord> films = {film({{Col::Title, u"A"_s}}), film({{Col::Title, u"B"_s}}),
                                     film({{Col::Title, u"C"_s}}), film({{Col::Title, u"D"_s}})};
    const RichDocument nazev = RichDocument(u"%nazev"_s, CharFormat{});

    // shown holds 1-based row numbers in display order.
    QString copy(const RichDocument& t, const RichDocument& separator, const std::vector<int>& shown)
    {
        const std::optional<RichDocument> d = Kopirovat(t, separator, films, shown);
        return d ? d->plainText() : u"<nothing>"_s;
    }
};

TEST_F(KopirovatTest, LineBreakBookkeeping)
{
    // With A, C and D marked, the shown rows {1, 2} are ignored.
    films[0].marked = films[2].marked = films[3].marked = true;
    const RichDocument dashes(u"--"_s, CharFormat{});
    const RichDocument dashesLine(u"--\n"_s, CharFormat{});
    const RichDocument withBreak(u"%nazev\n"_s, CharFormat{});
    const RichDocument twoLines(u"%nazev\n\n"_s, CharFormat{});
    // marked films in display order, each block and separator ended once, none after the last
    EXPECT_EQ(copy(nazev, dashes, {1, 2}), u"A\n--\nC\n--\nD"_s);
    // A block or separator that already ends in a line break is not given a second one.
    EXPECT_EQ(copy(withBreak, dashesLine, {}), u"A\n--\nC\n--\nD"_s);
    EXPECT_EQ(copy(nazev, RichDocument(), {}), u"A\nC\nD"_s);
    // Only one trailing line break counts as the block's own ending, so the second stays as an
    // empty line and only one is dropped after the last film.
    EXPECT_EQ(copy(twoLines, RichDocument(), {}), u"A\n\nC\n\nD\n"_s);
    // a separator of one line break is not empty: an empty line between films
    EXPECT_EQ(copy(nazev, RichDocument(u"\n"_s, CharFormat{}), {}), u"A\n\nC\n\nD"_s);
    // a block all of whose values are empty still takes its line; a value ending in a line break
    // does not stand in for the block's own
    films[2][Col::Note] = u"x\r\n"_s;
    // A and D have empty notes and still take a line each; C's "x\r\n" becomes "x\n" followed by
    // its block's own break.
    EXPECT_EQ(copy(RichDocument(u"%poznamka"_s, CharFormat{}), RichDocument(), {}), u"\nx\n\n"_s);
}

TEST_F(KopirovatTest, WithoutMarksTheShownRowsAndNothingWithoutFilms)
{
    // With nothing marked, the shown rows are copied in the given order, so {4, 2} gives D then B.
    EXPECT_EQ(copy(nazev, RichDocument(), {4, 2}), u"D\nB"_s);
    // With no marks and no shown rows there is no document.
    EXPECT_EQ(copy(nazev, RichDocument(), {}), u"<nothing>"_s);
    films.clear();
    EXPECT_EQ(copy(nazev, RichDocument(), {1}), u"<nothing>"_s);
    films.push_back(film({}));
    // A single film whose title is empty also yields no document.
    EXPECT_EQ(copy(nazev, RichDocument(), {1}), u"<nothing>"_s);
}

TEST_F(KopirovatTest, ClipboardGetsTheSameDocumentInThreeForms)
{
    films[0][Col::Title] = u"Tom & <Jerry>"_s;
    CharFormat bold;
    bold.bold = true;
    bold.font = u"Calibri"_s;
    // 22 half-points appear as 11pt in the HTML form.
    bold.halfPoints = 22;
    RichDocument t(u"%nazev"_s, bold);
    t.append(u" (%rok)"_s, CharFormat{});
    // No year is set, so " (%rok)" gives " ()".
    const std::optional<RichDocument> d = Kopirovat(t, RichDocument(), films, {1, 2});
    ASSERT_TRUE(d);
    const ClipboardContent content = clipboardContent(*d);
    EXPECT_EQ(content.plain, u"Tom & <Jerry> ()\nB ()"_s);
    // The RTF form reads back to a document equal to the one copied.
    EXPECT_EQ(readRtf(content.rtf), d);
    EXPECT_TRUE(content.html.contains(
        u"<p style=\"margin:0\"><span style=\"font-family:'Calibri';font-size:11pt;font-weight:bold;\">"
        "Tom &amp; &lt;Jerry&gt;</span>"_s))
        << qPrintable(content.html);
    // Each line becomes one paragraph, so the two films give two "<p " tags.
    EXPECT_EQ(content.html.count(u"<p "_s), 2);
}

} // namespace
