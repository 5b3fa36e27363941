#pragma once

#include <QStringList>

namespace vidorka::cli {

// "grid FILE.xls [--rows A-B] [--both-ratings] [--rating-db csfd|imdb] [--watched-dates]
// [--today YYYYMMDD]": the shown columns' captions and, per shown row, the texts and tooltips of
// its cells as the grid presents them.
int runGrid(const QStringList& arguments);
// "countries FILE.xls": the names the country picker lists.
int runCountries(const QStringList& arguments);

} // namespace vidorka::cli
