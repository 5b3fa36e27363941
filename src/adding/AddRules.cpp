/*
 * Scores how well a row's chosen search result matches its search text, and turns that score into
 * green cell and selection-text colours. It also picks which of a result's two names to show.
 * matchColour and matchTextColour turn a score into colours, and selectionTextColour reads a cell
 * colour back into a text colour.
 */
#include "adding/AddRules.h"

#include "adding/Titles.h"
#include "csfd/Search.h"

#include <algorithm>
#include <cmath>

namespace vidorka {

double matchFactor(const csfd::AddRow& row)
{
    const csfd::SearchResult& r = row.chosenResult();
    const QString& s = row.query;
    // The year is appended only when the search text already contains r.info, so a text without
    // the year is not penalised for it.
    const QString year = !r.info.isEmpty() && s.contains(r.info) ? u' ' + r.info : QString();
    return std::max(Shoda(r.title + year, s), Shoda(r.otherName + year, s));
}

namespace {

// Halves go to the even neighbour (std::nearbyint under the default rounding mode); qRound would
// push them up.
int nearestEven(double x)
{
    return int(std::nearbyint(x));
}

} // namespace

CellColour matchColour(double f)
{
    if (f >= 1)
        return LimeGreen;
    if (f <= 0)
        return std::nullopt;
    // Example: f = 0.5 gives 0.25 * 128 = 32, so the cell is {223, 255, 223}; squaring keeps weak
    // matches pale.
    const int t = nearestEven(f * f * 128);
    return TableRgb{255 - t, 255, 255 - t};
}

CellColour matchTextColour(double f)
{
    if (f >= 1)
        return DarkGreen;
    if (f <= 0)
        return std::nullopt;
    // Example: f = 0.5 gives 31.75, which rounds to {0, 32, 0}.
    return TableRgb{0, nearestEven(f * f * 127), 0};
}

CellColour selectionTextColour(bool marked, const CellColour& firstColumn)
{
    if (marked)
        return SelectionRed;
    if (!firstColumn)
        return std::nullopt;
    if (*firstColumn == LimeGreen)
        return DarkGreen;
    // The green is recovered from the cell's red: a red of 223 gives {0, 32, 0}.
    return TableRgb{0, 255 - firstColumn->red, 0};
}

QString withInfo(const QString& name, const QString& info)
{
    return info.isEmpty() ? name : name + QStringLiteral(" (") + info + u')';
}

QString assignedMatch(const csfd::SearchResult& r, const QString& searchText)
{
    const bool other = !r.otherName.isEmpty() && Shoda(r.title, searchText) < 0.5;
    return withInfo(other ? r.otherName : r.title, r.info);
}

QString panelName(const csfd::SearchResult& r, const QString& searchText)
{
    return !r.otherName.isEmpty() && Shoda(r.otherName, searchText) >= 0.5 ? r.otherName : r.title;
}

} // namespace vidorka
