/*
 * Coordinates the update check, the download and the install at closing. The check and the
 * download each run on a std::thread and hand every result to the UI thread through
 * m_ui.runBlocking. Each thread sets its *ThreadDone flag afterwards, which waitForWorkers polls.
 * The other state fields change only on the UI thread. The atomics are shared with the workers:
 * m_abort cancels, m_closePending stops the download asking for another round, and
 * m_downloadRunning stops a check from offering while a download runs.
 */
#include "update/UpdateController.h"

#include "core/Prompter.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"
#include "update/UpdateTexts.h"
#include "update/Versions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace vidorka::update {

UpdateController::UpdateController(Setup setup, Settings& settings, Prompter& prompter, UiDispatcher& ui,
                                   QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_settings(settings), m_prompter(prompter), m_ui(ui),
      m_replaceability(canReplaceProgram(m_setup.executablePath))
{
    if (!m_setup.fetch)
        m_setup.fetch = networkVersionFetch(&m_abort);
}

UpdateController::~UpdateController()
{
    // Set before waiting, so running transfers and retry loops stop instead of being waited out.
    m_abort = true;
    waitForWorkers();
}

void UpdateController::waitForWorkers()
{
    // A worker may be handing a result to this thread; keep serving it until the worker ends.
    const bool serve = QCoreApplication::instance() && QThread::currentThread() == thread();
    while (!m_checkThreadDone.load() || !m_downloadThreadDone.load()) {
        if (serve)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // Both done flags are set, so the threads are past their last hand-over and the joins return
    // promptly.
    if (m_checkThread.joinable())
        m_checkThread.join();
    if (m_downloadThread.joinable())
        m_downloadThread.join();
}

void UpdateController::startUp(bool settingsFileExisted)
{
    m_state = initialUpdateState(m_settings.nestahovat_verzi);
    if (!settingsFileExisted)
        return;
    // An unreadable version counts as 0, so an unreadable stored version is older than any running
    // version that parses to a positive number.
    const qint64 last = versionNumber(m_settings.posledni_verze).value_or(0);
    const qint64 running = versionNumber(m_setup.runningVersion).value_or(0);
    // When the "Nová verze" window is due, no check starts. Otherwise only "aktualizace" 0 or 1
    // starts an automatic check.
    if (last < running)
        m_newVersionDue = true;
    else if (m_settings.aktualizace == 0 || m_settings.aktualizace == 1)
        Zjistit_novou_verzi(true);
}

void UpdateController::Zjistit_novou_verzi(bool automatic)
{
    if (m_checkRunning || m_abort.load())
        return;
    // The last check has handed its result over; its thread is ending.
    if (m_checkThread.joinable())
        m_checkThread.join();
    m_checkRunning = true;
    m_checkThreadDone = false;
    // Copied here on the UI thread, because the worker must not read Settings.
    const QString declined = m_settings.nestahovat_verzi;
    const int aktualizace = m_settings.aktualizace;
    m_checkThread = std::thread([this, declined, aktualizace, automatic] {
        const CheckResult result = update::Zjistit_novou_verzi(
            m_setup.hosts, m_setup.runningVersion, declined, m_prompter, m_setup.fetch, &m_abort, automatic);
        bool offered = false;
        OfferChoice choice = OfferChoice::Remind;
        // An offer is made only for a newer version that was not declined, when the program can
        // replace itself, no download runs and nothing was aborted. The prompt runs on the worker
        // thread.
        if (result.state == UpdateState::NotCurrent && !result.declined && m_replaceability.replaceable &&
            !m_downloadRunning.load() && !m_abort.load()) {
            offered = true;
            choice = offerNewVersion(m_prompter, aktualizace);
        }
        // The worker's locals are captured by reference, and the done flag is set only after this
        // hand-over.
        m_ui.runBlocking([&] { checkEnded(result, offered, choice); });
        m_checkThreadDone = true;
    });
}

void UpdateController::checkEnded(const CheckResult& result, bool offered, OfferChoice choice)
{
    m_checkRunning = false;
    m_checked = true;
    m_state = result.state;
    m_hostIndex = result.hostIndex;
    // The declined version is stored, so later checks treat it as declined.
    if (offered && choice == OfferChoice::Decline)
        m_settings.nestahovat_verzi = result.latest;
    emit statusChanged();
    // statusChanged goes out first, then the download starts and emits its own statusChanged.
    if (offered && choice == OfferChoice::Download)
        Aktualizovat_program();
}

void UpdateController::Aktualizovat_program()
{
    // m_downloadStarted stays set after a success, so only one download succeeds per run; a
    // failure resets it in downloadEnded.
    if (m_downloadStarted || !m_replaceability.replaceable || m_abort.load())
        return;
    // A download given up has handed its result over; its thread is ending.
    if (m_downloadThread.joinable())
        m_downloadThread.join();
    m_settings.nestahovat_verzi.clear();
    m_downloadStarted = true;
    m_downloadFinished = false;
    m_downloadRunning = true;
    m_downloadThreadDone = false;

    // The copy goes into the worker; it starts at the host where the last check ended and writes
    // into the program's folder.
    DownloadSettings settings{m_setup.hosts, m_hostIndex, QFileInfo(m_setup.executablePath).absolutePath(),
                              m_setup.key};
    settings.lowSpeedSeconds = m_setup.downloadLowSpeedSeconds;
    m_downloadThread = std::thread([this, settings] {
        Taktualizace worker(
            settings, m_prompter, m_closePending,
            [this](DownloadEvent event, int percent) {
                // Each event waits until the UI thread has updated the caption.
                m_ui.runBlocking([&] { downloadEvent(event, percent); });
            },
            &m_abort);
        const DownloadResult result = worker.run();
        m_ui.runBlocking([&] { downloadEnded(result); });
        m_downloadThreadDone = true;
    });
    emit statusChanged();
}

void UpdateController::downloadEvent(DownloadEvent event, int percent)
{
    switch (event) {
    case DownloadEvent::Started:
    case DownloadEvent::Progress:
        // Started passes 0, so the caption shows 0 % before the first Progress event.
        m_captionSuffix =
            Texts::ProgressPrefix.toString() + QString::number(percent) + Texts::ProgressSuffix.toString();
        break;
    case DownloadEvent::Failed:
        m_captionSuffix.clear();
        break;
    case DownloadEvent::Finished:
        m_captionSuffix = Texts::Downloaded.toString();
        break;
    }
    emit captionChanged();
}

void UpdateController::downloadEnded(const DownloadResult& result)
{
    m_downloadRunning = false;
    if (result.written) {
        m_downloadFinished = true;
        m_downloadedPath = result.path;
    } else {
        // Resetting lets the About button start a new download. captionChanged is emitted only if
        // a suffix was shown.
        m_downloadStarted = false;
        if (!m_captionSuffix.isEmpty()) {
            m_captionSuffix.clear();
            emit captionChanged();
        }
    }
    emit statusChanged();
    // The hidden main window closes again on this signal. After a success, that next
    // closeRequested starts the install script.
    if (m_closePending.load())
        emit closeMainWindow();
}

UpdateController::CloseStep UpdateController::closeRequested()
{
    if (!m_downloadStarted)
        return CloseStep::Close;
    if (m_downloadFinished) {
        m_installError.clear();
        // The program closes even when the script fails; installError keeps the reason.
        startInstallScript(m_setup.executablePath, m_downloadedPath, m_setup.processId, &m_installError);
        return CloseStep::Close;
    }
    // This also makes Taktualizace stop asking about another round.
    m_closePending = true;
    return CloseStep::Wait;
}

void UpdateController::aboutShown(bool firstRun)
{
    // Only on a first run, with "aktualizace" 0 or 1, and only while no check has run yet.
    if (firstRun && m_settings.aktualizace < 2 && m_state == UpdateState::NotChecked && !m_checked)
        Zjistit_novou_verzi(true);
}

void UpdateController::Zjistit_verzi()
{
    // Once a check found a newer version and replacement is possible, the button updates;
    // otherwise it starts a non-automatic check.
    if (m_checked && m_state == UpdateState::NotCurrent && m_replaceability.replaceable)
        Aktualizovat_program();
    else
        Zjistit_novou_verzi();
}

QString UpdateController::aboutButtonText() const
{
    if (m_checked && m_state == UpdateState::NotCurrent && m_replaceability.replaceable)
        return Texts::ButtonUpdate.toString();
    return Texts::ButtonCheck.toString();
}

bool UpdateController::aboutButtonVisible() const
{
    // Hidden only after a check in this run found the program current.
    return !(m_checked && m_state == UpdateState::Current);
}

QString UpdateController::aboutStatusText() const
{
    // Empty until a check has ended.
    if (!m_checked)
        return {};
    switch (m_state) {
    case UpdateState::NotCurrent:
        // The reason is appended when the program cannot replace itself, e.g. a system package
        // copy.
        if (!m_replaceability.replaceable)
            return Texts::NotCurrent.toString() + u' ' + m_replaceability.reason;
        return Texts::NotCurrent.toString();
    case UpdateState::Current:
        return Texts::Current.toString();
    case UpdateState::Failed:
        return Texts::CheckFailed.toString();
    case UpdateState::NotChecked:
        break;
    }
    return {};
}

} // namespace vidorka::update
