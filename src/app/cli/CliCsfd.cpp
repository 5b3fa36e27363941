#include "app/cli/CliCsfd.h"

#include "adding/FileEntries.h"
#include "adding/HdCount.h"
#include "adding/Titles.h"
#include "app/cli/CliSettings.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "csfd/FilmLoader.h"
#include "csfd/HttpConnection.h"
#include "csfd/Retry.h"
#include "csfd/Search.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

int fail(const QString& message)
{
    return cli::fail(ExitUsage, message.simplified());
}

int usage()
{
    return fail(QStringLiteral("usage: vidorka-cli csfd search --title TEXT [--page FILE] | csfd film "
                               "(--url ADDRESS | --page FILE) [--update] [--offline] [--data-dir DIR]"));
}

// Nobody is there to answer: every question takes the answer that gives up or changes nothing
// (a download is ignored, a folder or file is not tried again).
class UnattendedPrompter final : public Prompter
{
public:
    int ask(const Question& question) override
    {
        switch (question.buttons) {
        case ButtonSet::YesNo:
            return Answer::No;
        case ButtonSet::YesNoCancel:
            return Answer::Cancel;
        case ButtonSet::AbortRetryIgnore:
            return Answer::Ignore;
        case ButtonSet::Ok:
            return Answer::Ok;
        case ButtonSet::Custom:
            return question.cancelButton >= 0 ? question.cancelButton : int(question.captions.size()) - 1;
        }
        return 0;
    }
};

struct Options
{
    QString command;
    std::map<QString, QString> values; // "--title" etc.
    QStringList flags;                 // "--update", "--offline"
    bool valid = true;
};

Options parse(const QStringList& arguments, const QStringList& valueOptions, const QStringList& flagOptions)
{
    Options options;
    if (arguments.isEmpty()) {
        options.valid = false;
        return options;
    }
    options.command = arguments.constFirst();
    for (qsizetype i = 1; i < arguments.size() && options.valid; ++i) {
        const QString& argument = arguments[i];
        if (valueOptions.contains(argument) && i + 1 < arguments.size() && !options.values.count(argument))
            options.values[argument] = arguments[++i];
        else if (flagOptions.contains(argument) && !options.flags.contains(argument))
            options.flags.append(argument);
        else
            options.valid = false;
    }
    return options;
}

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

int search(const Options& options)
{
    const auto title = options.values.find(QStringLiteral("--title"));
    if (title == options.values.end())
        return usage();
    if (title->second.trimmed().isEmpty())
        return fail(QStringLiteral("the search title is empty"));
    const Endpoints endpoints = Endpoints::fromEnvironment();

    csfd::AddRow row;
    row[csfd::AddCol::Title] = title->second;
    row[csfd::AddCol::Chosen] = QStringLiteral("0");
    row[csfd::AddCol::Query] = cleanedTitle(title->second);
    const csfd::SearchQuery query = csfd::buildSearchQuery(row[csfd::AddCol::Query], endpoints.csfdBase);

    QString page;
    QString source;
    const auto pageFile = options.values.find(QStringLiteral("--page"));
    if (pageFile != options.values.end()) {
        QString error;
        if (!readPage(pageFile->second, page, error))
            return fail(error);
        source = pageFile->second;
    } else {
        UnattendedPrompter prompter;
        std::atomic_bool abortRun{false};
        csfd::RetryEnvironment env{prompter, nullptr, {}, &abortRun};
        csfd::ConnectionHandle connection =
            csfd::HttpConnection::open(csfd::HttpConnection::Kind::Csfd, endpoints);
        const std::optional<QByteArray> body = csfd::downloadWithRetry(
            connection, query.address, csfd::DownloadTarget::SearchPage, env, query.address);
        if (!body)
            return fail(QStringLiteral("the search page could not be downloaded: %1").arg(query.address));
        page = QString::fromUtf8(*body);
        source = query.address;
    }
    if (!csfd::parseSearchPage(page, row, endpoints.csfdBase))
        return fail(QStringLiteral("not a search result page: %1").arg(source));

    nlohmann::ordered_json found = nlohmann::ordered_json::array();
    for (int k = 0; k < csfd::SlotCount; ++k) {
        if (row[csfd::slotAddressCol(k)].isEmpty())
            continue;
        nlohmann::ordered_json slot = nlohmann::ordered_json::object();
        slot["title"] = row[csfd::slotTitleCol(k)].toStdString();
        slot["otherName"] = row[csfd::slotOtherNameCol(k)].toStdString();
        slot["info"] = row[csfd::slotInfoCol(k)].toStdString();
        slot["address"] = row[csfd::slotAddressCol(k)].toStdString();
        found.push_back(std::move(slot));
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["query"] = row[csfd::AddCol::Query].toStdString();
    out["address"] = query.address.toStdString();
    out["slots"] = std::move(found);
    out["chosen"] = row[csfd::AddCol::Chosen].toInt();
    out["more"] = !row[csfd::AddCol::Rest].isEmpty();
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
    if (!path.startsWith(u'/') || path.startsWith(QStringLiteral("//")))
        return false;
    address = csfdBase + path;
    return true;
}

int film(const Options& options)
{
    const auto url = options.values.find(QStringLiteral("--url"));
    const auto pageFile = options.values.find(QStringLiteral("--page"));
    if (url == options.values.end() && pageFile == options.values.end())
        return usage();
    const Endpoints endpoints = Endpoints::fromEnvironment();

    FilmRecord row;
    if (url != options.values.end() && !filmAddress(url->second, endpoints.csfdBase, row[Col::Url]))
        return fail(QStringLiteral("not a film address: %1").arg(url->second));
    QString page;
    if (pageFile != options.values.end()) {
        QString error;
        if (!readPage(pageFile->second, page, error))
            return fail(error);
    }

    const auto dataDirOption = options.values.find(QStringLiteral("--data-dir"));
    const QString dataDir = dataDirOption == options.values.end()
                                ? resolveDataDir(QCoreApplication::applicationDirPath())
                                : QDir(dataDirOption->second).absolutePath() + u'/';
    // The settings that shape the row; the secrets stay in memory, the command never logs in.
    Settings settings;
    MemorySecretStore secrets;
    const QString settingsPath = dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    if (!SettingsFile::read(settingsPath, settings, secrets) && QFileInfo::exists(settingsPath))
        return fail(QStringLiteral("cannot read %1").arg(settingsPath));
    csfd::FilmLoadSettings loadSettings;
    loadSettings.neukladat_originalni_nazev = settings.neukladat_originalni_nazev;

    UnattendedPrompter prompter;
    std::atomic_bool abortRun{false};
    csfd::RetryEnvironment env{prompter, nullptr, {}, &abortRun};
    const csfd::FilmFileRules rules{[&](FilmRecord& f) { recountHd(f, settings); },
                                    [&](FilmRecord& f) {
                                        Usporadat_soubory(f, settings);
                                    }};
    csfd::FilmLoader loader(endpoints, dataDir, env, rules, loadSettings);
    loader.setOffline(options.flags.contains(QStringLiteral("--offline")));
    csfd::FilmLoadRequest request;
    request.mode =
        options.flags.contains(QStringLiteral("--update")) ? csfd::LoadMode::Update : csfd::LoadMode::Add;
    csfd::ConnectionHandle connection =
        csfd::HttpConnection::open(csfd::HttpConnection::Kind::Csfd, endpoints);
    const csfd::FilmLoadResult result = pageFile != options.values.end()
                                            ? loader.loadFromPage(row, page, connection, request)
                                            : loader.load(row, connection, request);
    if (!result.loaded)
        return fail(QStringLiteral("the film page could not be downloaded: %1").arg(row[Col::Url]));

    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (int col = 0; col < ColumnCount; ++col)
        out[FieldNames[std::size_t(col)].toString().toStdString()] = row[col].toStdString();
    printJson(out);
    return ExitOk;
}

} // namespace

int runCsfd(const QStringList& arguments)
{
    const QString command = arguments.isEmpty() ? QString() : arguments.constFirst();
    if (command == u"search") {
        const Options options = parse(arguments, {QStringLiteral("--title"), QStringLiteral("--page")}, {});
        return options.valid ? search(options) : usage();
    }
    if (command == u"film") {
        const Options options = parse(
            arguments, {QStringLiteral("--url"), QStringLiteral("--page"), QStringLiteral("--data-dir")},
            {QStringLiteral("--update"), QStringLiteral("--offline")});
        return options.valid ? film(options) : usage();
    }
    return usage();
}

} // namespace vidorka::cli
