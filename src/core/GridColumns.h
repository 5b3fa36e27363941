#pragma once

namespace vidorka {

struct Settings;

// Which columns the grid shows, as the settings decide; data columns are never shown.
bool isColumnShown(const Settings& settings, int col);
// Width of a column at 96 dots per inch before the layout shares out the extra width.
int initialColumnWidth(const Settings& settings, int col);

} // namespace vidorka
