#include "app/cli/CliPlay.h"

#include "app/cli/CliCommon.h"

namespace vidorka::cli {

int runPlay(const QStringList&)
{
    return fail(ExitUsage, QStringLiteral("play: not built yet"));
}

} // namespace vidorka::cli
