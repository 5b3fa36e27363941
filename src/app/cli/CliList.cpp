/*
 * Handles the list subcommand. show loads a file and prints its films, the columns found and the
 * modified value as JSON. convert loads one file and writes its films to another through
 * writeListFile.
 */
#include "app/cli/CliList.h"

#include "app/cli/CliCommon.h"
#include "core/ListIo.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

int show(const QString& path)
{
    int exitCode = ExitOk;
    // Here an input that cannot be opened is reported with ExitUsage, while the other commands
    // pass ExitFailure.
    const std::optional<LoadedList> list = openList(path, ExitUsage, &exitCode);
    if (!list)
        return exitCode;
    nlohmann::ordered_json films = nlohmann::ordered_json::array();
    for (const FilmRecord& film : list->films)
        films.push_back(filmJson(film));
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
    // simplified() collapses whitespace and newlines, so the error prints as one line.
    if (!writeListFile(out, list->films, &error))
        return fail(ExitFailure, out + QStringLiteral(": ") + error.simplified());
    return ExitOk;
}

} // namespace

int runList(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli list show FILE.xls | list convert IN.xls OUT.xls"));
    if (!line.parse(arguments))
        return line.usageError();
    const QStringList& words = line.positional();
    // Only these exact word counts are accepted; any other shape, such as "show" with two files,
    // gets the usage error.
    if (words.size() == 2 && words[0] == u"show")
        return show(words[1]);
    if (words.size() == 3 && words[0] == u"convert")
        return convert(words[1], words[2]);
    return line.usageError();
}

} // namespace vidorka::cli
