/*
 * Pure rules for how the film grid draws and scrolls. They cover the hover colours, a row's colour
 * roles, the star bands for hit-testing own ratings, each cell's text and tooltip, and the top-row
 * arithmetic for centring and wheel steps. Everything works on plain values, so the window only
 * maps the results to its widgets.
 */
#include "browsing/GridRules.h"

#include "core/FilmList.h"

#include <algorithm>

namespace vidorka {

Rgb colourFromSetting(quint32 value)
{
    // Red sits in the low byte, so 0x00FF8000 gives red 0, green 128 and blue 255.
    return {quint8(value & 0xFF), quint8((value >> 8) & 0xFF), quint8((value >> 16) & 0xFF)};
}

Rgb textColourOn(Rgb c)
{
    // Integer form of 0.299 R + 0.587 G + 0.114 B >= 127.
    return 299 * c.red + 587 * c.green + 114 * c.blue >= 127000 ? Black : White;
}

HoverColours deriveHoverColours(Rgb hover)
{
    HoverColours colours;
    colours.hover = hover;
    colours.textOnHover = textColourOn(hover);
    // Red is averaged with 255, and green and blue with 127. A hover colour of (0, 0, 255) gives
    // (127, 63, 191).
    colours.markedHover = {quint8((hover.red + 255) / 2), quint8((hover.green + 127) / 2),
                           quint8((hover.blue + 127) / 2)};
    colours.textOnMarkedHover = textColourOn(colours.markedHover);
    return colours;
}

RowColours rowColours(bool selected, bool underMouse, bool highlightingOn, bool marked)
{
    // Selection wins over hover, and hover colours apply only while highlighting is on. A marked
    // row that is neither selected nor hovered keeps the window background with red text.
    if (selected)
        return {marked ? RowBackground::MarkedSelection : RowBackground::Selection, RowText::SelectionText};
    if (underMouse && highlightingOn) {
        return marked ? RowColours{RowBackground::MarkedHover, RowText::TextOnMarkedHover}
                      : RowColours{RowBackground::Hover, RowText::TextOnHover};
    }
    return {RowBackground::Window, marked ? RowText::Red : RowText::WindowText};
}

RatingBarLevel ratingBarLevel(int value)
{
    if (value >= 70)
        return RatingBarLevel::Red;
    return value >= 30 ? RatingBarLevel::Highlight : RatingBarLevel::Grey;
}

namespace {

// Bands of 18 px after the band of "odpad!"; the last band is wider.
int starBand(int x, int first, int lastEnd)
{
    // Band v ends at first + 7 + 18 v. With first 0, x 0-7 gives 0, 8-25 gives 1, and 80 up to
    // lastEnd gives 5.
    if (x < first || x > lastEnd)
        return -1;
    for (int value = 0; value < 5; ++value) {
        if (x <= first + 7 + 18 * value)
            return value;
    }
    return 5;
}

} // namespace

int ownRatingAtOffset(int x)
{
    return starBand(x, 0, 105);
}

int promptRatingAt(int x, int y)
{
    // Only y 1-19 of the strip is active. The bands start 5 px in, so x 12 gives 0 and x 13 gives
    // 1.
    if (y < 1 || y > 19)
        return -1;
    return starBand(x, 5, 110);
}

OwnRatingDrawing ownRatingDrawing(const QString& stored, int preview)
{
    int storedValue = -1;
    // Only a single digit 0-5 counts as a stored rating. Empty or any other text means no rating.
    if (stored.size() == 1 && stored[0] >= u'0' && stored[0] <= u'5')
        storedValue = stored[0].unicode() - u'0';
    // A preview replaces the stored value. It is faded only when it differs, so hovering over the
    // stored value draws it normally.
    const int value = preview >= 0 ? preview : storedValue;
    OwnRatingDrawing drawing;
    if (value < 0)
        return drawing;
    drawing.kind = value == 0 ? OwnRatingDrawing::Odpad : OwnRatingDrawing::Stars;
    drawing.stars = value;
    drawing.faded = preview >= 0 && preview != storedValue;
    return drawing;
}

QString watchedDateText(const QString& watched)
{
    if (watched.size() < 2)
        return {};
    // Characters 4-5 are the month. Month 00 shows the year alone. The values "0" and "1" are
    // shorter than two characters and give nothing.
    if (watched.mid(4, 2) == u"00")
        return watched.left(4);
    return watched.mid(4, 2) + u'/' + watched.left(4);
}

QString addedDateText(const QString& added)
{
    if (added.size() < 2)
        return {};
    // Reads the value as yyyymmdd and reorders it to dd/mm/yyyy.
    return added.mid(6, 2) + u'/' + added.mid(4, 2) + u'/' + added.left(4);
}

QString cellDisplayText(const FilmRecord& film, int col, const GridOptions& options)
{
    switch (col) {
    case Col::UserRating:
        // Own-rating cells are drawn as stars or "odpad!", so they carry no text.
        return {};
    case Col::Watched:
        return options.watchedWithDates ? watchedDateText(film[col]) : QString();
    case Col::AddedDate:
        return addedDateText(film[col]);
    default:
        return film[col];
    }
}

QString cellTooltip(const FilmRecord& film, int col, const GridOptions& options)
{
    // An empty rating shows as "-"; any other value gets a percent sign.
    const auto percent = [&](int c) {
        return film[c].isEmpty() ? QStringLiteral("-") : film[c] + u'%';
    };
    switch (col) {
    case Col::Year:
    case Col::UserRating:
    case Col::AddedDate:
        return {};
    case Col::CsfdRating:
    case Col::ImdbRating: {
        // When both rating columns are shown, each tooltip gives only its own value.
        if (options.bothRatings)
            return film[col].isEmpty() ? QString() : film[col] + u'%';
        const int chosen = options.ratingColumn == Col::ImdbRating ? Col::ImdbRating : Col::CsfdRating;
        const int other = chosen == Col::CsfdRating ? Col::ImdbRating : Col::CsfdRating;
        if (film[chosen].isEmpty() && film[other].isEmpty())
            return QStringLiteral("bez hodnocení");
        // With a single column, the chosen database comes first and the other follows in
        // parentheses, as in "72% (-)" when only the chosen one is rated.
        return percent(chosen) + QStringLiteral(" (") + percent(other) + u')';
    }
    case Col::Watched: {
        if (options.watchedWithDates)
            return {};
        const QString& value = film[col];
        // Without dates in the cells, "0" and "1" show "-" and longer values show the date text.
        if (value == u"0" || value == u"1")
            return QStringLiteral("-");
        return watchedDateText(value);
    }
    default:
        return film[col];
    }
}

QString headerTooltip(int col, const GridOptions& options)
{
    return col == Col::Watched && !options.watchedWithDates ? QStringLiteral("Zhlédnuto") : QString();
}

int topRowCentring(int selectedRow, int visibleRows, int rowCount)
{
    if (rowCount <= visibleRows)
        return 1;
    // Example: selected row 50, 20 visible rows, 100 rows. 50 - 10 = 40 lies within 1..80, so row
    // 40 goes on top.
    return std::clamp(selectedRow - visibleRows / 2, 1, rowCount - visibleRows);
}

int topRowAfterWheel(int topRow, bool towardsUser, int visibleRows, int rowCount)
{
    // Scrolling towards the user moves down four rows, but not past rowCount - visibleRows. The
    // outer max keeps row 1 when the list is shorter than the view.
    if (towardsUser)
        return std::max(1, std::min(topRow + 4, rowCount - visibleRows));
    return std::max(topRow - 4, 1);
}

} // namespace vidorka
