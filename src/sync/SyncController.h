#pragma once

#include "core/Endpoints.h"
#include "sync/SyncChain.h"

#include <QObject>
#include <QString>
#include <optional>

namespace vidorka {

class Clock;
class FilmList;
class Prompter;
class UiDispatcher;
struct Settings;

namespace sync {

// The synchronisation as the windows use it: the command "S&ynchronizovat" (F7), the chain on its
// worker, the settings upload, and closing the program while a run is busy. It holds the decisions;
// the window "Synchronizace" and the account group only show its state and forward clicks.
// Widget-free; UI thread.
class SyncController final : public QObject, private SyncHost
{
    Q_OBJECT

public:
    struct Services
    {
        FilmList& films;
        Settings& settings; // the main window's; the account lives here
        Prompter& prompter;
        UiDispatcher& ui;
        const Clock& clock;
        Endpoints endpoints;
        QString dataDir; // ends with "/"
    };

    // What the main window's close request may do while a run is busy.
    enum class CloseStep
    {
        Close,
        Wait // hide the main window: closeMainWindow() comes when the run has ended
    };

    explicit SyncController(Services services, QObject* parent = nullptr);
    ~SyncController() override;

    // Synchronizovat (synchronise): with a complete account shows the window and starts the chain
    // 100 ms later; otherwise explains and goes where the user asks. Nothing while a run is busy.
    void Synchronizovat();
    // "Nahrát nastavení na " + WebName: the settings upload (TnahraniNastaveni), no window.
    void uploadSettings();
    // "Registrovat se na " + WebName.
    void openWebPage();

    // A chain or a settings upload is starting or running; the two never run side by side.
    bool running() const;
    bool commandEnabled() const { return !running(); }
    bool settingsUploadEnabled() const;

    // The main window's close request, after the list was saved.
    CloseStep closeRequested();
    bool closePending() const { return m_closePending; }

    // The list file was written: the memory of the synchronisation before it goes beside it now.
    void listSaved(const QString& listPath);
    // A list was opened (also a restored backup): a memory still waiting is not about its file.
    void listOpened() { m_pendingMemory.reset(); }
    // Whether the open list has been synchronised on this computer (its removals reach the
    // others).
    bool listSynchronised() const;

    Settings& settings() { return m_settings; }
    const Endpoints& endpoints() const { return m_env.endpoints; }
    const SyncCounts& lastCounts() const { return m_lastCounts; }

signals:
    void windowRequested();          // show "Synchronizace"
    void chainEnded(bool succeeded); // close it
    void webPageRequested(const QString& url);
    void settingsRequested();  // the main window opens the settings dialog
    void attentionRequested(); // the account group shows its green frame
    void passwordCleared();    // a refused login: "Heslo:" is emptied
    void runningChanged(bool running);
    void closeMainWindow(); // a run ended while a close was pending

private:
    void startChain();
    void runEnded(bool chain, bool succeeded);
    void clearStoredPassword() override;

    Settings& m_settings;
    SyncEnvironment m_env;
    SyncCounts m_lastCounts;
    // What the list held at the end of the last synchronisation, waiting for the list's save.
    std::optional<SyncMemory> m_pendingMemory;
    QString m_pendingMemoryPath;
    bool m_starting = false;
    bool m_closePending = false;
    // Last: its destructor joins the worker while everything the worker uses is still there.
    SyncRunner m_runner;
};

} // namespace sync
} // namespace vidorka
