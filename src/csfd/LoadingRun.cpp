/*
 * Drives one loading run on the UI thread. A start method refuses while a run is active, begin
 * resets RunState, Aktivovat prepares the host and the list, and startThread runs a Tvlakno over
 * the shared m_setup and m_state, either on a worker thread or inline. The worker ends by running
 * threadEnded on the UI thread through the dispatcher. threadEnded then shows the forced wait,
 * restarts a pause that was already lifted, stays paused, or schedules finishStep. The buttons
 * only set requests in m_state for the thread to read, and m_waitGeneration makes out-of-date wait
 * timers do nothing.
 */
#include "csfd/LoadingRun.h"

#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/UiDispatcher.h"
#include "csfd/PageKinds.h"

#include <QCoreApplication>

namespace vidorka::csfd {

LoadingRun::LoadingRun(LoadingSetup setup, bool threads, QObject* parent)
    : ProgressSource(parent), m_setup(std::move(setup)), m_threads(threads)
{
    // Without a host, a static default LoadingHost is put in its place, so the rest of the class
    // calls m_setup.host without null checks.
    if (!m_setup.host) {
        static LoadingHost none;
        m_setup.host = &none;
    }
}

LoadingRun::~LoadingRun()
{
    // The owner waits for the end of a run before it goes; this only keeps a late destruction from
    // leaving a running thread behind.
    m_state.abortRequested = true;
    joinWorker();
}

void LoadingRun::stopForGood()
{
    // The thread's last step runs threadEnded on the UI thread through runBlocking, so the UI
    // thread keeps serving events in 10 ms slices until m_threadRunning drops. Joining straight
    // away would leave each thread waiting for the other.
    m_state.abortRequested = true;
    while (m_threads && m_threadRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    joinWorker();
}

void LoadingRun::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void LoadingRun::change(const std::function<void(LoadingProgress&)>& fn)
{
    // Every progress edit goes through here: the fields change first, and only then do the host
    // and the window's signal see the new values.
    fn(m_progress);
    m_setup.host->progressChanged(m_progress);
    emit progressChanged();
}

bool LoadingRun::begin(RunMode mode, int total, bool keepDialogOpen)
{
    // A second start while a run is active, or a run with nothing to do (a total of 0 or less), is
    // refused before any state is touched.
    if (m_state.runActive || total <= 0)
        return false;
    m_state.runMode = mode;
    m_state.totalCount = total;
    m_state.keepDialogOpen = keepDialogOpen;
    m_state.pauseRequested = false;
    m_state.paused = false;
    m_state.abortRequested = false;
    m_state.loginRetry = false;
    m_state.waitDue = false;
    m_state.stoppedRefused = false;
    m_state.stoppedCheck.clear();
    // Each run gets a fresh CheckSession over the data folder, which its threads share through
    // m_state.
    m_state.checks = std::make_shared<CheckSession>(m_setup.dataDir);
    m_state.itemCursor = mode == RunMode::BatchSearch ? -1 : 0;
    m_state.updateCursor = 0;
    m_state.seriesUrl.clear();
    m_state.firstItemDone = false;
    m_state.refusedPages = 0;
    m_state.failedRows.clear();
    m_state.failedAddresses.clear();
    m_state.added = m_state.merged = m_state.alreadyListed = m_state.filmPages = 0;
    Aktivovat();
    return true;
}

bool LoadingRun::startBatchSearch(SearchJob job, int waitingRows)
{
    if (m_state.runActive || !job.table)
        return false;
    m_search = std::move(job);
    // In series mode a batch search is one item whatever the number of waiting rows: 5 rows give a
    // total of 1, and 0 rows still give 0, which begin refuses.
    return begin(RunMode::BatchSearch, m_search.series ? std::min(waitingRows, 1) : waitingRows, true);
}

bool LoadingRun::startSingleSearch(SearchJob job)
{
    if (m_state.runActive || !job.table)
        return false;
    m_search = std::move(job);
    return begin(RunMode::SingleSearch, 1, true);
}

bool LoadingRun::startAddFromDialog(DialogLoadRequest request, DialogHandBack handBack)
{
    if (m_state.runActive)
        return false;
    m_dialog = std::move(request);
    m_handBack = std::move(handBack);
    return begin(RunMode::AddFromDialog, int(m_dialog.items.size()), m_dialog.keepDialogOpen);
}

bool LoadingRun::startAddFromAddresses(const QString& text)
{
    if (m_state.runActive)
        return false;
    const Endpoints& e = *m_setup.endpoints;
    const QStringList queue = csfdFilmAddresses(text, e.csfdBase, e.csfdDomain);
    if (queue.isEmpty())
        return false;
    m_state.addressQueue = queue;
    // Repeated addresses in the text are not merged here, so the same film given twice counts as
    // two items.
    return begin(RunMode::AddFromAddresses, int(queue.size()), false);
}

bool LoadingRun::startUpdate()
{
    if (m_state.runActive)
        return false;
    const FilmList& films = *m_setup.films;
    int marked = 0;
    for (const FilmRecord& film : films.films())
        marked += film.marked ? 1 : 0;
    // With 3 marked films in a list of 10, UpdateMarked starts with a total of 3. With none
    // marked, all 10 are updated, and an empty list gives 0, which begin refuses.
    return marked ? begin(RunMode::UpdateMarked, marked, false)
                  : begin(RunMode::UpdateAll, films.filmCount(), false);
}

void LoadingRun::Aktivovat()
{
    m_state.processedCount = 0;
    change([](LoadingProgress& p) {
        p = LoadingProgress{};
        p.abortEnabled = p.pauseEnabled = true;
        p.pauseCaption = LoadingTexts::Pause;
        p.caption = LoadingTexts::Caption;
    });
    const RunMode mode = m_state.runMode;
    m_login = m_setup.host->loginSettings();
    if (!isSearchMode(mode)) {
        // Wanting one's own ratings with no stored password shows the login dialog first. The
        // settings are then read again to pick up what the dialog stored.
        if (m_login.stahovat_moje_hodnoceni && m_login.heslo.isEmpty()) {
            m_setup.host->showLoginDialog();
            m_login = m_setup.host->loginSettings();
        }
        // Update runs remember the top visible row for the finish step. Add runs switch filtering
        // off, and finishStep switches it back on.
        if (isUpdateMode(mode))
            m_topRow = m_setup.host->topVisibleRow();
        else
            m_setup.host->setFiltering(false);
        m_listWasEmpty = m_setup.films->filmCount() == 0;
    }
    // A batch search uses its own sort when one is set. Otherwise a stable sort by title keeps
    // rows with equal titles in their order.
    if (mode == RunMode::BatchSearch && m_search.sortByTitle) {
        m_search.sortByTitle();
    } else if (mode == RunMode::BatchSearch) {
        std::stable_sort(m_search.table->begin(), m_search.table->end(),
                         [](const AddRow& a, const AddRow& b) { return a.title < b.title; });
    }
    m_state.runActive = true;
    change([&](LoadingProgress& p) {
        p.percent = 0;
        p.processed = 0;
        p.total = m_state.totalCount;
        p.bar = BarState::Normal;
        p.shown = true;
    });
    startThread();
}

void LoadingRun::startThread()
{
    // A thread that ended after a pause or wait is joined before m_worker is reassigned, because
    // assigning to a joinable std::thread terminates the program.
    joinWorker();
    m_threadRunning = true;
    // The body gives Tvlakno the search data or the dialog data only in their own modes. When
    // run() returns, it hands threadEnded to the UI thread; with threads off, all of it runs at
    // once on the caller's thread.
    auto body = [this] {
        SearchJob* search = isSearchMode(m_state.runMode) ? &m_search : nullptr;
        const DialogLoadRequest* dialog = m_state.runMode == RunMode::AddFromDialog ? &m_dialog : nullptr;
        Tvlakno thread(m_setup, m_state, search, dialog, &m_handBack, m_login,
                       [this](const std::function<void(LoadingProgress&)>& fn) { change(fn); });
        thread.run();
        m_setup.dispatcher->runBlocking([this] { threadEnded(); });
    };
    if (m_threads)
        m_worker = std::thread(body);
    else
        body();
}

// The UI thread learns here that a thread has ended; until then the buttons only set requests, so
// that the UI thread never waits for a thread that waits for it.
void LoadingRun::threadEnded()
{
    m_threadRunning = false;
    // An abort overrides a pending pause and a pending forced wait, so the run goes on towards its
    // finish step.
    if (m_state.abortRequested) {
        m_state.paused = false;
        m_state.waitDue = false;
    }
    if (m_state.waitDue) {
        showWait();
        return;
    }
    if (m_state.paused && m_progress.pauseCaption != LoadingTexts::Continue) {
        // "Pokračovat" was pressed while the thread was pausing.
        m_state.paused = false;
        change([](LoadingProgress& p) {
            p.bar = BarState::Normal;
            p.caption = LoadingTexts::Caption;
        });
        startThread();
        return;
    }
    // A paused run waits for its button, and a disabled progress gets no finish step from here.
    // Otherwise finishStep follows after FinishDelayMs, 600 ms.
    if (m_state.paused || !m_progress.enabled)
        return;
    m_setup.clock->after(FinishDelayMs, this, [this] { finishStep(); });
}

void LoadingRun::showWait()
{
    // Each wait takes a new generation. Its one-second ticks and its 180-second timeout do nothing
    // once Necekat, Prerusit_nacitani or finishStep has moved the generation on.
    const int generation = ++m_waitGeneration;
    change([](LoadingProgress& p) {
        p.waiting = true;
        p.waitSeconds = 0;
        p.enabled = false;
    });
    m_setup.clock->after(1000, this, [this, generation] { waitTick(generation); });
    m_setup.clock->after(WaitSeconds * 1000, this, [this, generation] {
        if (generation == m_waitGeneration)
            Necekat();
    });
}

void LoadingRun::waitTick(int generation)
{
    if (generation != m_waitGeneration || !m_progress.waiting)
        return;
    // The counter rises once a second and stops at WaitSeconds, after which no further tick is
    // scheduled.
    change([](LoadingProgress& p) { p.waitSeconds = std::min(p.waitSeconds + 1, WaitSeconds); });
    if (m_progress.waitSeconds < WaitSeconds)
        m_setup.clock->after(1000, this, [this, generation] { waitTick(generation); });
}

void LoadingRun::Necekat()
{
    if (!m_progress.waiting)
        return;
    ++m_waitGeneration;
    m_state.pauseRequested = false;
    change([](LoadingProgress& p) {
        p.waiting = false;
        p.enabled = true;
        p.bar = BarState::Normal;
        p.caption = LoadingTexts::Caption;
    });
    // Only a paused run whose thread has ended is started again here.
    if (m_state.paused && !m_threadRunning) {
        m_state.paused = false;
        startThread();
    }
}

void LoadingRun::Prerusit_nacitani()
{
    if (!m_progress.waiting)
        return;
    ++m_waitGeneration;
    m_state.pauseRequested = false;
    change([](LoadingProgress& p) {
        p.waiting = false;
        p.enabled = true;
        p.bar = BarState::Normal;
    });
    Prerusit();
}

void LoadingRun::pauseOrContinue()
{
    if (!m_state.runActive || !m_progress.pauseEnabled)
        return;
    // Pausing only sets the request for the thread to read and flips the caption; nothing waits
    // here.
    if (m_progress.pauseCaption == LoadingTexts::Pause) {
        m_state.pauseRequested = true;
        change([](LoadingProgress& p) { p.pauseCaption = LoadingTexts::Continue; });
        return;
    }
    m_state.pauseRequested = false;
    // Resuming a paused run with exactly one item left (for example total 5, processed 4) disables
    // both buttons.
    const bool oneLeft = m_state.totalCount - m_state.processedCount == 1;
    change([&](LoadingProgress& p) {
        p.pauseCaption = LoadingTexts::Pause;
        p.bar = BarState::Normal;
        p.caption = LoadingTexts::Caption;
        if (m_state.paused && oneLeft)
            p.abortEnabled = p.pauseEnabled = false;
    });
    if (m_state.paused && !m_threadRunning) {
        m_state.paused = false;
        startThread();
    }
}

void LoadingRun::Prerusit()
{
    if (!m_state.runActive)
        return;
    m_state.pauseRequested = false;
    // A paused run with no thread has nothing to stop, so it finishes at once. Otherwise the
    // request is set, and the thread's end reaches finishStep through threadEnded.
    if (m_state.paused && !m_threadRunning) {
        m_state.paused = false;
        finishStep();
        return;
    }
    // The thread ends after its current item (or has ended, and the finish step is on its way).
    change([](LoadingProgress& p) { p.finishing = true; });
    m_state.abortRequested = true;
}

void LoadingRun::finishStep()
{
    if (!m_state.runActive)
        return;
    joinWorker();
    m_state.runActive = false;
    m_state.waitDue = false;
    // Moving the generation on disarms any wait timers still scheduled.
    ++m_waitGeneration;
    change([](LoadingProgress& p) {
        p.shown = false;
        p.finishing = false;
        p.waiting = false;
        p.enabled = true;
    });
    FilmList& films = *m_setup.films;
    const bool hasFilms = films.filmCount() > 0;
    if (hasFilms)
        m_setup.host->Povolit_stahovani(true);

    const RunMode mode = m_state.runMode;
    // A login retry forgets the password and, 1 ms later on the clock, begins the same mode with
    // the same total, unless a run has started meanwhile. No finish is reported in this case.
    if (m_state.loginRetry) {
        m_setup.host->forgetPassword();
        m_state.loginRetry = false;
        m_state.abortRequested = false;
        m_setup.clock->after(1, this, [this, mode] {
            if (m_state.runActive)
                return;
            begin(mode, m_state.totalCount, m_state.keepDialogOpen);
        });
        return;
    }

    LoadingHost::Finish finish;
    finish.mode = mode;
    finish.keepDialogOpen = m_state.keepDialogOpen;
    finish.listHasFilms = hasFilms;
    finish.filmRun = !isSearchMode(mode) && hasFilms;
    finish.topRow = m_topRow;
    finish.firstRunOnNewList = m_listWasEmpty;
    // Rows are numbered from 1. Add runs put "0" where Watched is empty, and an update of marked
    // films clears every mark.
    if (finish.filmRun) {
        for (int row = 1; row <= films.filmCount(); ++row) {
            if (isAddMode(mode) && films.cell(row, Col::Watched).isEmpty())
                films.setCell(row, Col::Watched, QStringLiteral("0"));
            if (mode == RunMode::UpdateMarked && films.film(row).marked)
                films.setMarked(row, false);
        }
        films.Prepnout_zmeneno(true);
    }
    if (!isSearchMode(mode))
        m_setup.host->setFiltering(true);
    m_setup.host->runFinished(finish);
    m_state.abortRequested = false;
    emit finished();
}

} // namespace vidorka::csfd
