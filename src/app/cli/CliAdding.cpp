#include "app/cli/CliAdding.h"

#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/Scans.h"
#include "adding/Titles.h"
#include "adding/VideoPaths.h"
#include "app/cli/CliCommon.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

int print(const Json& json)
{
    printJson(json);
    return ExitOk;
}

std::string text(const QString& s)
{
    return s.toStdString();
}

// Options with a value, flags without one, and the rest in order.
struct Invocation
{
    QStringList positional;
    QStringList mask, ext, list, ignore; // values given, in order
    bool byFolderName = false;
    bool series = false;
    bool smallestFirst = false;
    bool valid = true;
};

Invocation parse(const QStringList& arguments, const QStringList& allowed)
{
    static const QStringList valueOptions = {QStringLiteral("--mask"), QStringLiteral("--ext"),
                                             QStringLiteral("--list"), QStringLiteral("--ignore")};
    CommandLine line(QString{});
    for (const QString& option : allowed) {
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
    const auto values = [&](const QString& name) {
        return declared(name) ? line.values(name) : QStringList();
    };
    const auto isSet = [&](const QString& name) {
        return declared(name) && line.isSet(name);
    };
    inv.positional = line.positional();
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
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The films of --list and the ignore list of --ignore. Returns false when the list cannot be read.
bool loadContext(const Invocation& inv, std::vector<FilmRecord>& films, IgnoreList& ignore, int* exitCode)
{
    for (const QString& path : inv.ignore)
        ignore.add(absolute(path));
    if (inv.list.isEmpty())
        return true;
    QString error;
    std::optional<LoadedList> loaded = readListFile(inv.list.constFirst(), &error);
    if (!loaded) {
        *exitCode = fail(ExitFailure, inv.list.constFirst() + QStringLiteral(": ") + error.simplified());
        return false;
    }
    films = std::move(loaded->films);
    return true;
}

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
    Json unread = Json::array();
    for (const QString& folder : outcome.unreadFolders)
        unread.push_back(text(folder));
    out["unreadFolders"] = std::move(unread);
    printJson(out);
    const qsizetype more = outcome.unreadFolders.size() - 1;
    return fail(ExitFailure, QStringLiteral("scan incomplete: cannot read the folder ") +
                                 outcome.unreadFolders.constFirst() +
                                 (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString()));
}

} // namespace

int runScan(const QStringList& arguments)
{
    const Invocation inv = parse(arguments, {QStringLiteral("--mask"), QStringLiteral("--ext"),
                                             QStringLiteral("--by-folder-name"), QStringLiteral("--list"),
                                             QStringLiteral("--ignore")});
    if (!inv.valid || inv.positional.size() != 1)
        return fail(ExitUsage,
                    QStringLiteral("usage: vidorka-cli scan FOLDER [--mask TEXT] [--ext \"avi,mkv\"] "
                                   "[--by-folder-name] [--list FILE.xls] [--ignore PATH]..."));
    std::vector<FilmRecord> films;
    IgnoreList ignore;
    int exitCode = ExitOk;
    if (!loadContext(inv, films, ignore, &exitCode))
        return exitCode;
    const ScanContext context{films, &ignore, inv.byFolderName};
    ScanReport report;
    // As the add dialog's first pass: listed files are reported, the folder rule applies.
    AddScanOptions options;
    options.mask = inv.mask.value(0);
    options.folderRule = true;
    options.extensionSet = extensionSetFromField(inv.ext.value(0));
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
    if (!inv.valid || inv.positional.size() != 3 || (action != u"add" && action != u"order"))
        return fail(ExitUsage, QStringLiteral("usage: vidorka-cli entries add FILES_CELL ENTRY [--series] "
                                              "[--smallest-first] | entries order FILES_CELL LENGTH "
                                              "[--series] [--smallest-first]"));
    Settings settings;
    settings.razeni_souboru = inv.smallestFirst ? 0 : 1;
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
    out["length"] = text(film[Col::Length]);
    return print(out);
}

} // namespace vidorka::cli
