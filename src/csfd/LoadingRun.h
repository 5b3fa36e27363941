#pragma once

#include "csfd/ProgressSource.h"
#include "csfd/Tvlakno.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <thread>

namespace vidorka::csfd {

// A loading run as the loading window drives it: the start step (Aktivovat), the threads of the
// run, pause and continue, the forced wait "Čekání", abort with "Dokončování" and the finish step.
// Lives on the UI thread; the window shows progress() and forwards its buttons here.
class LoadingRun final : public ProgressSource
{
    Q_OBJECT

public:
    static constexpr int WaitSeconds = 180;
    static constexpr int FinishDelayMs = 600;

    // setup must outlive the run. With threads off, each thread body runs at once on the calling
    // thread (the command-line tool, tests and the benchmark); the dispatcher must then run inline.
    explicit LoadingRun(LoadingSetup setup, bool threads = true, QObject* parent = nullptr);
    ~LoadingRun() override;

    // Run starts; each returns false when a run is already active or there is nothing to do.
    bool startBatchSearch(SearchJob job, int waitingRows);
    bool startSingleSearch(SearchJob job);
    bool startAddFromDialog(DialogLoadRequest request, DialogHandBack handBack);
    // Every ČSFD film address in text is queued; false when there is none.
    bool startAddFromAddresses(const QString& text);
    // Update of the marked films when some rows are marked, else of all films.
    bool startUpdate();

    // The second button: "Pozastavit" or "Pokračovat".
    void pauseOrContinue() override;
    // "Přerušit", Esc or closing the loading window.
    void Prerusit() override;
    // The wait window's buttons ("Nečekat" also for Esc and closing).
    void Necekat();
    void Prerusit_nacitani();

    const LoadingProgress& progress() const override { return m_progress; }
    const RunState& state() const { return m_state; }
    bool active() const override { return m_state.runActive; }
    // UI thread, when the owner goes while a run works (a window destroyed without closing): the
    // run is aborted and its thread served until it has ended, so nothing waits for the other.
    void stopForGood();

signals:
    // After the finish step, on the UI thread.
    void finished();

private:
    void Aktivovat();
    void startThread();
    void threadEnded();
    void finishStep();
    void showWait();
    void waitTick(int generation);
    void change(const std::function<void(LoadingProgress&)>& fn);
    void joinWorker();
    bool begin(RunMode mode, int total, bool keepDialogOpen);

    LoadingSetup m_setup;
    bool m_threads;
    RunState m_state;
    LoadingProgress m_progress;
    SearchJob m_search;
    DialogLoadRequest m_dialog;
    DialogHandBack m_handBack;
    LoginSettings m_login;
    std::thread m_worker;
    bool m_threadRunning = false; // from the start of a thread to its threadEnded, UI thread only
    int m_waitGeneration = 0;
    int m_topRow = 0;
    bool m_listWasEmpty = false;
};

} // namespace vidorka::csfd
