#pragma once

#include <QStringList>

namespace vidorka::cli {

// "csfd update IN.xls OUT.xls [--rows 2,5] [--offline] [--data-dir DIR]" and
// "csfd add-addresses IN.xls OUT.xls --text TEXT [--offline] [--data-dir DIR]": a loading run with
// nobody at the keyboard. arguments start with the word after "csfd".
int runLoading(const QStringList& arguments);

} // namespace vidorka::cli
