#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vidorka {

class UiDispatcher;

// What one relocation search looks for: each item is a row's "Soubor" text (a name, or a title
// folder and the path below it) and the size its entry records.
struct RelocationQuery
{
    QString file;
    std::optional<qint64> size;
};

// Finds, for each query, the folder below base (base itself first) that holds its file. The tree
// is walked once for all queries: sub-folders in name order, depth first, hidden folders not
// entered, no folder twice. A folder that matches is the find and the folders under it are not
// searched for that query. Of several finds the one whose size equals the query's wins, else the
// one found last. Empty text where nothing was found. stop is asked between folders; when it says
// yes the search gives up and returns nothing. progress gets 0–100. Any thread.
std::optional<QStringList> findNewLocations(const QString& base, const std::vector<RelocationQuery>& queries,
                                            const std::function<bool()>& stop = {},
                                            const std::function<void(int)>& progress = {});

// The size a relocated entry would record for the item at path, as the scans size it: a DVD's
// "VIDEO_TS.IFO" and a folder by the folder's content, a file by its length.
std::optional<qint64> relocatedItemSize(const QString& path);

// Tnova_umisteni: new location.
// The relocation search worker: one run, on its own thread. It takes a snapshot of the rows on the
// UI thread, searches, and hands progress and the results back through the dispatcher, waiting each
// time. The UI thread asks it to cancel or restart through the shared request value; the decision
// what to do at the end is taken on the UI thread, so a request made meanwhile is never lost.
class Tnova_umisteni final
{
public:
    enum Request : int
    {
        None = 0,
        Cancel = 1,
        Restart = 2
    };

    struct Snapshot
    {
        QString base;
        std::vector<RelocationQuery> queries;
        std::vector<quint64> ids; // which table row each query belongs to
    };

    // Called on the UI thread.
    struct Hooks
    {
        std::function<Snapshot()> snapshot;
        std::function<void(int)> progress;
        // The finds of a pass that was not cancelled, by row id.
        std::function<void(const std::vector<quint64>&, const QStringList&)> results;
        // The run ends (no restart pending): the window enables "Prohledat" again.
        std::function<void()> finished;
    };

    Tnova_umisteni(UiDispatcher& ui, Hooks hooks, std::atomic<int>& request);
    void run();

private:
    UiDispatcher& m_ui;
    Hooks m_hooks;
    std::atomic<int>& m_request;
};

} // namespace vidorka
