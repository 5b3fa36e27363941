#pragma once

#include <QStringList>

namespace vidorka::cli {

// "update check [--running VERSION] [--declined VERSION] [--data-dir DIR]" and
// "update download --out DIR --public-key FILE [--data-dir DIR]".
// arguments are those after the subcommand's name.
int runUpdate(const QStringList& arguments);

} // namespace vidorka::cli
