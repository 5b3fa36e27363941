#pragma once

#include <QString>
#include <optional>

namespace vidorka {

namespace csfd {
struct AddRow;
struct SearchResult;
} // namespace csfd

// A colour of the add table as red, green and blue, 0..255.
struct TableRgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const TableRgb&) const = default;
};
// A cell or text colour; nothing is the normal one.
using CellColour = std::optional<TableRgb>;

inline constexpr TableRgb LimeGreen{0, 255, 0};
inline constexpr TableRgb DarkGreen{0, 128, 0};
inline constexpr TableRgb MarkColour{255, 127, 127};
inline constexpr TableRgb SelectionRed{255, 0, 0};

// How well the row's chosen result matches its search text, 0..1: the better of the result's
// title and other name, each followed by the year when the search text holds it.
double matchFactor(const csfd::AddRow& row);
// The match colour of a factor: lime at 1, none at 0, otherwise the deeper the green the better.
CellColour matchColour(double f);
// The selection text colour of an unmarked row with that factor.
CellColour matchTextColour(double f);
// The selection text colour read back from a row's first-column colour.
CellColour selectionTextColour(bool marked, const CellColour& firstColumn);

// "Nalezený film" after assigning a result: the other name when the title shares less than half
// with the search text, followed by " (info)".
QString assignedMatch(const csfd::SearchResult& r, const QString& searchText);
// The name the result panel shows for a result (also a copied row's match): the other name when it
// shares at least half with the search text.
QString panelName(const csfd::SearchResult& r, const QString& searchText);
QString withInfo(const QString& name, const QString& info);

} // namespace vidorka
