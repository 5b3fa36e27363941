/*
 * Implements the add, scan, scan-watched, title and entries commands. Each takes the words after
 * the command name and returns an exit code, with JSON on stdout and messages on stderr. scan and
 * scan-watched parse through Invocation, read an optional list and ignore paths with loadContext,
 * then print their finds through printScan. add drives the real add dialog and its loading run. An
 * UnattendedAddHost stands in for the main window, and a local event loop waits for each run to
 * end; then the --choose picks are applied, the rows are reported, every row is added and the list
 * is written to --out. title and entries call the title and file-entry rules directly.
 */
#include "app/cli/CliAdding.h"

#include "adding/AddDialog.h"
#include "adding/AddDialogRun.h"
#include "adding/AddRules.h"
#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/Scans.h"
#include "adding/Titles.h"
#include "adding/VideoPaths.h"
#include "app/FilmRules.h"
#include "app/cli/CliCommon.h"
#include "core/Clock.h"
#include "core/CompanionLists.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/UiDispatcher.h"
#include "csfd/LoadingRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// Prints the JSON and returns ExitOk, so a command can end with "return print(out)".
int print(const Json& json)
{
    printJson(json);
    return ExitOk;
}

// nlohmann::json strings hold UTF-8, which toStdString gives.
std::string text(const QString& s)
{
    return s.toStdString();
}

// Options with a value, flags without one, and the rest in order.
struct Invocation
{
    // The words that are neither options nor option values, in order, with dash-led words restored
    // by CommandLine.
    QStringList positional;
    QStringList mask, ext, list, ignore; // values given, in order
    bool byFolderName = false;
    bool series = false;
    bool smallestFirst = false;
    // False when CommandLine rejected the words; every other field then keeps its default.
    bool valid = true;
};

// Declares only the options in allowed, so any other option fails the parse. Of the four value
// options only --ignore may be repeated; CommandLine rejects any other option given twice. For
// example, allowed {"--list", "--ignore"} declares two value options and no flags.
Invocation parse(const QStringList& arguments, const QStringList& allowed)
{
    static const QStringList valueOptions = {QStringLiteral("--mask"), QStringLiteral("--ext"),
                                             QStringLiteral("--list"), QStringLiteral("--ignore")};
    // The usage is left empty because callers print their own usage text through fail and never
    // call usageError.
    CommandLine line(QString{});
    for (const QString& option : allowed) {
        // Drops the leading "--": "--by-folder-name" is declared as "by-folder-name".
        const QString name = option.mid(2);
        if (valueOptions.contains(option))
            line.addValueOption(name, name == u"ignore");
        else
            line.addFlag(name);
    }
    Invocation inv;
    inv.valid = line.parse(arguments);
    if (!inv.valid)
        return inv;
    // Only the options the command declared may be asked for.
    const auto declared = [&](const QString& name) {
        return allowed.contains(QStringLiteral("--") + name);
    };
    // Undeclared names give an empty list or false, so the same fixed set of reads below serves
    // every command whatever it declared.
    const auto values = [&](const QString& name) {
        return declared(name) ? line.values(name) : QStringList();
    };
    const auto isSet = [&](const QString& name) {
        return declared(name) && line.isSet(name);
    };
    inv.positional = line.positional();
    // Keeps every value given; callers take value(0), which is an empty string when the option is
    // absent.
    inv.mask = values(QStringLiteral("mask"));
    inv.ext = values(QStringLiteral("ext"));
    inv.list = values(QStringLiteral("list"));
    inv.ignore = values(QStringLiteral("ignore"));
    inv.byFolderName = isSet(QStringLiteral("by-folder-name"));
    inv.series = isSet(QStringLiteral("series"));
    inv.smallestFirst = isSet(QStringLiteral("smallest-first"));
    return inv;
}

// Paths as the program's dialogs give them: absolute, without "." and ".." parts.
QString absolute(const QString& path)
{
    // A relative path is resolved against the current working directory, then cleaned:
    // "/data/films/../x" becomes "/data/x".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The films of --list and the ignore list of --ignore. Returns false when the list cannot be read.
bool loadContext(const Invocation& inv, std::vector<FilmRecord>& films, IgnoreList& ignore, int* exitCode)
{
    // The ignore paths are added before the list is read, so they stay in the list even when
    // reading fails; they are made absolute like the scanned folder.
    for (const QString& path : inv.ignore)
        ignore.add(absolute(path));
    // Without --list, films is left as the caller passed it and the context still counts as
    // loaded.
    if (inv.list.isEmpty())
        return true;
    QString error;
    // Only one --list can get past parse, since the option is not repeatable.
    std::optional<LoadedList> loaded = readListFile(inv.list.constFirst(), &error);
    if (!loaded) {
        *exitCode = fail(ExitFailure, inv.list.constFirst() + QStringLiteral(": ") + error.simplified());
        return false;
    }
    films = std::move(loaded->films);
    return true;
}

// ItemKind::File and any value outside the switch both end as "file".
const char* itemName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Dvd:
        return "dvd";
    case ItemKind::Bluray:
        return "bluray";
    case ItemKind::File:
        break;
    }
    return "file";
}

// The fields depend on the kind: new items carry their kind, path, size, title and file entry;
// listed and ignored files carry location and name, and listed files also their film. A kind
// outside the switch gives an empty object.
Json reportJson(const ScanReport::Report& r)
{
    Json json = Json::object();
    switch (r.kind) {
    case ScanReport::Kind::New:
        json["kind"] = "new";
        json["item"] = itemName(r.item.kind);
        json["path"] = text(r.item.path);
        json["size"] = r.item.size;
        json["title"] = text(r.item.title);
        json["entry"] = text(r.item.entry());
        break;
    case ScanReport::Kind::Listed:
        json["kind"] = "listed";
        json["location"] = text(r.location);
        json["name"] = text(r.name);
        json["film"] = text(r.film);
        break;
    case ScanReport::Kind::Ignored:
        json["kind"] = "ignored";
        json["location"] = text(r.location);
        json["name"] = text(r.name);
        break;
    }
    return json;
}

// A scan that could not read every folder prints what it found, adds the unread folders to the
// JSON, names them on stderr and fails: a script must not take the finds for the whole tree.
int printScan(Json out, const ScanOutcome& outcome)
{
    if (outcome.complete())
        return print(out);
    // Printed before the error, so stdout still carries the partial finds along with the unread
    // folders.
    Json unread = Json::array();
    for (const QString& folder : outcome.unreadFolders)
        unread.push_back(text(folder));
    out["unreadFolders"] = std::move(unread);
    printJson(out);
    // Counts the unread folders beyond the one named: with three unread, the message ends "and 2
    // more".
    const qsizetype more = outcome.unreadFolders.size() - 1;
    return fail(ExitFailure, QStringLiteral("scan incomplete: cannot read the folder ") +
                                 outcome.unreadFolders.constFirst() +
                                 (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString()));
}

// Given to CommandLine, which appends it to each usageError message.
const QString AddUsage =
    QStringLiteral("vidorka-cli add FOLDER --list IN.xls --out OUT.xls [--series] [--mask T] [--ext E] "
                   "[--by-folder-name] [--choose ROW:SLOT]... [--data-dir DIR] [--offline] [--no-wait]");

// The add dialog with nobody at the keyboard: no main window, no "Vynechané soubory"; its runs go
// to the loading run, whose film rules are the adding code's.
class UnattendedAddHost final : public AddDialogHost, public csfd::LoadingHost
{
public:
    // Holds references only, so films, settings and ignore must outlive the host. m_run stays null
    // until setRun, and the start methods dereference it, so setRun must come before the dialog
    // starts any search.
    UnattendedAddHost(const FilmList& films, const Settings& settings, IgnoreList& ignore)
        : m_films(films), m_settings(settings), m_ignore(ignore)
    {}
    void setRun(AddDialogRun* run) { m_run = run; }

    std::span<const FilmRecord> films() const override { return m_films.films(); }
    // No window exists, so enabling, showing and the skipped-files list do nothing.
    void setMainWindowEnabled(bool) override {}
    void showDialog() override {}
    void showSkippedFiles(SkippedFiles&) override {}
    bool startBatchSearch(csfd::SearchJob job, int waiting) override
    {
        return m_run->startBatchSearch(std::move(job), waiting);
    }
    bool startSingleSearch(csfd::SearchJob job) override { return m_run->startSingleSearch(std::move(job)); }
    bool startAdding(csfd::DialogLoadRequest request) override
    {
        return m_run->startAdding(std::move(request));
    }

    // File entries are added and ordered under the settings this command read, with
    // --by-folder-name already applied.
    void addFileToFilm(FilmList& films, int row, const QString& entry) override
    {
        Pridat_soubor(films, row, entry, m_settings);
    }
    void orderFilmFiles(FilmList& films, int row) override { Usporadat_soubory(films, row, m_settings); }
    // Edits the same IgnoreList the dialog was given, so an unignored path counts at once for the
    // dialog.
    void unignore(const QString& entry) override { m_ignore.remove(entryPath(entry)); }

private:
    const FilmList& m_films;
    const Settings& m_settings;
    IgnoreList& m_ignore;
    AddDialogRun* m_run = nullptr;
};

// Gives null for an unset colour, otherwise lower-case "#rrggbb" with two digits each: red 255,
// green 8, blue 0 gives "#ff0800".
Json colourJson(const CellColour& c)
{
    if (!c)
        return nullptr;
    return text(QStringLiteral("#%1%2%3")
                    .arg(c->red, 2, 16, QLatin1Char('0'))
                    .arg(c->green, 2, 16, QLatin1Char('0'))
                    .arg(c->blue, 2, 16, QLatin1Char('0')));
}

// "ROW:SLOT", both numbers.
std::optional<std::pair<int, int>> parseChoice(const QString& s)
{
    // "2:1" gives {2, 1}; "2", "2:1:0" and "a:1" give nullopt. "-1:0" parses here, and runAdd
    // rejects it later.
    const QStringList parts = s.split(u':');
    bool rowOk = false;
    bool slotOk = false;
    if (parts.size() != 2)
        return std::nullopt;
    const int row = parts[0].toInt(&rowOk);
    const int slot = parts[1].toInt(&slotOk);
    if (!rowOk || !slotOk)
        return std::nullopt;
    return std::pair{row, slot};
}

} // namespace

int runAdd(const QStringList& arguments)
{
    // --choose is the only option that may be repeated.
    CommandLine line(AddUsage);
    for (const char* option : {"list", "out", "mask", "ext"})
        line.addValueOption(QString::fromLatin1(option));
    line.addValueOption(QStringLiteral("choose"), true);
    for (const char* flag : {"series", "by-folder-name", "offline", "no-wait"})
        line.addFlag(QString::fromLatin1(flag));
    line.addDataDirOption();
    if (!line.parse(arguments))
        return line.usageError();
    if (line.positional().size() != 1)
        return line.usageError();
    if (!line.isSet(QStringLiteral("list")) || !line.isSet(QStringLiteral("out")))
        return line.usageError(QStringLiteral("--list and --out are required"));
    std::vector<std::pair<int, int>> choices;
    // Every --choose is checked before any file is read, so a malformed one stops the command
    // before any work.
    for (const QString& c : line.values(QStringLiteral("choose"))) {
        const std::optional<std::pair<int, int>> choice = parseChoice(c);
        if (!choice)
            return line.usageError(QStringLiteral("--choose takes ROW:SLOT, e.g. 2:1"));
        choices.push_back(*choice);
    }
    const QString folder = absolute(line.positional().constFirst());
    // A missing folder is a failure, not a usage error, and exits before the list is opened.
    if (!QFileInfo(folder).isDir())
        return fail(ExitFailure, QStringLiteral("no such folder: ") + folder);
    const QString in = absolute(line.value(QStringLiteral("list")));
    // --out stays as given, so a relative path is written relative to the working directory.
    const QString out = line.value(QStringLiteral("out"));

    int exitCode = ExitOk;
    // openList prints its own error and sets exitCode.
    std::optional<LoadedList> list = openList(in, ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    const QString dataDir = line.dataDir();
    Settings settings;
    MemorySecretStore secrets;
    const QString settingsPath = dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    // A settings file that does not exist leaves the defaults; only one that exists but cannot be
    // read stops the command.
    if (!SettingsFile::read(settingsPath, settings, secrets) && QFileInfo::exists(settingsPath))
        return fail(ExitFailure, QStringLiteral("cannot read %1").arg(settingsPath));
    // Changes this run's settings only; this command never writes the settings file back.
    if (line.isSet(QStringLiteral("by-folder-name")))
        settings.filmy_hledat_podle_nazvu_slozky = true;

    FilmList films(Clock::system());
    films.setFilms(std::move(list->films));
    UnattendedPrompter prompter;
    // The list's own ignore list, as the program keeps it beside the list.
    CompanionLists companions;
    companions.bindTo(dataDir, in);
    // The prompter answers every question by itself, so loading the companion list cannot wait for
    // a user.
    companions.load(Companion::Ignored, prompter);
    IgnoreList ignore;
    for (const QString& entry : companions.list(Companion::Ignored))
        ignore.add(entry);

    const Endpoints endpoints = Endpoints::fromEnvironment();
    QtUiDispatcher dispatcher(QCoreApplication::instance());
    UnattendedAddHost host(films, settings, ignore);
    // The setup holds pointers to these locals, so they must outlive loading, run and dialog,
    // which are declared after them.
    csfd::LoadingSetup setup = loadingSetup(settings, endpoints, dataDir);
    setup.prompter = &prompter;
    setup.dispatcher = &dispatcher;
    setup.clock = &Clock::system();
    setup.films = &films;
    setup.host = &host;
    setup.offline = line.isSet(QStringLiteral("offline"));
    // --no-wait sets the interval of the forced wait to zero.
    if (line.isSet(QStringLiteral("no-wait")))
        setup.forcedWaitEvery = 0;

    // The run's threads are bodies on this thread; the finish step and the forced wait are timers.
    csfd::LoadingRun loading(setup, false);
    AddDialogRun run(loading);
    // Must come before the dialog exists, since the dialog reaches the run through the host.
    host.setRun(&run);
    AddDialog dialog(host, prompter, settings, ignore);
    run.setDialog(&dialog);
    QEventLoop loop;
    QObject::connect(&run, &AddDialogRun::ended, &loop, &QEventLoop::quit);
    // Enters the loop only while a run is active. A run that ended before this point has already
    // sent ended, so waiting on it would never return.
    const auto waitForRun = [&] {
        if (dialog.runActive())
            loop.exec();
    };

    // Follows the steps a user would take: show the dialog, fill in its fields, then search.
    dialog.shown();
    dialog.setSeries(line.isSet(QStringLiteral("series")));
    dialog.setNameFilter(line.value(QStringLiteral("mask")));
    dialog.setExtensions(line.value(QStringLiteral("ext")));
    dialog.setFolder(folder);
    dialog.Prohledat();
    waitForRun();

    for (const auto& [row, slot] : choices) {
        // Rows are counted from 1 and slots from 0 up to SlotCount - 1, and the slot must hold a
        // result. A bad choice exits with a usage error after the search and before anything is
        // written.
        if (dialog.isEmpty() || row < 1 || row > dialog.rowCount() || slot < 0 || slot >= csfd::SlotCount ||
            dialog.row(row).results[std::size_t(slot)].isEmpty())
            return line.usageError(QStringLiteral("--choose %1:%2 names no result").arg(row).arg(slot));
        dialog.setSelectedRow(row);
        dialog.pickSlot(slot);
    }

    // Reported after the choices and before adding, so the rows show what adding will use.
    Json rows = Json::array();
    if (!dialog.isEmpty()) {
        for (int r = 1; r <= dialog.rowCount(); ++r) {
            const csfd::AddRow& row = dialog.row(r);
            const bool found = !row.chosenResult().isEmpty();
            Json json = Json::object();
            json["title"] = text(row.title);
            json["shown"] = text(row.shown);
            // "chosen" and "shoda" are null when the row's chosen result is empty.
            json["chosen"] = found ? Json(row.chosen) : Json(nullptr);
            json["shoda"] = found ? Json(matchFactor(row)) : Json(nullptr);
            json["colour"] = colourJson(dialog.colours(r)[2]);
            rows.push_back(std::move(json));
        }
    }
    Json skipped = Json::array();
    // For an ignored file, "film" is null.
    for (const SkippedFiles::Row& s : dialog.scanSkips()) {
        Json json = Json::object();
        json["file"] = text(s.label);
        json["path"] = text(s.path);
        json["film"] = s.ignored ? Json(nullptr) : Json(text(s.film));
        json["ignored"] = s.ignored;
        skipped.push_back(std::move(json));
    }

    // "Přidat": the run takes every row; rows without a result stay.
    dialog.Pridat_soubory(false);
    waitForRun();
    // Read only after waitForRun, when the adding run has ended.
    const csfd::RunState& state = loading.state();
    QString error;
    // The list is written even when some rows failed; a failed write exits before any JSON is
    // printed.
    if (!writeListFile(out, films.films(), &error))
        return fail(ExitFailure, out + QStringLiteral(": ") + error.simplified());

    Json failed = Json::array();
    for (int id : run.failedIds())
        failed.push_back(id);
    Json result = Json::object();
    result["rows"] = std::move(rows);
    result["skipped"] = std::move(skipped);
    result["added"] = state.added;
    result["failed"] = std::move(failed);
    printJson(result);
    // The JSON and the written file stay in place; only the exit code and the stderr message
    // report the refusal.
    if (state.stoppedRefused)
        return fail(ExitUsage, csfd::LoadingTexts::Refused);
    return ExitOk;
}

int runScan(const QStringList& arguments)
{
    const Invocation inv = parse(arguments, {QStringLiteral("--mask"), QStringLiteral("--ext"),
                                             QStringLiteral("--by-folder-name"), QStringLiteral("--list"),
                                             QStringLiteral("--ignore")});
    // Exactly one folder is allowed; any other count, or a failed parse, prints the usage.
    if (!inv.valid || inv.positional.size() != 1)
        return fail(ExitUsage,
                    QStringLiteral("usage: vidorka-cli scan FOLDER [--mask TEXT] [--ext \"avi,mkv\"] "
                                   "[--by-folder-name] [--list FILE.xls] [--ignore PATH]..."));
    std::vector<FilmRecord> films;
    IgnoreList ignore;
    int exitCode = ExitOk;
    if (!loadContext(inv, films, ignore, &exitCode))
        return exitCode;
    // The context refers to films and ignore, which stay alive for the whole scan.
    const ScanContext context{films, &ignore, inv.byFolderName};
    ScanReport report;
    // As the add dialog's first pass: listed files are reported, the folder rule applies.
    AddScanOptions options;
    // With no --mask or --ext, value(0) gives an empty string.
    options.mask = inv.mask.value(0);
    options.folderRule = true;
    options.extensionSet = extensionSetFromField(inv.ext.value(0));
    // Fills report as it goes and returns which folders could not be read.
    const ScanOutcome outcome =
        Hledani_souboru(absolute(inv.positional.constFirst()), options, context, report);
    Json reports = Json::array();
    for (const ScanReport::Report& r : report.reports())
        reports.push_back(reportJson(r));
    Json out = Json::object();
    out["reports"] = std::move(reports);
    return printScan(std::move(out), outcome);
}

int runScanWatched(const QStringList& arguments)
{
    const Invocation inv = parse(arguments, {QStringLiteral("--list"), QStringLiteral("--ignore")});
    // Takes one or more folders and no mask or extensions; the folder-name rule is always off
    // here.
    if (!inv.valid || inv.positional.isEmpty())
        return fail(
            ExitUsage,
            QStringLiteral("usage: vidorka-cli scan-watched FOLDER... [--list FILE.xls] [--ignore PATH]..."));
    std::vector<FilmRecord> films;
    IgnoreList ignore;
    int exitCode = ExitOk;
    if (!loadContext(inv, films, ignore, &exitCode))
        return exitCode;
    WatchedSearch search(ScanContext{films, &ignore, false});
    QStringList folders;
    for (const QString& folder : inv.positional)
        folders.append(absolute(folder));
    // All folders are searched in one pass, and their finds and unread folders are collected
    // together.
    search.searchFolders(folders);
    Json finds = Json::array();
    for (const WatchedFind& f : search.finds()) {
        Json find = Json::object();
        find["name"] = text(f.name);
        find["extension"] = text(f.extension);
        find["location"] = text(f.location);
        finds.push_back(std::move(find));
    }
    Json out = Json::object();
    out["finds"] = std::move(finds);
    return printScan(std::move(out), search.outcome());
}

int runTitle(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("vidorka-cli title clean TEXT | title match A B | title common NAME NAME..."));
    // Titles and names are taken as they stand, also those that begin with dashes: no options.
    if (!line.parse(QStringList{QStringLiteral("--")} + arguments))
        return line.usageError();
    const QStringList& words = line.positional();
    // With no words at all, the action is empty and the final else prints the usage.
    const QString action = words.value(0);
    Json out = Json::object();
    if (action == u"clean" && words.size() == 2) {
        out["title"] = text(cleanedTitle(words[1]));
    } else if (action == u"match" && words.size() == 3) {
        out["shoda"] = Shoda(words[1], words[2]);
    } else if (action == u"common" && words.size() >= 2) {
        const CommonPart common = commonPartProposal(words.mid(1));
        out["part"] = text(common.part);
        out["shown"] = common.shown;
    } else {
        return line.usageError();
    }
    return print(out);
}

int runEntries(const QStringList& arguments)
{
    const Invocation inv = parse(arguments, {QStringLiteral("--series"), QStringLiteral("--smallest-first")});
    const QString action = inv.positional.value(0);
    // value(0) gives an empty string when there are no words, so the action check cannot read past
    // the end.
    if (!inv.valid || inv.positional.size() != 3 || (action != u"add" && action != u"order"))
        return fail(ExitUsage, QStringLiteral("usage: vidorka-cli entries add FILES_CELL ENTRY [--series] "
                                              "[--smallest-first] | entries order FILES_CELL LENGTH "
                                              "[--series] [--smallest-first]"));
    Settings settings;
    // --smallest-first stores 0 and its absence 1 in razeni_souboru.
    settings.razeni_souboru = inv.smallestFirst ? 0 : 1;
    // A record built in memory only, holding just the columns the entry rules read.
    FilmRecord film;
    film[Col::Serial] = inv.series ? QStringLiteral("1") : QStringLiteral("0");
    film[Col::Files] = inv.positional[1];
    if (action == u"add") {
        Pridat_soubor(film, inv.positional[2], settings);
    } else {
        film[Col::Length] = inv.positional[2];
        Usporadat_soubory(film, settings);
    }
    Json out = Json::object();
    out["files"] = text(film[Col::Files]);
    // Gives back whatever the rules left in the length column, which in add mode was never set
    // here.
    out["length"] = text(film[Col::Length]);
    return print(out);
}

} // namespace vidorka::cli
