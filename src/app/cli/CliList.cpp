#include "app/cli/CliList.h"

#include "app/cli/CliSettings.h"
#include "core/ListIo.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

int usage()
{
    return fail(ExitUsage,
                QStringLiteral("usage: vidorka-cli list show FILE.xls | list convert IN.xls OUT.xls"));
}

int show(const QString& path)
{
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = openList(path, ExitUsage, &exitCode);
    if (!list)
        return exitCode;
    nlohmann::ordered_json films = nlohmann::ordered_json::array();
    for (const FilmRecord& film : list->films) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (int col = 0; col < ColumnCount; ++col)
            object[FieldNames[std::size_t(col)].toString().toStdString()] = film[col].toStdString();
        films.push_back(std::move(object));
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["columnsFound"] = list->columnsFound;
    out["modified"] = list->modified;
    out["films"] = std::move(films);
    printJson(out);
    return ExitOk;
}

int convert(const QString& in, const QString& out)
{
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = openList(in, ExitUsage, &exitCode);
    if (!list)
        return exitCode;
    QString error;
    if (!writeListFile(out, list->films, &error))
        return fail(ExitFailure, out + QStringLiteral(": ") + error.simplified());
    return ExitOk;
}

} // namespace

int runList(const QStringList& arguments)
{
    if (arguments.size() == 2 && arguments[0] == u"show")
        return show(arguments[1]);
    if (arguments.size() == 3 && arguments[0] == u"convert")
        return convert(arguments[1], arguments[2]);
    return usage();
}

} // namespace vidorka::cli
