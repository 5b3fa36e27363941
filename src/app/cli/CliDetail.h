#pragma once

#include <QStringList>

namespace vidorka::cli {

// "detail FILE.xls --row N [--width W] [--sidebar] [--data-dir DIR]": what the detail panel shows
// for the film in row N of the grid as the list opens.
int runDetail(const QStringList& arguments);

} // namespace vidorka::cli
