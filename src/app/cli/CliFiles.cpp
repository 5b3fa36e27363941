#include "app/cli/CliFiles.h"

#include "app/cli/CliCommon.h"

namespace vidorka::cli {

int runFiles(const QStringList&)
{
    return fail(ExitUsage, QStringLiteral("files check|relocate: not built yet"));
}

} // namespace vidorka::cli
