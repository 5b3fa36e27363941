#include "app/cli/CliCommon.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

int fail(int code, const QString& message)
{
    std::fputs(qUtf8Printable(QStringLiteral("vidorka-cli: ") + message + u'\n'), stderr);
    return code;
}

void printJson(const nlohmann::ordered_json& json)
{
    const std::string text = json.dump(2) + '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::optional<LoadedList> openList(const QString& path, int failureCode, int* exitCode)
{
    QString error;
    std::optional<LoadedList> list = readListFile(path, &error);
    if (!list)
        *exitCode = fail(failureCode, path + QStringLiteral(": ") + error.simplified());
    return list;
}

} // namespace vidorka::cli
