#include "app/cli/CliPortable.h"

#include "app/cli/CliCommon.h"

namespace vidorka::cli {

int runPortable(const QStringList&)
{
    return fail(ExitUsage, QStringLiteral("portable: not built yet"));
}

} // namespace vidorka::cli
