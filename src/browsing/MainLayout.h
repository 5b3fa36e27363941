#pragma once

#include "core/Startup.h"

#include <QRect>
#include <array>
#include <vector>

namespace vidorka {

struct Settings;

// What of the main window's layout the settings decide: the optional columns and the sidebar.
struct LayoutColumns
{
    bool originalTitle = false;    // originalni_nazev
    bool secondRating = false;     // obe_hodnoceni
    bool ownRating = false;        // moje_hodnoceni
    bool watched = false;          // zhlednuto
    bool watchedWithDates = false; // zhlednuto_s_datem
    bool added = false;            // sloupec_pridano
    bool custom[3] = {false, false, false};
    bool note = false;    // poznamka
    bool sidebar = false; // herci_s_fotkami: the cast sidebar is open

    static LayoutColumns from(const Settings& settings);
};

// Sizes of the design the arithmetic starts from (96 dots per inch, standard Windows borders).
inline constexpr int DesignClientWidth = 1068;         // with the sidebar
inline constexpr int DesignClientWidthNoSidebar = 944; // without it
inline constexpr int DesignClientHeight = 692;
inline constexpr int StandardFrameWidth = 16;  // both side borders
inline constexpr int StandardFrameHeight = 38; // caption and borders
inline constexpr int SidebarWidth = 125;
inline constexpr int ActorBoxWidth = 123;
inline constexpr int CommandButtonCount = 9; // the buttons before "H&rají"
inline constexpr int CommandButtonGap = 6;

// The width a window needs for its columns, as an outer width with standard borders: 960 (1180
// with the original title) plus each optional column and the sidebar.
int requiredWidth(const LayoutColumns& columns);
// The smallest client area: the required width and 560 px, less the standard borders. The window
// adds its own borders, so the difference of its borders from the standard ones is kept.
QSize minimumClientSize(const LayoutColumns& columns);

// The outer rectangle after a setting showed or hid a column or the sidebar (delta = the change of
// the required width). A maximised window keeps its placement. A window whose right edge lies at the
// work area's right edge stays anchored there; any other keeps its left edge; then the window is
// moved back onto the work area where it would stick out (right first, then left).
QRect widenForColumns(QRect frame, QRect workArea, int delta, bool maximised);

// The start placement: as startPlacement (core), and a size that is not remembered becomes the
// required width, so that a start with optional columns opens wider by their widths; the window is
// then centred again when its position is not remembered.
WindowPlacement mainWindowStartPlacement(const Settings& settings, const ScreenGeometry& screen);

// Inputs of one layout pass.
struct LayoutInput
{
    LayoutColumns columns;
    int clientWidth = DesignClientWidth; // the width being applied
    int clientHeight = DesignClientHeight;
    double dpi = 96;
};

struct Span
{
    int x = 0;
    int width = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

struct ColumnSpan
{
    int col = 0;
    Span span; // x relative to the grid's left edge
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// The layout's results; x values are in the client area unless said otherwise.
struct MainLayout
{
    // Client width beyond the design width: controls that keep their design distance from the
    // right edge move right by this much.
    int extra = 0;
    // Width beyond the required width, shared by the text columns.
    int columnExtra = 0;

    std::vector<ColumnSpan> columns; // the shown grid columns, left to right
    QRect grid;                      // its top is gridTop (see below); it ends above the title line
    QRect sidebar;                   // empty while closed
    Span actorBox;                   // above the sidebar
    // Filter boxes over their columns (x relative to the grid).
    Span titleBox; // the title column less 1, plus the original-title column when shown
    Span genreBox;
    Span directorBox;
    Span countryBox;
    // Left edge of each column's filter controls (range boxes, tri-state boxes follow their
    // columns); -1 for a hidden column.
    std::array<int, 26> columnX{};

    std::array<Span, CommandButtonCount> buttons;
    int sidebarButtonX = 0;

    int gridTop = 0;            // 22 px lower above 96 dots per inch
    int titleLineY = 0;         // 200 x A above the bottom edge (8 px higher above 96 dots per inch)
    int posterY = 0;            // 19 px below the title line
    Span plot;                  // 130 x A from the left, 813 px wide plus extra
    int plotExtraHeight = 0;    // 32 px taller when the actors line is hidden (the sidebar is open)
    int notesAndFilesWidth = 0; // 472 px plus extra
};

// The grid's top edge at 96 dots per inch (below the buttons and the filter row).
inline constexpr int DesignGridTop = 64;
inline constexpr int DesignButtonLeft = 8;

// One layout pass: the width arithmetic and the placement rules of the main window.
MainLayout computeMainLayout(const LayoutInput& input);

// Widths of the grid's columns at the given dots per inch, before the extra width is shared: the
// text columns shrink by 1 - (w - 1) / 2.5, the rating and own-rating columns are 107 w, the
// watched column (32 or 102) w, the added column 61 (2 (w - 1) + 1); w = dpi / 96.
int scaledColumnWidth(const LayoutColumns& columns, int col, double dpi);

} // namespace vidorka
