#pragma once

#include <QStringList>

namespace vidorka::cli {

// vidorka-cli list show FILE.xls | list convert IN.xls OUT.xls
int runList(const QStringList& arguments);

} // namespace vidorka::cli
