#include "browsing/Tcetnosti_hercu.h"

#include <QThread>

namespace vidorka {

Tcetnosti_hercu::Tcetnosti_hercu(QObject* parent) : Tcetnosti_hercu(countActors, parent)
{}

Tcetnosti_hercu::Tcetnosti_hercu(CountFn count, QObject* parent) : QObject(parent), m_count(std::move(count))
{}

Tcetnosti_hercu::~Tcetnosti_hercu()
{
    m_request.store(Cancel);
    // The worker never waits for the UI thread, so joining here cannot deadlock.
    if (m_thread)
        m_thread->wait();
}

void Tcetnosti_hercu::windowOpened(std::vector<QString> actorCells)
{
    m_windowOpen = true;
    ++m_opening;
    std::lock_guard lock(m_mutex);
    m_cells = std::move(actorCells);
    m_runOpening = m_opening;
    if (m_running.load()) {
        m_request.store(Again);
        return;
    }
    m_running.store(true);
    m_request.store(None);
    // The previous run has left its loop; its thread is finishing at most its last return.
    if (m_thread)
        m_thread->wait();
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

void Tcetnosti_hercu::windowClosed()
{
    m_windowOpen = false;
    int expected = None;
    if (m_running.load())
        m_request.compare_exchange_strong(expected, Cancel);
}

void Tcetnosti_hercu::run()
{
    for (;;) {
        std::vector<QString> cells;
        quint64 opening = 0;
        {
            std::lock_guard lock(m_mutex);
            cells = std::move(m_cells);
            m_cells.clear();
            opening = m_runOpening;
        }
        if (m_request.load() != Cancel) {
            FrequencyTable table = m_count(cells);
            QMetaObject::invokeMethod(
                this,
                [this, table = std::move(table), opening]() mutable { deliver(std::move(table), opening); },
                Qt::QueuedConnection);
        }
        std::lock_guard lock(m_mutex);
        if (m_request.load() == Again) {
            m_request.store(None);
            continue;
        }
        m_request.store(None);
        m_running.store(false);
        return;
    }
}

void Tcetnosti_hercu::deliver(FrequencyTable table, quint64 opening)
{
    // A result for an earlier opening, or for a window closed since, is dropped.
    if (!m_windowOpen || opening != m_opening)
        return;
    m_delivered = std::move(table);
    emit actorTable(m_delivered);
    m_delivered.clear();
}

} // namespace vidorka
