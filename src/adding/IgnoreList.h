#pragma once

#include <QSet>
#include <QStringList>

namespace vidorka {

// Full paths of files and folders that the scans never offer. Entries compare exactly (case and
// whole text). Belongs to the open list file; lives on the UI thread.
class IgnoreList
{
public:
    // Adds the path unless an equal entry exists; true when it was added.
    bool add(const QString& path);
    // Removes the entry equal to the path; true when there was one.
    bool remove(const QString& path);
    void clear();

    bool Ignorovano(const QString& path) const { return m_set.contains(path); }
    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QStringList m_entries;
    QSet<QString> m_set;
};

} // namespace vidorka
