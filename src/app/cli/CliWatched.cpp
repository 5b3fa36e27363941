/*
 * Implements the `watched` subcommand, which shows, edits or searches the folders watched for
 * films of one list file. It binds the companion lists to the data directory and the absolute list
 * path, reads every companion file, and builds an `IgnoreList` and a `FilmList` from them.
 * `search` loads the films, scans the watched folders and prints the finds. The other actions
 * change the watched or ignored folders through `WatchedFolders`. When the film list reports a
 * change, the companions are saved and checked by reading them back; both lists are then printed
 * as JSON.
 */
#include "app/cli/CliWatched.h"

#include "adding/IgnoreList.h"
#include "adding/WatchedFolders.h"
#include "app/cli/CliCommon.h"
#include "core/Clock.h"
#include "core/CompanionLists.h"
#include "core/FilmList.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

const QString Usage = QStringLiteral(
    "vidorka-cli watched show|add|remove|ignore|unignore FILE.xls [PATH] [--data-dir DIR] | watched search "
    "FILE.xls [--data-dir DIR]");

QString absolute(const QString& path)
{
    // Relative paths resolve against the current directory, and `cleanPath` removes "." and ".."
    // segments and doubled separators, so "a/../b" becomes the current directory plus "/b".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

Json texts(const QStringList& list)
{
    // Built as an explicit array, so an empty list prints [] rather than null.
    Json array = Json::array();
    for (const QString& s : list)
        array.push_back(s.toStdString());
    return array;
}

// The entry a removal names: the path as given when the list holds it so, else made absolute.
QString entryNamed(const QStringList& entries, const QString& given)
{
    return entries.contains(given) ? given : absolute(given);
}

} // namespace

int runWatched(const QStringList& arguments)
{
    CommandLine line(Usage);
    line.addDataDirOption();
    if (!line.parse(arguments))
        return line.usageError();
    const QStringList& words = line.positional();
    const QString action = words.value(0);
    const bool withPath =
        action == u"add" || action == u"remove" || action == u"ignore" || action == u"unignore";
    const bool withoutPath = action == u"show" || action == u"search";
    // `show` and `search` take only FILE.xls, making two words; the four editing actions also need
    // PATH, making three. Any other action or count is a usage error.
    if ((!withPath && !withoutPath) || words.size() != (withPath ? 3 : 2))
        return line.usageError();
    const QString listPath = absolute(words[1]);

    UnattendedPrompter prompter;
    CompanionLists companions;
    companions.bindTo(line.dataDir(), listPath);
    // Every companion file is read before any action, so one unreadable file ends with a failure
    // before anything changes.
    for (Companion which : AllCompanions) {
        QStringList entries;
        if (!CompanionLists::readFile(companions.path(which), entries))
            return fail(ExitFailure, QStringLiteral("cannot read ") + companions.path(which));
        companions.list(which) = entries;
    }
    IgnoreList ignore(companions.list(Companion::Ignored));
    FilmList films(Clock::system());

    if (action == u"search") {
        int exitCode = ExitOk;
        // When opening fails, `openList` sets `exitCode`, which is returned unchanged.
        std::optional<LoadedList> list = openList(listPath, ExitFailure, &exitCode);
        if (!list)
            return exitCode;
        films.setFilms(std::move(list->films));
        ScanOutcome outcome;
        // `outcome` collects folders that could not be read, while finds from the readable ones
        // are still returned.
        const std::vector<WatchedFind> finds =
            searchWatchedFolders(companions.list(Companion::WatchedFolders), films.films(), ignore, &outcome);
        Json array = Json::array();
        for (const WatchedFind& f : finds) {
            Json find = Json::object();
            find["name"] = f.name.toStdString();
            find["extension"] = f.extension.toStdString();
            find["location"] = f.location.toStdString();
            array.push_back(std::move(find));
        }
        Json out = Json::object();
        out["finds"] = std::move(array);
        // On an incomplete scan the finds are still printed, with `unreadFolders` added, and the
        // failure message names the first unread folder.
        if (!outcome.complete()) {
            out["unreadFolders"] = texts(outcome.unreadFolders);
            printJson(out);
            return fail(ExitFailure,
                        QStringLiteral("cannot read the folder ") + outcome.unreadFolders.constFirst());
        }
        printJson(out);
        return ExitOk;
    }

    WatchedFolders folders(companions.list(Companion::WatchedFolders), ignore, films);
    const QString path = words.value(2);
    // Added and ignored paths are stored absolute, while a removal looks the entry up through
    // `entryNamed`, so an entry stored relative can still be named as stored.
    if (action == u"add")
        folders.Sledovat(absolute(path));
    else if (action == u"remove")
        folders.Nesledovat(entryNamed(folders.watched(), path));
    else if (action == u"ignore")
        folders.Ignorovat(absolute(path));
    else if (action == u"unignore")
        folders.Neignorovat(entryNamed(folders.ignored(), path));

    // Nothing is written unless the film list reports a change.
    if (films.listModified()) {
        companions.save(prompter);
        // save() reports a failure only through its questions: read the files back.
        for (Companion which : AllCompanions) {
            QStringList written;
            // A file that is unreadable or differs from the in-memory list counts as a write
            // failure, and the first such file is named.
            if (!CompanionLists::readFile(companions.path(which), written) ||
                written != companions.list(which))
                return fail(ExitFailure, QStringLiteral("cannot write ") + companions.path(which));
        }
    }
    Json out = Json::object();
    // The printed lists are those after the action, whether or not anything was saved.
    out["watched"] = texts(folders.watched());
    out["ignored"] = texts(folders.ignored());
    printJson(out);
    return ExitOk;
}

} // namespace vidorka::cli
