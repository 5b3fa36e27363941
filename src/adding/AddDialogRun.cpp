/*
 * Passes the add dialog's search and add starts to a csfd::LoadingRun and remembers which kind of
 * run it started, so that the run's finished signal reaches the dialog's searchFinished or
 * addRunFinished. Each start sets the kind before calling the run and puts it back to None when
 * the run refuses.
 */
#include "adding/AddDialogRun.h"

#include "adding/AddDialog.h"
#include "csfd/LoadingRun.h"

namespace vidorka {

AddDialogRun::AddDialogRun(csfd::LoadingRun& run, QObject* parent) : QObject(parent), m_run(run)
{
    connect(&m_run, &csfd::LoadingRun::finished, this, &AddDialogRun::finished);
}

bool AddDialogRun::startBatchSearch(csfd::SearchJob job, int waitingRows)
{
    m_kind = Kind::Batch;
    if (m_run.startBatchSearch(std::move(job), waitingRows))
        return true;
    m_kind = Kind::None;
    return false;
}

bool AddDialogRun::startSingleSearch(csfd::SearchJob job)
{
    m_kind = Kind::Single;
    if (m_run.startSingleSearch(std::move(job)))
        return true;
    m_kind = Kind::None;
    return false;
}

bool AddDialogRun::startAdding(csfd::DialogLoadRequest request)
{
    m_kind = Kind::Adding;
    // Emptied first, so failedIds and skippedIds hold only this run's reports.
    m_failed.clear();
    m_skipped.clear();
    // Each report is first recorded by id, then passed on to the dialog if one is set.
    const auto handBack = [this](int id, csfd::DialogItemOutcome outcome) {
        if (outcome == csfd::DialogItemOutcome::Failed)
            m_failed.append(id);
        else if (outcome == csfd::DialogItemOutcome::Skipped)
            m_skipped.append(id);
        if (m_dialog)
            m_dialog->handBack(id, outcome);
    };
    if (m_run.startAddFromDialog(std::move(request), handBack))
        return true;
    m_kind = Kind::None;
    return false;
}

void AddDialogRun::finished()
{
    // The kind is read and reset before the dialog is called, so a run started from within
    // searchFinished or addRunFinished keeps its own kind.
    const Kind kind = m_kind;
    m_kind = Kind::None;
    if (m_dialog) {
        if (kind == Kind::Batch || kind == Kind::Single)
            m_dialog->searchFinished(kind == Kind::Batch);
        else if (kind == Kind::Adding)
            m_dialog->addRunFinished();
    }
    // A finished signal that comes while no start of this object is pending emits nothing.
    if (kind != Kind::None)
        emit ended();
}

} // namespace vidorka
