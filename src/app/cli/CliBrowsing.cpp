/*
 * Implements the filter, sort and stats commands over one list file, printing JSON. filter and
 * stats share parseAndOpen: it declares the filter options, checks that exactly one file is named,
 * reads the filter choice and opens the list. Both then work on the row numbers filteredRows
 * gives, which count from 1. sort reads its own column option, rejects columns the grid does not
 * sort, and prints the sorted order shifted to count from 1, like those row numbers. stats
 * combines the statistics of the shown rows with actor counts computed separately.
 */
#include "app/cli/CliBrowsing.h"

#include "app/cli/CliCommon.h"
#include "app/cli/CliFilterOptions.h"
#include "browsing/FilterCondition.h"
#include "browsing/Sorting.h"
#include "browsing/Statistics.h"
#include "core/Clock.h"
#include "core/ListIo.h"
#include "core/Settings.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// "12" gives 12; "x" or an empty string gives nullopt.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

struct Invocation
{
    QString path;
    FilterChoice filter;
};

std::vector<int> shown(const std::vector<FilmRecord>& films, const Invocation& inv)
{
    return filteredRows(films, inv.filter);
}

// Each entry becomes a two-element array: name, then count.
Json table(const FrequencyTable& rows)
{
    Json out = Json::array();
    for (const auto& [name, count] : rows)
        out.push_back(Json::array({name.toStdString(), count}));
    return out;
}

// The filter options and the list they apply to, shared by filter and stats.
std::optional<LoadedList> parseAndOpen(const QStringList& arguments, QStringView command, Invocation& inv,
                                       int* exitCode)
{
    CommandLine line(QStringLiteral("vidorka-cli ") + command.toString() + QStringLiteral(" FILE.xls ") +
                     filterOptionsUsage());
    addFilterOptions(line);
    if (!line.parse(arguments)) {
        *exitCode = line.usageError();
        return std::nullopt;
    }
    std::optional<QString> error;
    // Extra arguments are checked first, then the missing file. The filter options are read only
    // when exactly one file was named.
    if (line.positional().size() > 1)
        error = QStringLiteral("unexpected argument: ") + line.positional()[1];
    else if (line.positional().isEmpty())
        error = QStringLiteral("missing FILE.xls");
    else
        error = readFilterOptions(line, inv.filter);
    if (error) {
        *exitCode = line.usageError(*error);
        return std::nullopt;
    }
    inv.path = line.positional().constFirst();
    // The path is used as given; openList reports a read error itself.
    return openList(inv.path, ExitFailure, exitCode);
}

} // namespace

int runFilter(const QStringList& arguments)
{
    Invocation inv;
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = parseAndOpen(arguments, u"filter", inv, &exitCode);
    if (!list)
        return exitCode;
    Json out = Json::object();
    out["shown"] = shown(list->films, inv);
    printJson(out);
    return ExitOk;
}

int runSort(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli sort FILE.xls --column N [--descending]"));
    line.addValueOption(QStringLiteral("column"));
    line.addFlag(QStringLiteral("descending"));
    if (!line.parse(arguments))
        return line.usageError();
    if (line.positional().size() > 1)
        return line.usageError(QStringLiteral("unexpected argument: ") + line.positional()[1]);
    if (line.positional().isEmpty() || !line.isSet(QStringLiteral("column")))
        return line.usageError(QStringLiteral("missing FILE.xls or --column"));
    const QString columnText = line.value(QStringLiteral("column"));
    const std::optional<int> column = number(columnText);
    // The column must lie in 0..ColumnCount-1 and be one the grid sorts: "-1", "abc" and
    // unsortable columns all give a usage error.
    if (!column || *column < 0 || *column >= ColumnCount || sortStyle(*column) == SortStyle::None)
        return line.usageError(QStringLiteral("not a column the grid sorts: ") + columnText);
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    std::vector<int> order = sortOrder(list->films, *column, line.isSet(QStringLiteral("descending")));
    // sortOrder gives indexes from 0; adding 1 makes them match the row numbers that filter
    // prints.
    for (int& row : order)
        ++row;
    Json out = Json::object();
    out["order"] = order;
    printJson(out);
    return ExitOk;
}

int runStats(const QStringList& arguments)
{
    Invocation inv;
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = parseAndOpen(arguments, u"stats", inv, &exitCode);
    if (!list)
        return exitCode;
    std::vector<const FilmRecord*> rows;
    std::vector<QString> actorCells;
    for (int row : shown(list->films, inv)) {
        // The shown rows count from 1, hence row - 1. The pointers stay valid because list is
        // never changed after this point.
        rows.push_back(&list->films[std::size_t(row - 1)]);
        actorCells.push_back(rows.back()->cells[Col::Actors]);
    }
    Statistics stats = computeStatistics(rows, inv.filter.state.hd, inv.filter.state.series);
    const FrequencyTable actors = countActors(actorCells);
    // The summary's actor line gets the number of entries in the actor table.
    completeActorLine(stats.summary, int(actors.size()));

    Json summary = Json::array();
    for (const QString& line : stats.summary)
        summary.push_back(line.toStdString());
    Json out = Json::object();
    out["summary"] = std::move(summary);
    out["genres"] = table(stats.genres);
    out["countries"] = table(stats.countries);
    out["years"] = table(stats.years);
    out["directors"] = table(stats.directors);
    out["actors"] = table(actors);
    printJson(out);
    return ExitOk;
}

} // namespace vidorka::cli
