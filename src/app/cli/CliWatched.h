/*
 * Declares runWatched, the entry point for the watched subcommand.
 */
#pragma once

#include <QStringList>

namespace vidorka::cli {

int runWatched(const QStringList& arguments);

} // namespace vidorka::cli
