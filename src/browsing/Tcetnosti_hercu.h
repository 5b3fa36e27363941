#pragma once

#include "browsing/Statistics.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace vidorka {

// Counts the actors of the shown films for the statistics window on a worker thread, so that the
// window opens at once. The object lives on the UI thread; each run has its own QThread and works
// on a copy of the actors cells taken when the window opened. Results come back by value through
// the actorTable signal, on the UI thread, only for the opening that is still current.
class Tcetnosti_hercu final : public QObject
{
    Q_OBJECT

public:
    // The counting step; tests replace it to hold the worker at a known point.
    using CountFn = std::function<FrequencyTable(const std::vector<QString>&)>;

    explicit Tcetnosti_hercu(QObject* parent = nullptr);
    Tcetnosti_hercu(CountFn count, QObject* parent = nullptr);
    ~Tcetnosti_hercu() override;
    Tcetnosti_hercu(const Tcetnosti_hercu&) = delete;
    Tcetnosti_hercu& operator=(const Tcetnosti_hercu&) = delete;

    // The statistics window opened over these actors cells: starts a run, or asks the running one
    // to count again with them.
    void windowOpened(std::vector<QString> actorCells);
    // The window closed: a running count is cancelled unless a request is pending.
    void windowClosed();

    enum Request : int
    {
        None,
        Cancel,
        Again
    };
    bool isRunning() const { return m_running.load(); }
    // The table just delivered by actorTable, moved out: a receiver that keeps it takes it instead
    // of copying a table of many thousands of names on the UI thread.
    FrequencyTable takeTable() { return std::move(m_delivered); }
    Request request() const { return Request(m_request.load()); }

signals:
    // The actor table of the current opening, sorted; the window fills its table and completes the
    // summary line with completeActorLine.
    void actorTable(const vidorka::FrequencyTable& table);

private:
    void run();
    void deliver(FrequencyTable table, quint64 opening);

    CountFn m_count;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_request{None};
    // Guards the hand-over of a new snapshot and the end-of-run decision, so a request made just
    // as the run ends is never lost. Held only for a few instructions on either side.
    std::mutex m_mutex;
    std::vector<QString> m_cells;
    quint64 m_runOpening = 0; // the opening the worker's snapshot belongs to
    // UI thread only.
    quint64 m_opening = 0;
    FrequencyTable m_delivered;
    bool m_windowOpen = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace vidorka
