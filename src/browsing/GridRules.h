#pragma once

#include <QString>
#include <QtGlobal>

namespace vidorka {

struct FilmRecord;

// A colour as plain channels, so that logic needs no GUI library.
struct Rgb
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};

// The setting barva_radku_pod_mysi holds blue in its high byte and red in its low byte.
Rgb colourFromSetting(quint32 value);
// Black on light colours (0.299 R + 0.587 G + 0.114 B at least 127), white on dark ones.
Rgb textColourOn(Rgb background);

// Colours derived once from the hover colour.
struct HoverColours
{
    Rgb hover;
    Rgb textOnHover;
    Rgb markedHover; // the hover colour averaged with light red (255, 127, 127)
    Rgb textOnMarkedHover;
};
HoverColours deriveHoverColours(Rgb hover);

// Which colours a film row is drawn with; the window maps the roles to its style's colours.
enum class RowBackground
{
    Window,
    Hover,
    MarkedHover,
    Selection,
    MarkedSelection // a dark red selection: red text on the selection colour cannot be read
};
enum class RowText
{
    WindowText,
    Red, // a marked row
    TextOnHover,
    TextOnMarkedHover,
    SelectionText
};
struct RowColours
{
    RowBackground background;
    RowText text;
};
RowColours rowColours(bool selected, bool underMouse, bool highlightingOn, bool marked);

// Colour level of a rating bar: grey below 30, the highlight colour from 30, red from 70.
enum class RatingBarLevel
{
    Grey,
    Highlight,
    Red
};
RatingBarLevel ratingBarLevel(int value);

// Own rating from a pointer offset x inside the cell: 0-7 -> 0, 8-25 -> 1 ... 80-105 -> 5;
// -1 beyond (nothing is written and no preview shown).
int ownRatingAtOffset(int x);
// The same in the rating prompt's strip (x 5-110, y 1-19 active): 5-12 -> 0 ... 85-110 -> 5; -1 outside.
int promptRatingAt(int x, int y);

// What an own-rating cell (or the prompt's strip) draws.
struct OwnRatingDrawing
{
    enum Kind
    {
        Nothing,
        Odpad, // the word "odpad!"
        Stars
    } kind = Nothing;
    int stars = 0;
    bool faded = false; // half-transparent stars and grey text: a preview that differs from the stored value
};
// stored is the cell's text; preview the value under the pointer or -1.
OwnRatingDrawing ownRatingDrawing(const QString& stored, int preview);
inline constexpr int StarFirstX = 7; // cell: first star's left edge
inline constexpr int StarStepX = 18; // distance between stars
inline constexpr QStringView OdpadText = u"odpad!";

// Shown texts of the watched date ("mm/yyyy", "yyyy" for month 00, nothing for "0" and "1" or a
// value shorter than two characters) and of the added date ("dd/mm/yyyy").
QString watchedDateText(const QString& watched);
QString addedDateText(const QString& added);

// What the grid needs to know about the settings for texts and tooltips.
struct GridOptions
{
    bool bothRatings = false;      // obe_hodnoceni
    int ratingColumn = 7;          // hodnoceni: the database chosen by the radio buttons
    bool watchedWithDates = false; // zhlednuto_s_datem
};

// The text a cell shows (columns drawn as pictures - ratings, stars - give their stored text or
// nothing; the drawing uses the stored value).
QString cellDisplayText(const FilmRecord& film, int col, const GridOptions& options);
// The grid's tooltip for a film cell; empty for none.
QString cellTooltip(const FilmRecord& film, int col, const GridOptions& options);
// The header tooltip: "Zhlédnuto" on the narrow watched column, else none.
QString headerTooltip(int col, const GridOptions& options);

// The top visible row that puts the selected row in the middle after a filter change: selected row
// minus half the visible rows, not below 1 and not above rowCount - visibleRows; 1 when all fit.
int topRowCentring(int selectedRow, int visibleRows, int rowCount);
// One wheel step (rolovat off) scrolls by four rows, within the same limits.
int topRowAfterWheel(int topRow, bool towardsUser, int visibleRows, int rowCount);

} // namespace vidorka
