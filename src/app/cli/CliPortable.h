/*
 * Declares runPortable, the entry point of the portable command.
 */
#pragma once

#include <QStringList>

namespace vidorka::cli {

int runPortable(const QStringList& arguments);

} // namespace vidorka::cli
