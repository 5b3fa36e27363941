#pragma once

#include "app/cli/CliCommon.h"

#include <QStringList>

namespace vidorka::cli {

// "settings show [--data-dir DIR]" and "settings set KEY VALUE [--data-dir DIR]".
// arguments are those after the subcommand's name.
int runSettings(const QStringList& arguments);

} // namespace vidorka::cli
