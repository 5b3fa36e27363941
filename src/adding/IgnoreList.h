#pragma once

#include <QSet>
#include <QStringList>
#include <functional>

namespace vidorka {

// Full paths of files and folders that the scans never offer. Entries compare exactly (case and
// whole text). Belongs to the open list file; lives on the UI thread.
class IgnoreList
{
public:
    // Keeps its own entries.
    IgnoreList();
    // Works on entries held elsewhere (the open list's ignored companion list), so that the program
    // keeps one ignore list in memory. The list may be replaced or changed behind this object (a
    // list is opened or sorted): the index follows at the next call.
    explicit IgnoreList(QStringList& entries);
    IgnoreList(const IgnoreList&) = delete;
    IgnoreList& operator=(const IgnoreList&) = delete;

    // Adds the path unless an equal entry exists; true when it was added.
    bool add(const QString& path);
    // Removes the entry equal to the path; true when there was one.
    bool remove(const QString& path);
    void clear();
    // Puts the entries in the order of less (a stable sort).
    void sortEntries(const std::function<bool(const QString&, const QString&)>& less);

    bool Ignorovano(const QString& path) const;
    const QStringList& entries() const { return *m_entries; }
    bool isEmpty() const { return m_entries->isEmpty(); }

private:
    // Rebuilds the index when the entries are no longer those it was built from: it holds a shared
    // copy of them, so any change made elsewhere detaches the list and shows as other data.
    void sync() const;
    void reindexed() const;

    QStringList m_own;
    QStringList* m_entries;
    mutable QStringList m_indexed;
    mutable QSet<QString> m_set;
};

} // namespace vidorka
