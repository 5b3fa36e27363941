#include "app/cli/CliLauncher.h"

#include "app/cli/CliCommon.h"

namespace vidorka::cli {

int runLauncher(const QStringList&)
{
    return fail(ExitUsage, QStringLiteral("launcher: not built yet"));
}

} // namespace vidorka::cli
