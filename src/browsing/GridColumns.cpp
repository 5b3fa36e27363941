/*
 * Turns the settings into the grid's column layout. isColumnShown decides each column's
 * visibility, and shownColumns runs column numbers 0 to ColumnCount - 1 through it to build the
 * left-to-right list. initialColumnWidth gives the starting widths, and gridOptions copies the few
 * flags that cell texts and tooltips read.
 */
#include "browsing/GridColumns.h"

#include "core/FilmColumns.h"
#include "core/Settings.h"

namespace vidorka {

bool isColumnShown(const Settings& s, int col)
{
    // Six columns are shown in every case. Each rating column is shown when both ratings are on or
    // when hodnoceni names that column. Any column not listed is hidden.
    switch (col) {
    case Col::Title:
    case Col::Genres:
    case Col::Director:
    case Col::Country:
    case Col::Year:
    case Col::Length:
        return true;
    case Col::OriginalTitle:
        return s.originalni_nazev;
    case Col::CsfdRating:
        return s.obe_hodnoceni || s.hodnoceni == Col::CsfdRating;
    case Col::ImdbRating:
        return s.obe_hodnoceni || s.hodnoceni == Col::ImdbRating;
    case Col::UserRating:
        return s.moje_hodnoceni;
    case Col::Watched:
        return s.zhlednuto;
    case Col::AddedDate:
        return s.sloupec_pridano;
    case Col::Custom1:
        return s.vlastni1;
    case Col::Custom2:
        return s.vlastni2;
    case Col::Custom3:
        return s.vlastni3;
    case Col::Note:
        return s.poznamka;
    default:
        return false;
    }
}

int initialColumnWidth(const Settings& s, int col)
{
    switch (col) {
    case Col::Title:
    case Col::OriginalTitle:
        return 220;
    case Col::Genres:
    case Col::Director:
        return 160;
    case Col::Country:
        return 167;
    case Col::Year:
        return 50;
    case Col::Length:
        return 60;
    case Col::CsfdRating:
    case Col::ImdbRating:
    case Col::UserRating:
        return 107;
    case Col::Watched:
        // 102 px fits the date text. Without dates the cell shows no text, so the column stays 32
        // px wide.
        return s.zhlednuto_s_datem ? 102 : 32;
    case Col::AddedDate:
        return 61;
    case Col::Custom1:
    case Col::Custom2:
        return 100;
    case Col::Custom3:
    case Col::Note:
        return 64;
    default:
        return 0;
    }
}

std::vector<int> shownColumns(const Settings& s)
{
    std::vector<int> columns;
    for (int col = 0; col < ColumnCount; ++col) {
        if (isColumnShown(s, col))
            columns.push_back(col);
    }
    return columns;
}

GridOptions gridOptions(const Settings& s)
{
    GridOptions options;
    options.bothRatings = s.obe_hodnoceni;
    // Any hodnoceni value other than the IMDb column falls back to ČSFD, so ratingColumn always
    // names one of the two rating columns.
    options.ratingColumn = s.hodnoceni == Col::ImdbRating ? Col::ImdbRating : Col::CsfdRating;
    options.watchedWithDates = s.zhlednuto_s_datem;
    return options;
}

} // namespace vidorka
