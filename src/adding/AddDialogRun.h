#pragma once

#include "csfd/LoadRequest.h"

#include <QObject>

namespace vidorka {

class AddDialog;

namespace csfd {
class LoadingRun;
struct SearchJob;
} // namespace csfd

// Runs the add dialog's searches and its adding as loading runs and reports their ends back to the
// dialog. A host of the dialog forwards its run starts here. UI thread.
class AddDialogRun final : public QObject
{
    Q_OBJECT

public:
    AddDialogRun(csfd::LoadingRun& run, QObject* parent = nullptr);
    void setDialog(AddDialog* dialog) { m_dialog = dialog; }

    bool startBatchSearch(csfd::SearchJob job, int waitingRows);
    bool startSingleSearch(csfd::SearchJob job);
    bool startAdding(csfd::DialogLoadRequest request);

    // The rows of the last add run that failed or were skipped, by their ids in the request.
    const QList<int>& failedIds() const { return m_failed; }
    const QList<int>& skippedIds() const { return m_skipped; }

signals:
    // After the dialog has taken the end of the run.
    void ended();

private:
    enum class Kind
    {
        None,
        Batch,
        Single,
        Adding
    };
    void finished();

    csfd::LoadingRun& m_run;
    AddDialog* m_dialog = nullptr;
    Kind m_kind = Kind::None;
    QList<int> m_failed;
    QList<int> m_skipped;
};

} // namespace vidorka
