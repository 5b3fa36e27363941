/*
 * Checks the pure layout functions of the main window against fixed pixel numbers. They cover the
 * width the visible columns need, how a window frame grows or shrinks on the work area when a
 * column appears, and where the window first opens from the settings. They also cover how
 * computeMainLayout hands spare client width to the columns, command buttons, boxes, grid, sidebar
 * and detail panel. Each test builds a LayoutColumns or LayoutInput, changes only the flags or
 * sizes it tests, and compares the result with numbers that follow from the design sizes.
 */
#include "browsing/MainLayout.h"

#include "core/FilmColumns.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

using namespace vidorka;

namespace {

// Columns of the design window: every flag left at its default except the sidebar, which most
// cases start from.
LayoutColumns sidebarOnly()
{
    LayoutColumns c;
    c.sidebar = true;
    return c;
}

// One row of the requiredWidth table: a label printed on failure, the visible columns and the
// width they need.
struct RequiredCase
{
    const char* name;
    LayoutColumns columns;
    int width;
};

// Differences between rows give the cost of each flag: the sidebar adds 124 (960 to 1084), the
// original title 220 (1084 to 1304), watched with dates 102 over the 960 without a sidebar, and a
// custom column with the added column 162, while the dates flag alone adds nothing without the
// watched column.
TEST(MainLayout, RequiredWidthAndMinimumSize)
{
    LayoutColumns all;
    all.originalTitle = all.secondRating = all.ownRating = all.watched = all.watchedWithDates = true;
    all.added = all.note = all.sidebar = true;
    all.custom[0] = all.custom[1] = all.custom[2] = true;
    LayoutColumns watchedNoDates;
    watchedNoDates.watched = true;
    watchedNoDates.watchedWithDates = true;
    LayoutColumns datesWithoutColumn;
    datesWithoutColumn.watchedWithDates = true;
    LayoutColumns original = sidebarOnly();
    original.originalTitle = true;
    LayoutColumns oneCustom;
    oneCustom.custom[1] = true;
    oneCustom.added = true;
    // clang-format off
    const RequiredCase cases[] = {
        {"design window", sidebarOnly(), 1084},
        {"without the sidebar", {}, 960},
        {"original title", original, 1304},
        {"watched with dates", watchedNoDates, 1062},
        {"dates without the watched column", datesWithoutColumn, 960},
        {"a custom column and the added column", oneCustom, 1122},
        {"everything", all, 2082},
    };
    // clang-format on
    for (const RequiredCase& c : cases)
        EXPECT_EQ(requiredWidth(c.columns), c.width) << c.name;
    // The minimum client size of the design window is 16 px narrower than its required width of
    // 1084.
    EXPECT_EQ(minimumClientSize(sidebarOnly()), QSize(1068, 522));
}

// One widenForColumns case: the frame before, the width change, whether the window is maximised,
// and the frame expected after.
struct WidenCase
{
    const char* name;
    QRect frame;
    int delta;
    bool maximised;
    QRect expected;
};

// Traced: 800 + 1084 + 220 = 2104 passes the right edge at 1920, so the frame moves left to 1920 -
// 1304 = 616, while a frame of 2084 cannot fit in 1920 at all and is pinned to the work area's
// left at 0; y and height never change in these cases.
TEST(MainLayout, WideningForAColumnKeepsTheWindowOnTheWorkArea)
{
    const QRect work(0, 0, 1920, 1040);
    // clang-format off
    const WidenCase cases[] = {
        {"grows to the right", {100, 50, 1084, 728}, 220, false, {100, 50, 1304, 728}},
        {"narrows from the right", {100, 50, 1304, 728}, -220, false, {100, 50, 1084, 728}},
        {"maximised stays", {0, 0, 1920, 1040}, 220, true, {0, 0, 1920, 1040}},
        {"anchored at the right edge grows to the left", {836, 50, 1084, 728}, 220, false, {616, 50, 1304, 728}},
        {"anchored at the right edge narrows to the right", {616, 50, 1304, 728}, -220, false, {836, 50, 1084, 728}},
        {"in the right half, not beyond the edge", {800, 50, 1084, 728}, 220, false, {616, 50, 1304, 728}},
        {"wider than the work area stays at its left", {100, 50, 1084, 728}, 1000, false, {0, 50, 2084, 728}},
    };
    // clang-format on
    for (const WidenCase& c : cases)
        EXPECT_EQ(widenForColumns(c.frame, work, c.delta, c.maximised), c.expected) << c.name;
    // A work area that does not start at 0 (a panel on the left).
    EXPECT_EQ(widenForColumns({60, 0, 1084, 728}, {50, 0, 1200, 900}, 300, false), QRect(50, 0, 1384, 728));
}

// The start frame is centred on the work area: (1920 - 1084) / 2 = 418 and (1040 - 728) / 2 = 156,
// and with the original title (1920 - 1304) / 2 = 308.
TEST(MainLayout, StartWithOptionalColumnsOpensWider)
{
    ScreenGeometry screen;
    screen.workArea = QRect(0, 0, 1920, 1040);
    screen.screenHeight = 1080;
    Settings s;
    const WindowPlacement plain = mainWindowStartPlacement(s, screen);
    EXPECT_EQ(plain.normal, QRect(418, 156, 1084, 728));
    s.originalni_nazev = true;
    const WindowPlacement wider = mainWindowStartPlacement(s, screen);
    EXPECT_EQ(wider.normal, QRect(308, 156, 1304, 728));
    // A remembered size already holds the columns.
    s.pamatovat_velikost = true;
    // The stored width carries StoredWidthExtra on top of the window width, and the placement
    // takes it off again, giving back 1200.
    s.velikost_x = 1200 + StoredWidthExtra;
    EXPECT_EQ(mainWindowStartPlacement(s, screen).normal.width(), 1200);
    // A remembered position is kept while the width follows the columns.
    s.pamatovat_velikost = false;
    s.pamatovat_pozici = true;
    s.pozice_x = 20;
    s.pozice_y = 30;
    // Height stays 728, and the width 1304 still includes the original title column.
    EXPECT_EQ(mainWindowStartPlacement(s, screen).normal, QRect(20, 30, 1304, 728));
}

// Builds expected column spans from (column, x, width) triples.
std::vector<ColumnSpan> spans(std::initializer_list<std::tuple<int, int, int>> list)
{
    std::vector<ColumnSpan> out;
    for (const auto& [col, x, width] : list)
        out.push_back({col, {x, width}});
    return out;
}

// One computeMainLayout case: the input, the expected spans of the visible columns in order, and
// the expected width of each command button.
struct LayoutCase
{
    const char* name;
    LayoutInput input;
    std::vector<ColumnSpan> columns;
    std::array<int, CommandButtonCount> buttonWidths;
};

TEST(MainLayout, ColumnAndButtonWidths)
{
    LayoutInput design;
    design.columns = sidebarOnly();
    // Copies of design that each change one thing: the client width, the visible columns or the
    // dots per inch.
    LayoutInput wider = design;
    wider.clientWidth = 1068 + 103;
    LayoutInput original = design;
    original.columns.originalTitle = true;
    original.clientWidth = 1288 + 12;
    LayoutInput highDpi = design;
    highDpi.dpi = 144;
    highDpi.columns.ownRating = highDpi.columns.watched = highDpi.columns.watchedWithDates = true;
    highDpi.columns.added = true;
    // The client width follows requiredWidth of these same columns, less StandardFrameWidth.
    highDpi.clientWidth = requiredWidth(highDpi.columns) - StandardFrameWidth;
    // clang-format off
    const LayoutCase cases[] = {
        {"design", design,
         spans({{0, 0, 220}, {2, 220, 160}, {3, 380, 160}, {4, 540, 167}, {5, 707, 50}, {6, 757, 60}, {7, 817, 107}}),
         {75, 50, 50, 50, 75, 75, 87, 75, 56}},
        // 103 px: a quarter each (25) and 3 px more for the first three text columns; the buttons
        // get 11 each and the remaining 4 px go to the first four.
        {"wider", wider,
         spans({{0, 0, 246}, {2, 246, 186}, {3, 432, 186}, {4, 618, 192}, {5, 810, 50}, {6, 860, 60}, {7, 920, 107}}),
         {87, 62, 62, 62, 86, 86, 98, 86, 67}},
        // With the original title the share is a fifth (2 each, remainder 2); 232 px for the
        // buttons: 25 each and one more for the first seven.
        {"original title", original,
         spans({{0, 0, 223}, {1, 223, 223}, {2, 446, 162}, {3, 608, 162}, {4, 770, 169}, {5, 939, 50}, {6, 989, 60},
                {7, 1049, 107}}),
         {101, 76, 76, 76, 101, 101, 113, 100, 81}},
        // w = 1.5: text columns x 0.8, rating and own rating 107 w, watched 102 w, added 61 x 2;
        // 271 px for the buttons: (base + 30) x (1 - 0.5 / 1.96), one more pixel for the first.
        {"144 dpi", highDpi,
         spans({{0, 0, 176}, {2, 176, 128}, {3, 304, 128}, {4, 432, 134}, {5, 566, 50}, {6, 616, 60}, {7, 676, 161},
                {9, 837, 161}, {10, 998, 153}, {11, 1151, 122}}),
         {79, 60, 60, 60, 78, 78, 87, 78, 64}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        const MainLayout layout = computeMainLayout(c.input);
        EXPECT_EQ(layout.columns, c.columns) << c.name;
        std::array<int, CommandButtonCount> widths{};
        // Buttons sit in one row from DesignButtonLeft, each starting CommandButtonGap after the
        // previous one's right edge; the loop checks every x and gathers the widths for one
        // comparison.
        int x = DesignButtonLeft;
        for (int i = 0; i < CommandButtonCount; ++i) {
            widths[std::size_t(i)] = layout.buttons[std::size_t(i)].width;
            EXPECT_EQ(layout.buttons[std::size_t(i)].x, x) << c.name << ", button " << i;
            x += layout.buttons[std::size_t(i)].width + CommandButtonGap;
        }
        EXPECT_EQ(widths, c.buttonWidths) << c.name;
        // The sidebar button follows the last command button at the same gap.
        EXPECT_EQ(layout.sidebarButtonX, x) << c.name;
    }
}

// Uses the original-title input from above with a client height of 800.
TEST(MainLayout, BoxesGridSidebarAndDetailPanel)
{
    LayoutInput in;
    in.columns = sidebarOnly();
    in.columns.originalTitle = true;
    in.clientWidth = 1288 + 12;
    in.clientHeight = 800;
    MainLayout layout = computeMainLayout(in);
    // The title box spans both title columns yet is one pixel narrower than their 446 px, while
    // the genre box starts at 446, the genre column's x.
    EXPECT_EQ(layout.titleBox, (Span{0, 222 + 223}));
    EXPECT_EQ(layout.genreBox, (Span{446, 162}));
    EXPECT_EQ(layout.directorBox, (Span{608, 162}));
    EXPECT_EQ(layout.countryBox, (Span{770, 169}));
    EXPECT_EQ(layout.columnX[Col::Year], 939);
    // A hidden column has x -1.
    EXPECT_EQ(layout.columnX[Col::ImdbRating], -1);
    // extra is the spare width also handed to the buttons, 232 here, and the plot and the
    // notes-and-files area widen by the same amount.
    EXPECT_EQ(layout.extra, 232);
    // The grid runs from DesignGridTop down to 600, where the title line sits, leaving 200 px of
    // the 800 px client for the detail panel.
    EXPECT_EQ(layout.grid, QRect(0, DesignGridTop, 1300 - SidebarWidth, 600 - DesignGridTop));
    EXPECT_EQ(layout.sidebar, QRect(1175, DesignGridTop, SidebarWidth, 600 - DesignGridTop));
    EXPECT_EQ(layout.actorBox.width, ActorBoxWidth);
    EXPECT_EQ(layout.titleLineY, 600);
    // The poster starts 19 px below the title line.
    EXPECT_EQ(layout.posterY, 619);
    EXPECT_EQ(layout.plot, (Span{130, 813 + 232}));
    EXPECT_EQ(layout.plotExtraHeight, 32);
    EXPECT_EQ(layout.notesAndFilesWidth, 472 + 232);

    // Without the sidebar the grid takes the whole width and the actors line returns; above
    // 96 dots per inch the grid is 22 px lower and the title line 8 px higher than 200 x A.
    in.columns.sidebar = false;
    in.clientWidth = 1164;
    in.dpi = 120;
    layout = computeMainLayout(in);
    EXPECT_TRUE(layout.sidebar.isNull());
    EXPECT_EQ(layout.grid.width(), 1164);
    EXPECT_EQ(layout.gridTop, DesignGridTop + 22);
    EXPECT_EQ(layout.titleLineY, 800 - 205 - 8); // A = 1.025
    EXPECT_EQ(layout.plot.x, 133);
    EXPECT_EQ(layout.plotExtraHeight, 0);
    EXPECT_EQ(layout.extra, 1164 - 944);
}

} // namespace
