#pragma once

#include <QStringList>

namespace vidorka::cli {

// Exit codes shared by the subcommands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // a file could not be read or written
inline constexpr int ExitUsage = 2;   // bad arguments, unknown keys, ill-typed values

// "settings show [--data-dir DIR]" and "settings set KEY VALUE [--data-dir DIR]".
// arguments are those after the subcommand's name.
int runSettings(const QStringList& arguments);

} // namespace vidorka::cli
