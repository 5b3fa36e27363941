/*
 * Declares the launcher subcommand's entry, which takes its argument list.
 */
#pragma once

#include <QStringList>

namespace vidorka::cli {

int runLauncher(const QStringList& arguments);

} // namespace vidorka::cli
