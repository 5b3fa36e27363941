#pragma once

#include "output/ExportPage.h"

#include <QString>
#include <atomic>
#include <mutex>

namespace vidorka {

class UiDispatcher;

// The window side of the export generation; every call arrives on the UI thread.
class TtiskHost
{
public:
    virtual ~TtiskHost() = default;
    // The films (marked, else shown) with the window's options and fragment, copied now.
    virtual ExportInput exportInput() = 0;
    // Disable "Vytisknout" and "Uložit", hide the view, show the progress bar.
    virtual void generationStarted() = 0;
    virtual void generationProgress(int percent) = 0;
    // Hide the progress bar; with a page, show it and enable printing and saving.
    virtual void generationFinished(const QString& pagePath) = 0;
    // Height of word-wrapped text in Arial 7 pt in a box 660 px wide.
    virtual int measureText(const QString& text) = 0;
};

// Ttisk (print thread): generates "tisk.htm" on a worker thread. The UI thread only sets the
// restart and abort requests; everything else reaches the window through the dispatcher.
class Ttisk final
{
public:
    Ttisk(QString dataDir, UiDispatcher& dispatcher, TtiskHost& host, ExportMediaSource* media = nullptr);
    Ttisk(const Ttisk&) = delete;
    Ttisk& operator=(const Ttisk&) = delete;

    // The worker's one run: generations until one ends without a restart request.
    void run();

    // UI thread, for a change that needs a new page: true when the caller is to start a thread for
    // run(); while a generation runs it asks for a restart instead (never lost, even as one ends).
    bool requestGeneration();
    bool running() const;
    // Honoured after the film being processed.
    void requestRestart() { m_restart = true; }
    void requestAbort() { m_abort = true; }
    // Set once running() is false: how many generations ran, the last error.
    int generations() const { return m_generations; }
    QString lastError() const { return m_error; }

private:
    QString m_dataDir;
    UiDispatcher& m_dispatcher;
    TtiskHost& m_host;
    ExportMediaSource* m_media;
    mutable std::mutex m_state; // running and the decision to end, against requestGeneration
    bool m_running = false;
    std::atomic<bool> m_restart{false};
    std::atomic<bool> m_abort{false};
    int m_generations = 0;
    QString m_error;
};

} // namespace vidorka
