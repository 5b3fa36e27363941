#pragma once

#include <QStringList>

namespace vidorka::cli {

// "csfd search --title TEXT [--page FILE]" and
// "csfd film (--url ADDRESS | --page FILE) [--update] [--offline] [--data-dir DIR]".
// arguments are those after the subcommand's name.
int runCsfd(const QStringList& arguments);

} // namespace vidorka::cli
