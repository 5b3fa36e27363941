/*
 * Runs a csfd loading run with nobody at the keyboard: either an update of the list, where --rows
 * marks films first, or an add from the film addresses found in a text. The settings are read from
 * the data directory; when that file is missing, the defaults are used. A local QEventLoop runs
 * until the run signals finished. Afterwards the list is always written to OUT and counts are
 * printed as JSON. A refusal or a stopped check then turns the exit code into ExitUsage.
 */
#include "app/cli/CliLoading.h"

#include "adding/FileEntries.h"
#include "app/FilmRules.h"
#include "app/cli/CliCommon.h"
#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/UiDispatcher.h"
#include "csfd/LoadingRun.h"
#include "csfd/PageKinds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// One usage text serves both forms.
const QString Usage = QStringLiteral("vidorka-cli csfd update IN.xls OUT.xls [--rows 2,5] [--offline] "
                                     "[--data-dir DIR] | csfd add-addresses IN.xls OUT.xls --text TEXT "
                                     "[--offline] [--data-dir DIR]");

// The adding rules a run calls; the command has no ignore list and no grid.
class CliHost final : public csfd::LoadingHost
{
public:
    // The host keeps a reference, so settings must outlive it; in runLoading both live to the end
    // of the function.
    explicit CliHost(const Settings& settings) : m_settings(settings) {}
    void addFileToFilm(FilmList& films, int row, const QString& entry) override
    {
        // Adding and ordering a film's files use the same rules as the program, driven by these
        // settings.
        Pridat_soubor(films, row, entry, m_settings);
    }
    void orderFilmFiles(FilmList& films, int row) override { Usporadat_soubory(films, row, m_settings); }

private:
    const Settings& m_settings;
};

// "2,5" gives {2, 5}, and duplicates are kept. One bad piece rejects the whole list, and an empty
// text fails because its single empty piece does not parse.
std::optional<std::vector<int>> parseRows(const QString& text, int filmCount)
{
    std::vector<int> rows;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int row = part.trimmed().toInt(&ok);
        if (!ok || row < 1 || row > filmCount)
            return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

int runLoading(const QStringList& arguments)
{
    CommandLine line(Usage);
    // Any first word other than "update" takes the add-addresses path with its --text option.
    const QString command = arguments.value(0);
    const bool update = command == u"update";
    if (update)
        line.addValueOption(QStringLiteral("rows"));
    else
        line.addValueOption(QStringLiteral("text"));
    line.addFlag(QStringLiteral("offline"));
    line.addDataDirOption();
    // mid(1) drops the command word before the options are parsed.
    if (!line.parse(arguments.mid(1)))
        return line.usageError();
    if (line.positional().size() != 2)
        return line.usageError();
    if (!update && !line.isSet(QStringLiteral("text")))
        return line.usageError(QStringLiteral("--text is missing"));
    const QString in = line.positional()[0];
    const QString out = line.positional()[1];

    int exitCode = ExitOk;
    std::optional<LoadedList> list = openList(in, ExitFailure, &exitCode);
    if (!list)
        return exitCode;

    const QString dataDir = line.dataDir();
    Settings settings;
    MemorySecretStore secrets;
    const QString settingsPath = dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    // A read failure is fatal only when the file exists, so a fresh data directory runs on the
    // defaults.
    if (!SettingsFile::read(settingsPath, settings, secrets) && QFileInfo::exists(settingsPath))
        return fail(ExitFailure, QStringLiteral("cannot read %1").arg(settingsPath));

    FilmList films(Clock::system());
    // The films move into the FilmList; from here on, films is the list the run changes and the
    // one written out.
    films.setFilms(std::move(list->films));
    if (update && line.isSet(QStringLiteral("rows"))) {
        const std::optional<std::vector<int>> rows =
            parseRows(line.value(QStringLiteral("rows")), films.filmCount());
        if (!rows)
            return line.usageError(
                QStringLiteral("--rows takes film rows 1..%1 separated by commas").arg(films.filmCount()));
        for (int row : *rows)
            films.setMarked(row, true);
    }

    const Endpoints endpoints = Endpoints::fromEnvironment();
    UnattendedPrompter prompter;
    QtUiDispatcher dispatcher(QCoreApplication::instance());
    CliHost host(settings);
    csfd::LoadingSetup setup = loadingSetup(settings, endpoints, dataDir);
    setup.prompter = &prompter;
    setup.dispatcher = &dispatcher;
    setup.clock = &Clock::system();
    setup.films = &films;
    setup.host = &host;
    setup.offline = line.isSet(QStringLiteral("offline"));

    // The run's threads are bodies on this thread; the finish step and the forced wait are timers.
    csfd::LoadingRun run(setup, false);
    QEventLoop loop;
    // The connection is made before the run starts. A run that ends during its start is caught by
    // the active() check below, since quit() has no effect before exec().
    QObject::connect(&run, &csfd::LoadingRun::finished, &loop, &QEventLoop::quit);
    int queued = 0;
    bool started = false;
    if (update) {
        started = run.startUpdate();
    } else {
        const QString text = line.value(QStringLiteral("text"));
        // queued counts the addresses found in the text, computed apart from the run.
        queued = int(csfd::csfdFilmAddresses(text, endpoints.csfdBase, endpoints.csfdDomain).size());
        started = run.startAddFromAddresses(text);
    }
    if (started && run.active())
        loop.exec();

    const csfd::RunState& state = run.state();
    QString error;
    // OUT is written even when the run stopped early, so it holds whatever the run changed.
    if (!writeListFile(out, films.films(), &error))
        return fail(ExitFailure, out + QStringLiteral(": ") + error.simplified());

    Json result = Json::object();
    if (update) {
        // processedCount is atomic, hence load().
        result["processed"] = state.processedCount.load();
        Json failed = Json::array();
        for (int row : state.failedRows)
            failed.push_back(row);
        result["failed"] = std::move(failed);
    } else {
        result["queued"] = queued;
        result["added"] = state.added;
        result["alreadyListed"] = state.alreadyListed;
    }
    // Without a checks object, the answered count is reported as 0.
    result["checksAnswered"] = state.checks ? state.checks->answered() : 0;
    printJson(result);
    // These exits come after the JSON is printed and OUT is written, so a caller still gets both.
    if (state.stoppedRefused)
        return fail(ExitUsage, csfd::LoadingTexts::Refused);
    if (!state.stoppedCheck.isEmpty())
        return fail(ExitUsage, state.stoppedCheck);
    return ExitOk;
}

} // namespace vidorka::cli
