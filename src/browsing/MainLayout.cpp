/*
 * Turns the display settings, the client size and the dots per inch into the main window's
 * geometry. LayoutColumns mirrors the settings that decide the optional columns, and settingsOf
 * turns it back into a Settings so that the grid's own shownColumns and initialColumnWidth pick
 * the columns and their base widths. requiredWidth feeds minimumClientSize, the start placement
 * and the column extra of computeMainLayout. computeMainLayout first lays the columns out left to
 * right, then puts the filter boxes over them, then places the command buttons, and finally fits
 * the grid, sidebar and detail panel to the client height.
 */
#include "browsing/MainLayout.h"

#include "browsing/GridColumns.h"
#include "core/FilmColumns.h"
#include "core/Settings.h"

#include <algorithm>
#include <cmath>

namespace vidorka {

namespace {

constexpr int BaseRequiredWidth = 960;
constexpr int RequiredWidthWithOriginalTitle = 1180;
constexpr int MinimumHeight = 560;
// Widths of the nine command buttons at 96 dots per inch, before the extra width and the scaling
// are applied.
constexpr std::array<int, CommandButtonCount> ButtonBaseWidths = {75, 50, 50, 50, 75, 75, 87, 75, 56};

int round(double value)
{
    return int(std::lround(value));
}

bool isTextColumn(int col)
{
    // Treats the text columns as one contiguous range of column numbers, from Title to Country.
    return col >= Col::Title && col <= Col::Country;
}

// The settings a LayoutColumns stands for, so the grid's own visibility rule decides the columns.
Settings settingsOf(const LayoutColumns& c)
{
    Settings s;
    s.originalni_nazev = c.originalTitle;
    s.obe_hodnoceni = c.secondRating;
    s.moje_hodnoceni = c.ownRating;
    s.zhlednuto = c.watched;
    s.zhlednuto_s_datem = c.watchedWithDates;
    s.sloupec_pridano = c.added;
    s.vlastni1 = c.custom[0];
    s.vlastni2 = c.custom[1];
    s.vlastni3 = c.custom[2];
    s.poznamka = c.note;
    return s;
}

} // namespace

LayoutColumns LayoutColumns::from(const Settings& s)
{
    LayoutColumns c;
    c.originalTitle = s.originalni_nazev;
    c.secondRating = s.obe_hodnoceni;
    c.ownRating = s.moje_hodnoceni;
    c.watched = s.zhlednuto;
    c.watchedWithDates = s.zhlednuto_s_datem;
    c.added = s.sloupec_pridano;
    c.custom[0] = s.vlastni1;
    c.custom[1] = s.vlastni2;
    c.custom[2] = s.vlastni3;
    c.note = s.poznamka;
    // Only this direction copies the sidebar flag; settingsOf has no counterpart for it, so the
    // grid's columns never depend on it.
    c.sidebar = s.herci_s_fotkami;
    return c;
}

int requiredWidth(const LayoutColumns& c)
{
    // Example: with the original title, the second rating and watched with dates, the width is
    // 1180 + 107 + 102 = 1389.
    int width = c.originalTitle ? RequiredWidthWithOriginalTitle : BaseRequiredWidth;
    if (c.secondRating)
        width += 107;
    if (c.ownRating)
        width += 107;
    if (c.watched)
        width += c.watchedWithDates ? 102 : 32;
    if (c.added)
        width += 62;
    for (bool custom : c.custom)
        width += custom ? 100 : 0;
    if (c.note)
        width += 100;
    if (c.sidebar)
        width += 124;
    return width;
}

QSize minimumClientSize(const LayoutColumns& columns)
{
    // With no optional columns this gives 944 x 522.
    return {requiredWidth(columns) - StandardFrameWidth, MinimumHeight - StandardFrameHeight};
}

QRect widenForColumns(QRect frame, QRect workArea, int delta, bool maximised)
{
    if (maximised || delta == 0)
        return frame;
    // Anchoring is tested before the resize, because setWidth keeps the left edge and moves the
    // right one. Example: in a work area ending at 1919, a frame 1120 wide ending at 1919 widened
    // by 107 becomes 1227 wide and still ends at 1919, so its left edge moves 107 to the left.
    const bool anchoredRight = frame.right() == workArea.right();
    const int right = frame.right();
    frame.setWidth(frame.width() + delta);
    if (anchoredRight)
        frame.moveRight(right);
    if (frame.right() > workArea.right())
        frame.moveRight(workArea.right());
    if (frame.left() < workArea.left())
        frame.moveLeft(workArea.left());
    return frame;
}

WindowPlacement mainWindowStartPlacement(const Settings& settings, const ScreenGeometry& screen)
{
    WindowPlacement p = startPlacement(settings, screen);
    if (settings.pamatovat_velikost)
        return p;
    // Widens the placement by how far the required width exceeds DefaultWindowWidth.
    p.normal.setWidth(p.normal.width() + requiredWidth(LayoutColumns::from(settings)) - DefaultWindowWidth);
    if (!settings.pamatovat_pozici) {
        const QRect& area = screen.workArea;
        // Centres the window horizontally, but never left of the work area when the window is
        // wider than the area.
        p.normal.moveLeft(std::max(area.left(), area.left() + (area.width() - p.normal.width()) / 2));
    }
    return p;
}

int scaledColumnWidth(const LayoutColumns& columns, int col, double dpi)
{
    // Example at 144 dots per inch: w = 1.5, so a text column of base 200 becomes 200 x (1 - 0.5 /
    // 2.5) = 160, a rating column of 107 becomes lround(160.5) = 161, and the added column becomes
    // 61 x 2 = 122.
    const double w = dpi / 96.0;
    const Settings s = settingsOf(columns);
    const int base = initialColumnWidth(s, col);
    if (isTextColumn(col))
        return round(base * (1.0 - (w - 1.0) / 2.5));
    switch (col) {
    case Col::CsfdRating:
    case Col::ImdbRating:
    case Col::UserRating:
    case Col::Watched:
        return round(base * w);
    case Col::AddedDate:
        return round(61 * (2.0 * (w - 1.0) + 1.0));
    default:
        return base;
    }
}

MainLayout computeMainLayout(const LayoutInput& in)
{
    const LayoutColumns& c = in.columns;
    const double w = in.dpi / 96.0;
    // a grows a tenth as fast as w. At 144 dots per inch a = 1.05, so the title line sits 210 + 8
    // px above the bottom edge.
    const double a = (w - 1.0) / 10.0 + 1.0;
    const bool highDpi = in.dpi > 96.0;
    const Settings s = settingsOf(c);
    MainLayout out;

    // extra is negative on a client narrower than the design; columnExtra, unlike it, is clamped
    // at zero.
    out.extra = in.clientWidth - (c.sidebar ? DesignClientWidth : DesignClientWidthNoSidebar);
    out.columnExtra = std::max(0, in.clientWidth - (requiredWidth(c) - StandardFrameWidth));

    // Rule 4: the extra width goes in equal shares to the text columns, the remainder one pixel
    // each to the first of them.
    const int textColumns = c.originalTitle ? 5 : 4;
    // Example: a columnExtra of 103 with the original title shown gives a share of 20 and a
    // remainder of 3, so the first three text columns get 21 px more and the other two 20 px more.
    const int share = out.columnExtra / textColumns;
    int remainder = out.columnExtra % textColumns;
    // columnX is indexed by column number; -1 stays for every column that shownColumns leaves out.
    out.columnX.fill(-1);
    int x = 0;
    for (int col : shownColumns(s)) {
        int width = scaledColumnWidth(c, col, in.dpi);
        if (isTextColumn(col)) {
            width += share;
            if (remainder > 0) {
                ++width;
                --remainder;
            }
        }
        out.columns.push_back({col, {x, width}});
        out.columnX[std::size_t(col)] = x;
        x += width;
    }
    // A hidden column yields an empty span at x 0.
    const auto spanOf = [&](int col) {
        for (const ColumnSpan& column : out.columns) {
            if (column.col == col)
                return column.span;
        }
        return Span{};
    };

    // Rule 5: the text filter boxes over their columns.
    const Span title = spanOf(Col::Title);
    out.titleBox = {title.x, title.width - 1 + (c.originalTitle ? spanOf(Col::OriginalTitle).width : 0)};
    out.genreBox = spanOf(Col::Genres);
    out.directorBox = spanOf(Col::Director);
    out.countryBox = spanOf(Col::Country);

    // Rule 6: the command buttons share the extra width by ninths.
    const int buttonExtra = std::max(0, out.extra);
    const double buttonScale = 1.0 - (w - 1.0) / 1.96;
    int buttonX = DesignButtonLeft;
    for (int i = 0; i < CommandButtonCount; ++i) {
        // The extra pixel for the remainder is added after the scaling. Example at 96 dots per
        // inch with buttonExtra 20: each button gets 2 px, and the first two get 1 px more, so the
        // first button is 75 + 2 + 1 = 78.
        const int width = round((ButtonBaseWidths[std::size_t(i)] + buttonExtra / 9) * buttonScale) +
                          (i < buttonExtra % 9 ? 1 : 0);
        out.buttons[std::size_t(i)] = {buttonX, width};
        buttonX += width + CommandButtonGap;
    }
    // The sidebar button starts one gap after the last command button.
    out.sidebarButtonX = buttonX;

    // Rules 3, 7 and 8: grid, sidebar and the detail panel.
    out.gridTop = DesignGridTop + (highDpi ? 22 : 0);
    out.titleLineY = in.clientHeight - round(200 * a) - (highDpi ? 8 : 0);
    out.posterY = out.titleLineY + 19;
    const int gridWidth = in.clientWidth - (c.sidebar ? SidebarWidth : 0);
    // The height is clamped at zero when the title line rises above the grid's top.
    out.grid = QRect(0, out.gridTop, gridWidth, std::max(0, out.titleLineY - out.gridTop));
    if (c.sidebar) {
        out.sidebar = QRect(gridWidth, out.gridTop, SidebarWidth, out.grid.height());
        out.actorBox = {gridWidth + 1, ActorBoxWidth};
    }
    // The plot's x scales with a. Its width follows extra, so it narrows below the design width.
    out.plot = {round(130 * a), 813 + out.extra};
    out.plotExtraHeight = c.sidebar ? 32 : 0;
    out.notesAndFilesWidth = 472 + out.extra;
    return out;
}

} // namespace vidorka
