#pragma once

#include "update/Install.h"
#include "update/ReleaseKey.h"
#include "update/Taktualizace.h"
#include "update/UpdateHosts.h"
#include "update/VersionCheck.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

namespace vidorka {
class Prompter;
class UiDispatcher;
struct Settings;
} // namespace vidorka

namespace vidorka::update {

// The program's side of the update: the check at start-up and from the About box, the download
// worker, the caption while it runs, and the install script on closing. Lives on the UI thread
// with the main window; the check and the download run on their own threads and hand their
// results over through the UiDispatcher.
class UpdateController final : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        UpdateHosts hosts;
        ReleaseKey key;         // the program passes ReleaseKey::builtIn()
        QString executablePath; // the running program, absolute
        qint64 processId = 0;   // the running program's; the install script waits for it
        QString runningVersion;
        int downloadLowSpeedSeconds = 30;
        VersionFetch fetch; // empty: the version file from the network
    };

    // settings: the program's settings ("aktualizace", "nestahovat_verzi", "posledni_verze"),
    // read and changed on the UI thread only.
    UpdateController(Setup setup, Settings& settings, Prompter& prompter, UiDispatcher& ui,
                     QObject* parent = nullptr);
    // Ends the workers (a running transfer is cancelled) and waits for them.
    ~UpdateController() override;

    // Start-up, after the settings were read: sets the update state; with an existing settings file
    // either the "Nová verze" window becomes due (the stored "posledni_verze" is older than the
    // running version) or, with "aktualizace" 0 or 1, a check starts.
    void startUp(bool settingsFileExisted);
    bool newVersionWindowDue() const { return m_newVersionDue; }

    UpdateState state() const { return m_state; }
    bool checkRunning() const { return m_checkRunning; }
    bool downloadStarted() const { return m_downloadStarted; }
    bool downloadFinished() const { return m_downloadFinished; }
    const Replaceability& replaceability() const { return m_replaceability; }

    // The main window's caption: its base with the download's progress while one runs or has
    // finished. The main window sets its caption through this whenever it changes the base
    // (opening or creating a list), so the progress is never overwritten.
    QString windowCaption(const QString& base) const { return base + m_captionSuffix; }

    // Zjistit_novou_verzi (find the new version): starts a check on a worker unless one runs. An
    // automatic check stays quiet when no host can be reached at all.
    void Zjistit_novou_verzi(bool automatic = false);
    // Aktualizovat_program (update the program): clears "nestahovat_verzi" and starts the
    // download, unless one is running or finished or the program cannot replace itself.
    void Aktualizovat_program();

    // About box: shown (firstRun: no settings file written yet and the first-start state cleared),
    // its button "Zjistit verzi"/"Aktualizovat", and what its button and status line show.
    void aboutShown(bool firstRun);
    // Zjistit_verzi: find out the version.
    void Zjistit_verzi(); // the button
    QString aboutButtonText() const;
    bool aboutButtonVisible() const;
    QString aboutStatusText() const;

    // Closing (after the list was saved): Close when the program may close now, having started
    // the install script when a verified download is waiting; Wait when a download still runs:
    // the main window hides and closes again on closeMainWindow().
    enum class CloseStep
    {
        Close,
        Wait
    };
    CloseStep closeRequested();
    bool closePending() const { return m_closePending.load(); }
    // Why the install script could not be started at the last close; empty when it was.
    const QString& installError() const { return m_installError; }

    // Waits until the workers have ended (tests and shutdown).
    void waitForWorkers();

signals:
    void statusChanged();   // the About box's button and status line
    void captionChanged();  // the main window sets windowCaption(its base)
    void closeMainWindow(); // a download ended while a close was pending

private:
    void checkEnded(const CheckResult& result, bool offered, OfferChoice choice);
    void downloadEvent(DownloadEvent event, int percent);
    void downloadEnded(const DownloadResult& result);

    Setup m_setup;
    Settings& m_settings;
    Prompter& m_prompter;
    UiDispatcher& m_ui;
    Replaceability m_replaceability;

    UpdateState m_state = UpdateState::NotChecked;
    bool m_checked = false; // a check ended in this run
    bool m_newVersionDue = false;
    bool m_checkRunning = false;
    int m_hostIndex = 0;
    bool m_downloadStarted = false;
    bool m_downloadFinished = false;
    QString m_downloadedPath;
    QString m_captionSuffix;
    QString m_installError;

    std::atomic_bool m_closePending{false};
    std::atomic_bool m_abort{false};
    std::atomic_bool m_downloadRunning{false};
    std::atomic_bool m_checkThreadDone{true};
    std::atomic_bool m_downloadThreadDone{true};
    std::thread m_checkThread;
    std::thread m_downloadThread;
};

} // namespace vidorka::update
