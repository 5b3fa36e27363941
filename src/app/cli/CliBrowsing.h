#pragma once

#include <QStringList>

namespace vidorka::cli {

// "filter FILE.xls [filter options]": the rows the filters show.
int runFilter(const QStringList& arguments);
// "sort FILE.xls --column N [--descending]": the rows in the new order.
int runSort(const QStringList& arguments);
// "stats FILE.xls [filter options]": the statistics of the shown rows.
int runStats(const QStringList& arguments);

} // namespace vidorka::cli
