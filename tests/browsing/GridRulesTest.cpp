/*
 * Checks the grid's drawing and text rules as pure functions of values, so no view is needed. It
 * covers hover colours and the black-or-white text choice, row background and text roles, rating
 * bar levels, the star bands for the user's own rating, date and tooltip texts, scroll positions,
 * and the shown columns and GridOptions derived from Settings. FilmRecord values come from
 * test::film, and GridOptions is built by hand except in the last test.
 */
#include "browsing/GridRules.h"

#include "browsing/GridColumns.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

TEST(GridColours, HoverColoursAndTextRule)
{
    // The expected hover colour holds the setting's bytes in reverse order: 0xFCE4D0 gives {208,
    // 228, 252}, and 0x000080 below gives red 128.
    const HoverColours standard = deriveHoverColours(colourFromSetting(0xFCE4D0));
    EXPECT_EQ(standard.hover, (Rgb{208, 228, 252}));
    EXPECT_EQ(standard.textOnHover, Black);
    EXPECT_EQ(standard.markedHover, (Rgb{231, 177, 189}));
    EXPECT_EQ(standard.textOnMarkedHover, Black);

    const HoverColours darkRed = deriveHoverColours(colourFromSetting(0x000080));
    EXPECT_EQ(darkRed.hover, (Rgb{128, 0, 0}));
    EXPECT_EQ(darkRed.textOnHover, White);
    // Just below and at the threshold of 127.
    EXPECT_EQ(textColourOn(Rgb{0, 216, 0}), White); // 126.8
    EXPECT_EQ(textColourOn(Rgb{127, 127, 127}), Black);
}

TEST(GridColours, RowRolesAndRatingBars)
{
    struct Case
    {
        bool selected, hover, highlighting, marked;
        RowBackground background;
        RowText text;
    };
    // clang-format off
    const Case cases[] = {
        {false, false, true, false, RowBackground::Window, RowText::WindowText},
        {false, false, true, true, RowBackground::Window, RowText::Red},
        {false, true, false, false, RowBackground::Window, RowText::WindowText},
        {false, true, true, false, RowBackground::Hover, RowText::TextOnHover},
        {false, true, true, true, RowBackground::MarkedHover, RowText::TextOnMarkedHover},
        {true, true, true, false, RowBackground::Selection, RowText::SelectionText},
        {true, false, true, true, RowBackground::MarkedSelection, RowText::SelectionText},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The cases show the order of the rules. Selection beats hover, and hover only counts
        // while highlighting is on. A marked row with no selection or hover keeps the window
        // background with red text. A marked selection changes only the background.
        const RowColours colours = rowColours(c.selected, c.hover, c.highlighting, c.marked);
        EXPECT_EQ(colours.background, c.background);
        EXPECT_EQ(colours.text, c.text);
    }
    // The level changes at 30 and at 70; each boundary value belongs to the higher level.
    EXPECT_EQ(ratingBarLevel(29), RatingBarLevel::Grey);
    EXPECT_EQ(ratingBarLevel(30), RatingBarLevel::Highlight);
    EXPECT_EQ(ratingBarLevel(69), RatingBarLevel::Highlight);
    EXPECT_EQ(ratingBarLevel(70), RatingBarLevel::Red);
}

TEST(OwnRating, OffsetsAndDrawing)
{
    // clang-format off
    const std::pair<int, int> cell[] = {{-1, -1}, {0, 0}, {7, 0}, {8, 1}, {25, 1}, {26, 2}, {30, 2}, {43, 2},
                                        {44, 3}, {61, 3}, {62, 4}, {79, 4}, {80, 5}, {105, 5}, {106, -1}};
    // With a second argument of 10 these bands are the cell bands shifted right by 5 px: 8 px for
    // 0, then 18 px per star up to 5, and -1 outside. The cell bands give 0 for 0..7, 1 for 8..25,
    // and 5 for 80..105.
    const std::pair<int, int> prompt[] = {{4, -1}, {5, 0}, {12, 0}, {13, 1}, {30, 1}, {31, 2}, {48, 2},
                                          {49, 3}, {67, 4}, {84, 4}, {85, 5}, {110, 5}, {111, -1}};
    // clang-format on
    for (const auto& [x, value] : cell)
        EXPECT_EQ(ownRatingAtOffset(x), value) << x;
    for (const auto& [x, value] : prompt)
        EXPECT_EQ(promptRatingAt(x, 10), value) << x;
    // A second argument of 0 or 20 gives -1 even at x = 50, which lies inside the band for 2 when
    // it is 10.
    EXPECT_EQ(promptRatingAt(50, 0), -1);
    EXPECT_EQ(promptRatingAt(50, 20), -1);

    // Only a single digit is drawn: "0" gets its own kind, "3" three stars, and both an empty
    // value and "33" draw nothing.
    EXPECT_EQ(ownRatingDrawing(u"0"_s, -1).kind, OwnRatingDrawing::Odpad);
    const OwnRatingDrawing three = ownRatingDrawing(u"3"_s, -1);
    EXPECT_EQ(three.kind, OwnRatingDrawing::Stars);
    EXPECT_EQ(three.stars, 3);
    EXPECT_FALSE(three.faded);
    EXPECT_EQ(ownRatingDrawing(u""_s, -1).kind, OwnRatingDrawing::Nothing);
    EXPECT_EQ(ownRatingDrawing(u"33"_s, -1).kind, OwnRatingDrawing::Nothing);
    // Pointing at x = 30 in an unrated cell previews two half-transparent stars.
    const OwnRatingDrawing preview = ownRatingDrawing(u""_s, ownRatingAtOffset(30));
    // A hover value of -1 means no preview. Otherwise the hover value sets the stars, faded unless
    // it equals the stored rating ("2" with 2 is solid, "2" with 0 is faded).
    EXPECT_EQ(preview.stars, 2);
    EXPECT_TRUE(preview.faded);
    EXPECT_FALSE(ownRatingDrawing(u"2"_s, 2).faded);
    EXPECT_TRUE(ownRatingDrawing(u"2"_s, 0).faded);
}

TEST(CellTexts, DatesAndShownText)
{
    // A month of 00 leaves only the year; a value too short for a date gives empty text, as "2"
    // does for the added date.
    EXPECT_EQ(watchedDateText(u"201500"_s), u"2015"_s);
    EXPECT_EQ(watchedDateText(u"201507"_s), u"07/2015"_s);
    EXPECT_EQ(watchedDateText(u"1"_s), u""_s);
    EXPECT_EQ(addedDateText(u"20250615"_s), u"15/06/2025"_s);
    EXPECT_EQ(addedDateText(u"2"_s), u""_s);

    const FilmRecord f = test::film({{Col::Title, u"Kolja"_s},
                                     {Col::UserRating, u"4"_s},
                                     {Col::Watched, u"201507"_s},
                                     {Col::AddedDate, u"20250615"_s}});
    GridOptions options;
    EXPECT_EQ(cellDisplayText(f, Col::Title, options), u"Kolja"_s);
    // The own rating has no text here, and the watched value shows text only when watchedWithDates
    // is on; a plain tick of "1" stays empty even then.
    EXPECT_EQ(cellDisplayText(f, Col::UserRating, options), u""_s);
    EXPECT_EQ(cellDisplayText(f, Col::Watched, options), u""_s);
    EXPECT_EQ(cellDisplayText(f, Col::AddedDate, options), u"15/06/2025"_s);
    options.watchedWithDates = true;
    EXPECT_EQ(cellDisplayText(f, Col::Watched, options), u"07/2015"_s);
    FilmRecord ticked = f;
    ticked[Col::Watched] = u"1"_s;
    EXPECT_EQ(cellDisplayText(ticked, Col::Watched, options), u""_s);
}

TEST(Tooltips, PerColumn)
{
    FilmRecord f = test::film({{Col::Title, u"Kolja"_s},
                               {Col::Year, u"1996"_s},
                               {Col::Length, u"105"_s},
                               {Col::CsfdRating, u"85"_s},
                               {Col::Custom1, u"DVD"_s},
                               {Col::Note, u"půjčeno"_s}});
    GridOptions one;
    EXPECT_EQ(cellTooltip(f, Col::Title, one), u"Kolja"_s);
    EXPECT_EQ(cellTooltip(f, Col::Length, one), u"105"_s);
    EXPECT_EQ(cellTooltip(f, Col::Year, one), u""_s);
    // With one rating column the tooltip adds the other rating in brackets, "-" when it is
    // missing. A ratingColumn of 8 makes the IMDb cell lead, and a missing shown rating gives the
    // fixed text instead.
    EXPECT_EQ(cellTooltip(f, Col::CsfdRating, one), u"85% (-)"_s);
    one.ratingColumn = 8;
    EXPECT_EQ(cellTooltip(f, Col::ImdbRating, one), u"- (85%)"_s);
    FilmRecord unrated = f;
    unrated[Col::CsfdRating].clear();
    EXPECT_EQ(cellTooltip(unrated, Col::ImdbRating, one), u"bez hodnocení"_s);
    GridOptions both;
    both.bothRatings = true;
    // With both ratings shown, each cell's tooltip holds only its own value.
    EXPECT_EQ(cellTooltip(f, Col::CsfdRating, both), u"85%"_s);
    EXPECT_EQ(cellTooltip(f, Col::Custom1, one), u"DVD"_s);
    EXPECT_EQ(cellTooltip(f, Col::Note, one), u"půjčeno"_s);

    // The loop leaves f's watched value at "201507" for the checks after it. Both "0" and "1" give
    // "-".
    const std::pair<const char16_t*, const char16_t*> watched[] = {
        {u"0", u"-"}, {u"1", u"-"}, {u"201500", u"2015"}, {u"201507", u"07/2015"}};
    for (const auto& [value, tip] : watched) {
        f[Col::Watched] = QString::fromUtf16(value);
        EXPECT_EQ(cellTooltip(f, Col::Watched, one), QString::fromUtf16(tip));
    }
    GridOptions dates;
    dates.watchedWithDates = true;
    // With dates shown in the cells, the watched cell and its header both lose their tooltips.
    EXPECT_EQ(cellTooltip(f, Col::Watched, dates), u""_s);
    EXPECT_EQ(headerTooltip(Col::Watched, one), u"Zhlédnuto"_s);
    EXPECT_EQ(headerTooltip(Col::Watched, dates), u""_s);
}

TEST(Scrolling, CentringAndWheel)
{
    // The top row is the row minus half the page (50 - 10 = 40), kept between 1 and rows minus
    // page (100 - 20 = 80). When the page is larger than the list, it stays at 1.
    EXPECT_EQ(topRowCentring(50, 20, 100), 40);
    EXPECT_EQ(topRowCentring(5, 20, 100), 1);
    EXPECT_EQ(topRowCentring(95, 20, 100), 80);
    EXPECT_EQ(topRowCentring(7, 20, 15), 1);
    // One wheel step moves the top row by 4 (10 to 14) with the same clamp: 78 stops at 80, 3 - 4
    // stops at 1, and a list shorter than the page stays at 1.
    EXPECT_EQ(topRowAfterWheel(10, true, 20, 100), 14);
    EXPECT_EQ(topRowAfterWheel(78, true, 20, 100), 80);
    EXPECT_EQ(topRowAfterWheel(3, false, 20, 100), 1);
    EXPECT_EQ(topRowAfterWheel(1, true, 20, 10), 1);
}

} // namespace

namespace {

// set changes a default Settings before shownColumns and gridOptions read it.
struct ColumnsCase
{
    const char* name;
    void (*set)(Settings&);
    std::vector<int> columns;
};

TEST(GridColumns, ShownColumnsFollowTheSettings)
{
    // clang-format off
    const ColumnsCase cases[] = {
        {"defaults", [](Settings&) {}, {0, 2, 3, 4, 5, 6, 7}},
        {"IMDb chosen", [](Settings& s) { s.hodnoceni = 8; }, {0, 2, 3, 4, 5, 6, 8}},
        {"both ratings", [](Settings& s) { s.obe_hodnoceni = true; s.hodnoceni = 8; }, {0, 2, 3, 4, 5, 6, 7, 8}},
        {"every optional column", [](Settings& s) {
             s.originalni_nazev = s.moje_hodnoceni = s.zhlednuto = s.sloupec_pridano = true;
             s.vlastni1 = s.vlastni2 = s.vlastni3 = s.poznamka = true;
         }, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 22}},
        {"dates alone show no column", [](Settings& s) { s.zhlednuto_s_datem = true; }, {0, 2, 3, 4, 5, 6, 7}},
    };
    // clang-format on
    for (const ColumnsCase& c : cases) {
        Settings s;
        c.set(s);
        // Column 7 or 8 follows hodnoceni unless both ratings are on. The optional flags add 1, 9
        // to 14 and 22. zhlednuto_s_datem adds no column, and gridOptions copies the three
        // settings unchanged.
        EXPECT_EQ(shownColumns(s), c.columns) << c.name;
        const GridOptions options = gridOptions(s);
        EXPECT_EQ(options.bothRatings, s.obe_hodnoceni) << c.name;
        EXPECT_EQ(options.ratingColumn, s.hodnoceni) << c.name;
        EXPECT_EQ(options.watchedWithDates, s.zhlednuto_s_datem) << c.name;
    }
}

} // namespace
