/*
 * Implements the "csfd" subcommands: search, film, names and imdb-id, and hands update and
 * add-addresses on to runLoading. runCsfd declares each subcommand's options on one CommandLine,
 * parses them and then calls a handler. Each handler either reads a saved page from --page or
 * downloads one from the site base that Endpoints::fromEnvironment gives. Downloads go through an
 * UnattendedPrompter, so no question waits for a person. A handler prints one JSON object on
 * stdout and returns ExitOk, or returns an exit code after one error line on stderr.
 */
#include "app/cli/CliCsfd.h"

#include "adding/FileEntries.h"
#include "adding/Titles.h"
#include "app/FilmRules.h"
#include "app/cli/CliCommon.h"
#include "app/cli/CliLoading.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "csfd/AlternativeTitles.h"
#include "csfd/FilmLoader.h"
#include "csfd/HttpConnection.h"
#include "csfd/ImdbIds.h"
#include "csfd/PageKinds.h"
#include "csfd/Retry.h"
#include "csfd/Search.h"
#include "csfd/SiteCheck.h"
#include "csfd/Tnazvy.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

// One synopsis for every csfd subcommand. Each usageError of the CommandLine built in runCsfd
// prints it, whichever subcommand failed.
const QString Usage =
    QStringLiteral("vidorka-cli csfd search --title TEXT [--page FILE] | csfd film "
                   "(--url ADDRESS | --page FILE) [--update] [--offline] [--data-dir DIR] | "
                   "csfd names (--url ADDRESS | --page FILE) [--title T] [--original T] "
                   "[--column 0|1] | csfd imdb-id CSFD_ID... [--data-dir DIR]");

// Local fail is used in place of cli::fail inside this file and always returns ExitUsage, even for
// unreadable files and failed downloads. simplified() turns line breaks and runs of spaces in the
// message, such as those in a Qt error string, into single spaces, so the message stays one line.
int fail(const QString& message)
{
    return cli::fail(ExitUsage, message.simplified());
}

// Reads the whole file as UTF-8 into page. If the file cannot be opened, error gets the path and
// Qt's reason, page is left as it was, and the result is false.
bool readPage(const QString& path, QString& page, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    page = QString::fromUtf8(file.readAll());
    return true;
}

// Needs --title, and a title that is blank after trimming is rejected before anything is fetched.
// The query is the cleaned title, and buildSearchQuery turns it into the address on csfdBase. The
// page comes from --page if it is given, otherwise from a download.
int search(const CommandLine& line)
{
    if (!line.isSet(QStringLiteral("title")))
        return line.usageError();
    const QString title = line.value(QStringLiteral("title"));
    if (title.trimmed().isEmpty())
        return fail(QStringLiteral("the search title is empty"));
    const Endpoints endpoints = Endpoints::fromEnvironment();

    csfd::AddRow row;
    row.title = title;
    // row.title keeps the title as typed, while row.query holds the cleaned form that the address
    // is built from and that the output reports as "query".
    row.query = cleanedTitle(title);
    const csfd::SearchQuery query = csfd::buildSearchQuery(row.query, endpoints.csfdBase);

    QString page;
    QString source;
    if (line.isSet(QStringLiteral("page"))) {
        QString error;
        source = line.value(QStringLiteral("page"));
        if (!readPage(source, page, error))
            return fail(error);
    } else {
        // Every question downloadWithRetry asks is answered by the unattended prompter, which
        // gives up. abortRun is never set here, so the prompter's answers alone end the retries.
        UnattendedPrompter prompter;
        std::atomic_bool abortRun{false};
        csfd::RetryEnvironment env{prompter, nullptr, {}, &abortRun};
        csfd::ConnectionHandle connection =
            csfd::HttpConnection::open(csfd::HttpConnection::Kind::Csfd, endpoints);
        const std::optional<QByteArray> body =
            csfd::downloadWithRetry(connection, query.address, csfd::DownloadTarget::SearchPage, env,
                                    query.address, csfd::isSearchPage);
        if (!body)
            return fail(QStringLiteral("the search page could not be downloaded: %1").arg(query.address));
        page = QString::fromUtf8(*body);
        source = query.address;
    }
    // The same parse check covers a file page and a downloaded page. source names whichever one
    // supplied the page, so the error points at the file path or the address.
    if (!csfd::parseSearchPage(page, row, endpoints.csfdBase))
        return fail(QStringLiteral("not a search result page: %1").arg(source));

    nlohmann::ordered_json found = nlohmann::ordered_json::array();
    // Results without an address are skipped, so "slots" can be shorter than row.results. "chosen"
    // is copied from row.chosen unchanged.
    for (const csfd::SearchResult& result : row.results) {
        if (result.address.isEmpty())
            continue;
        nlohmann::ordered_json slot = nlohmann::ordered_json::object();
        slot["title"] = result.title.toStdString();
        slot["otherName"] = result.otherName.toStdString();
        slot["info"] = result.info.toStdString();
        slot["address"] = result.address.toStdString();
        found.push_back(std::move(slot));
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["query"] = row.query.toStdString();
    out["address"] = query.address.toStdString();
    out["slots"] = std::move(found);
    out["chosen"] = row.chosen;
    // "more" is true when parsing left anything in row.rest.
    out["more"] = !row.rest.isEmpty();
    printJson(out);
    return ExitOk;
}

// A film address as the user gives it, on the site's own host or as a bare path, becomes the same
// path on CsfdBase: the command fetches from the configured site only.
bool filmAddress(const QString& given, const QString& csfdBase, QString& address)
{
    QString path = given.trimmed();
    for (QStringView scheme : {u"https://", u"http://"}) {
        if (path.startsWith(scheme, Qt::CaseInsensitive)) {
            const qsizetype slash = path.indexOf(u'/', scheme.size());
            path = slash < 0 ? QString() : path.mid(slash);
            break;
        }
    }
    // A bare path must start with exactly one slash. "film/12" and "//host/film/12" are both
    // refused.
    if (!path.startsWith(u'/') || path.startsWith(QStringLiteral("//")))
        return false;
    address = csfdBase + path;
    return true;
}

// One of --url or --page is required. When both are given, --url only fills the row's Url cell,
// and the page still comes from the file through loadFromPage. The address is checked before the
// file is read.
int film(const CommandLine& line)
{
    const bool fromUrl = line.isSet(QStringLiteral("url"));
    const bool fromFile = line.isSet(QStringLiteral("page"));
    if (!fromUrl && !fromFile)
        return line.usageError();
    const Endpoints endpoints = Endpoints::fromEnvironment();

    FilmRecord row;
    const QString url = line.value(QStringLiteral("url"));
    if (fromUrl && !filmAddress(url, endpoints.csfdBase, row[Col::Url]))
        return fail(QStringLiteral("not a film address: %1").arg(url));
    QString page;
    if (fromFile) {
        QString error;
        if (!readPage(line.value(QStringLiteral("page")), page, error))
            return fail(error);
        // The file is checked as UTF-8 bytes against the film page kind before any settings are
        // read.
        if (!csfd::isFilmPage(page.toUtf8()))
            return fail(QStringLiteral("not a film page: %1").arg(line.value(QStringLiteral("page"))));
    }

    const QString dataDir = line.dataDir();
    // The settings that shape the row; the secrets stay in memory, the command never logs in.
    Settings settings;
    MemorySecretStore secrets;
    const QString settingsPath = dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    // A missing settings file leaves the defaults in place. A settings file that exists but cannot
    // be read stops the command. Secrets go into a MemorySecretStore, so nothing is written back.
    if (!SettingsFile::read(settingsPath, settings, secrets) && QFileInfo::exists(settingsPath))
        return fail(QStringLiteral("cannot read %1").arg(settingsPath));
    // Only neukladat_originalni_nazev is copied into the load settings. The rest of the settings
    // reach the loader through filmFileRules.
    csfd::FilmLoadSettings loadSettings;
    loadSettings.neukladat_originalni_nazev = settings.neukladat_originalni_nazev;

    UnattendedPrompter prompter;
    std::atomic_bool abortRun{false};
    csfd::RetryEnvironment env{prompter, nullptr, {}, &abortRun};
    csfd::FilmLoader loader(endpoints, dataDir, env, filmFileRules(settings), loadSettings);
    loader.setOffline(line.isSet(QStringLiteral("offline")));
    // The IMDb lookup shares dataDir and the abort flag with the loader.
    csfd::ImdbIds imdbIds(endpoints.wikidataBase, endpoints.webBase, dataDir, &abortRun);
    loader.setImdbIds(&imdbIds);
    csfd::FilmLoadRequest request;
    // --update selects LoadMode::Update, otherwise LoadMode::Add.
    request.mode = line.isSet(QStringLiteral("update")) ? csfd::LoadMode::Update : csfd::LoadMode::Add;
    csfd::ConnectionHandle connection =
        csfd::HttpConnection::open(csfd::HttpConnection::Kind::Csfd, endpoints);
    connection->setCheckSession(std::make_shared<csfd::CheckSession>(dataDir));
    // A connection is opened in both cases. With a file, loadFromPage gets the page bytes; without
    // one, load fetches row[Col::Url]. When only --page was given the Url cell is empty, so the
    // error message then ends with an empty address.
    const csfd::FilmLoadResult result = fromFile
                                            ? loader.loadFromPage(row, page.toUtf8(), connection, request)
                                            : loader.load(row, connection, request);
    if (!result.loaded)
        return fail(QStringLiteral("the film page could not be downloaded: %1").arg(row[Col::Url]));

    // filmJson gives the row's 26 fields in column order.
    const nlohmann::ordered_json out = filmJson(row);
    printJson(out);
    return ExitOk;
}

// The names "Změnit název" offers for a film page, in the dialog's order.
int names(const CommandLine& line)
{
    const bool fromUrl = line.isSet(QStringLiteral("url"));
    const bool fromFile = line.isSet(QStringLiteral("page"));
    if (!fromUrl && !fromFile)
        return line.usageError();
    // Title and original title are empty when their options are not given.
    csfd::TitlesFilm film;
    film.title = line.value(QStringLiteral("title"));
    film.originalTitle = line.value(QStringLiteral("original"));
    if (line.isSet(QStringLiteral("column"))) {
        const QString column = line.value(QStringLiteral("column"));
        // Only the exact strings "0" and "1" pass, so "01" or " 1" is a usage error. When --column
        // is absent, targetColumn keeps its default.
        if (column != u"0" && column != u"1")
            return line.usageError(QStringLiteral("--column is 0 or 1"));
        film.targetColumn = column.toInt();
    }

    QString page;
    if (fromFile) {
        QString error;
        if (!readPage(line.value(QStringLiteral("page")), page, error))
            return fail(error);
        // A saved page is checked against the titles page kind, although the message calls it a
        // film page.
        if (!csfd::isTitlesPage(page.toUtf8()))
            return fail(QStringLiteral("not a film page: %1").arg(line.value(QStringLiteral("page"))));
    } else {
        const Endpoints endpoints = Endpoints::fromEnvironment();
        const QString url = line.value(QStringLiteral("url"));
        QString address;
        if (!filmAddress(url, endpoints.csfdBase, address))
            return fail(QStringLiteral("not a film address: %1").arg(url));
        UnattendedPrompter prompter;
        csfd::ConnectionHandle connection =
            csfd::HttpConnection::open(csfd::HttpConnection::Kind::Csfd, endpoints);
        // This download gets the prompter directly, with no RetryEnvironment or abort flag.
        const std::optional<QByteArray> body = csfd::downloadTitlesPage(*connection, address, prompter);
        if (!body)
            return fail(QStringLiteral("the film page could not be downloaded: %1").arg(address));
        page = QString::fromUtf8(*body);
    }

    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // Each alternative title becomes one object with flag, country and name, in the order
    // alternativeTitles returns them.
    for (const csfd::TitleRow& row : csfd::alternativeTitles(page, film)) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        item["flag"] = row.flag.toStdString();
        item["country"] = row.country.toStdString();
        item["name"] = row.name.toStdString();
        rows.push_back(std::move(item));
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["rows"] = std::move(rows);
    printJson(out);
    return ExitOk;
}

// The IMDb ids that Wikidata gives the ČSFD film ids, kept answers first.
int imdbIds(const CommandLine& line)
{
    // The ids come as positional arguments. runCsfd parses imdb-id on its own path for this
    // reason.
    const QStringList ids = line.positional();
    if (ids.isEmpty())
        return line.usageError();
    // The id must be 1 to 10 digits with no leading zero: "0" and "012" fail, "1234567890" passes.
    // The ids stay strings, so they are never converted to int. The first bad id stops the command
    // before any lookup.
    static const QRegularExpression number(QStringLiteral("^[1-9]\\d{0,9}$"));
    for (const QString& id : ids)
        if (!number.match(id).hasMatch())
            return line.usageError(QStringLiteral("not a ČSFD film id: ") + id);
    const Endpoints endpoints = Endpoints::fromEnvironment();
    csfd::ImdbIds source(endpoints.wikidataBase, endpoints.webBase, line.dataDir(), nullptr);
    // All ids are looked up in one call. The answers are then read back in the order the ids were
    // given.
    const std::map<QString, csfd::ImdbIdAnswer> answers = source.lookUp(ids);
    nlohmann::ordered_json found = nlohmann::ordered_json::object();
    nlohmann::ordered_json ambiguous = nlohmann::ordered_json::array();
    bool failed = false;
    for (const QString& id : ids) {
        const auto it = answers.find(id);
        // An id with no entry in the map is treated as a default-constructed answer.
        const csfd::ImdbIdAnswer answer = it == answers.end() ? csfd::ImdbIdAnswer{} : it->second;
        // Only a Found answer gives a string; every other kind becomes JSON null. A repeated id
        // writes the same key again, and ambiguous skips repeats through contains.
        if (answer.kind == csfd::ImdbIdAnswer::Kind::Found)
            found[id.toStdString()] = answer.imdbId.toStdString();
        else
            found[id.toStdString()] = nullptr;
        if (answer.kind == csfd::ImdbIdAnswer::Kind::Ambiguous && !ambiguous.contains(id.toStdString()))
            ambiguous.push_back(id.toStdString());
        failed = failed || answer.kind == csfd::ImdbIdAnswer::Kind::Failed;
    }
    // A single Failed answer makes the whole command fail with ExitFailure, and nothing is
    // printed, even for ids that were found.
    if (failed)
        return cli::fail(ExitFailure,
                         QStringLiteral("Wikidata could not be asked: ") + endpoints.wikidataBase);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["ids"] = std::move(found);
    out["ambiguous"] = std::move(ambiguous);
    printJson(out);
    return ExitOk;
}

} // namespace

// arguments.value(0) is empty when no subcommand is given, which leads to the usage error. update
// and add-addresses go to runLoading with the whole list, subcommand word included. The other
// subcommands declare their options first and parse arguments.mid(1).
int runCsfd(const QStringList& arguments)
{
    CommandLine line(Usage);
    const QString command = arguments.value(0);
    if (command == u"update" || command == u"add-addresses")
        return runLoading(arguments);
    if (command == u"search") {
        line.addValueOption(QStringLiteral("title"));
        line.addValueOption(QStringLiteral("page"));
    } else if (command == u"film") {
        line.addValueOption(QStringLiteral("url"));
        line.addValueOption(QStringLiteral("page"));
        line.addDataDirOption();
        line.addFlag(QStringLiteral("update"));
        line.addFlag(QStringLiteral("offline"));
    } else if (command == u"names") {
        line.addValueOption(QStringLiteral("url"));
        line.addValueOption(QStringLiteral("page"));
        line.addValueOption(QStringLiteral("title"));
        line.addValueOption(QStringLiteral("original"));
        line.addValueOption(QStringLiteral("column"));
    } else if (command == u"imdb-id") {
        line.addDataDirOption();
        if (!line.parse(arguments.mid(1)))
            return line.usageError();
        return imdbIds(line);
    } else {
        return line.usageError();
    }
    if (!line.parse(arguments.mid(1)))
        return line.usageError();
    // search, film and names take no positional arguments, so the first stray one is named in the
    // error.
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("unexpected argument: ") + line.positional().constFirst());
    if (command == u"names")
        return names(line);
    // Only search or film can reach this point.
    return command == u"search" ? search(line) : film(line);
}

} // namespace vidorka::cli
