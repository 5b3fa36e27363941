#pragma once

#include <QStringList>

namespace vidorka::cli {

int runFiles(const QStringList& arguments);

} // namespace vidorka::cli
