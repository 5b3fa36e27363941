#pragma once

#include "browsing/GridRules.h"

#include <vector>

namespace vidorka {

struct Settings;

// Which columns the grid shows, as the settings decide; data columns are never shown.
bool isColumnShown(const Settings& settings, int col);
// The shown columns in the grid's order (left to right).
std::vector<int> shownColumns(const Settings& settings);
// Width of a column at 96 dots per inch before the layout shares out the extra width.
int initialColumnWidth(const Settings& settings, int col);
// What the cell texts and tooltips need from the settings.
GridOptions gridOptions(const Settings& settings);

} // namespace vidorka
