/*
 * Declares runPlay, the entry point of the play command.
 */
#pragma once

#include <QStringList>

namespace vidorka::cli {

int runPlay(const QStringList& arguments);

} // namespace vidorka::cli
