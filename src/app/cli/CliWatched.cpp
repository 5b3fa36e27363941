#include "app/cli/CliWatched.h"

#include "app/cli/CliCommon.h"

namespace vidorka::cli {

int runWatched(const QStringList&)
{
    return fail(ExitUsage, QStringLiteral("watched: not built yet"));
}

} // namespace vidorka::cli
