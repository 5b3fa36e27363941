#pragma once

#include <QStringList>

namespace vidorka::cli {

// "csfd search --title TEXT [--page FILE]",
// "csfd film (--url ADDRESS | --page FILE) [--update] [--offline] [--data-dir DIR]" and
// "csfd names (--url ADDRESS | --page FILE) [--title T] [--original T] [--column 0|1]".
// arguments are those after the subcommand's name.
int runCsfd(const QStringList& arguments);

} // namespace vidorka::cli
