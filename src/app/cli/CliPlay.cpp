/*
 * Implements play. It checks the row and optional file index against the loaded list, then asks
 * planPlay what opening that film would do with the desktop's handlers. It prints the plan as JSON
 * and starts the command detached only for an Open plan without --dry-run.
 */
#include "app/cli/CliPlay.h"

#include "adding/DesktopHandlers.h"
#include "adding/Playing.h"
#include "app/cli/CliCommon.h"
#include "core/FilmList.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// Maps each plan action to its JSON name. AskAttach, like any value the switch does not list,
// reaches the final return and gives "askAttach".
const char* actionName(PlayAction action)
{
    switch (action) {
    case PlayAction::Open:
        return "open";
    case PlayAction::AskMissing:
        return "askMissing";
    case PlayAction::NoPlayer:
        return "noPlayer";
    case PlayAction::AskAttach:
        break;
    }
    return "askAttach";
}

} // namespace

int runPlay(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli play FILE.xls --row N [--index K] [--dry-run]"));
    line.addValueOption(QStringLiteral("row"));
    line.addValueOption(QStringLiteral("index"));
    line.addFlag(QStringLiteral("dry-run"));
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();
    bool rowOk = false;
    // indexOk starts true, so a missing --index counts as valid and means index 0.
    bool indexOk = true;
    const int row = line.value(QStringLiteral("row")).toInt(&rowOk);
    const int index =
        line.isSet(QStringLiteral("index")) ? line.value(QStringLiteral("index")).toInt(&indexOk) : 0;
    // A negative --index is refused here; a negative --row is refused after the list is loaded, by
    // the range check.
    if (!rowOk || !indexOk || index < 0)
        return line.usageError(QStringLiteral("--row and --index take numbers"));
    int exitCode = ExitOk;
    const QString path = QDir::cleanPath(QFileInfo(line.positional().constFirst()).absoluteFilePath());
    std::optional<LoadedList> list = openList(path, ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    // --row is 1-based: with 4 films, rows 1..4 name films[0]..films[3], and --row 5 is a usage
    // error.
    if (row < 1 || row > int(list->films.size()))
        return line.usageError(QStringLiteral("--row %1 names no film").arg(row));
    const FilmRecord& film = list->films[std::size_t(row - 1)];
    // Index 0 is left to planPlay. A positive index must give a non-empty Aktualni_soubor result
    // for the film's Files column.
    if (index > 0 && Aktualni_soubor(film[Col::Files], index).isEmpty())
        return line.usageError(QStringLiteral("--index %1 names no file of the film").arg(index));

    const DesktopHandlers handlers;
    const PlayPlan plan = planPlay(film, index, handlers);
    Json out = Json::object();
    out["action"] = actionName(plan.action);
    out["path"] = plan.path.toStdString();
    out["program"] = plan.command.program.toStdString();
    Json args = Json::array();
    for (const QString& a : plan.command.arguments)
        args.push_back(a.toStdString());
    out["arguments"] = std::move(args);
    // The plan is printed before anything is launched, so it is on standard output even when
    // starting the program fails.
    printJson(out);
    if (plan.action == PlayAction::Open && !line.isSet(QStringLiteral("dry-run"))) {
        DetachedLauncher launcher;
        // A failed start gives ExitFailure, although the JSON has already been printed.
        if (!launcher.start(plan.command))
            return fail(ExitFailure, QStringLiteral("cannot start ") + plan.command.program);
    }
    return ExitOk;
}

} // namespace vidorka::cli
