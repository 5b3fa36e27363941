/*
 * Keeps the entries of an ignore list in a QStringList, either its own or one held elsewhere, with
 * a QSet index for exact lookups. Every call first runs sync, which rebuilds the set when the
 * list's data is no longer the shared copy taken at the last change. Each change made here takes a
 * new copy through reindexed.
 */
#include "adding/IgnoreList.h"

#include <algorithm>

namespace vidorka {

// m_entries points at m_own, so copying is deleted: a copy would point into the original.
IgnoreList::IgnoreList() : m_entries(&m_own)
{}

IgnoreList::IgnoreList(QStringList& entries) : m_entries(&entries)
{}

void IgnoreList::sync() const
{
    // The same data pointer and size mean that no change has detached the list since the copy was
    // taken.
    if (m_indexed.constData() == m_entries->constData() && m_indexed.size() == m_entries->size())
        return;
    m_set = QSet<QString>(m_entries->cbegin(), m_entries->cend());
    reindexed();
}

void IgnoreList::reindexed() const
{
    m_indexed = *m_entries;
}

bool IgnoreList::Ignorovano(const QString& path) const
{
    sync();
    return m_set.contains(path);
}

bool IgnoreList::add(const QString& path)
{
    sync();
    if (m_set.contains(path))
        return false;
    m_set.insert(path);
    m_entries->append(path);
    reindexed();
    return true;
}

bool IgnoreList::remove(const QString& path)
{
    sync();
    if (!m_set.contains(path))
        return false;
    m_entries->removeOne(path);
    // A list loaded from a file written elsewhere may hold an entry twice.
    if (!m_entries->contains(path))
        m_set.remove(path);
    reindexed();
    return true;
}

void IgnoreList::clear()
{
    m_entries->clear();
    m_set.clear();
    reindexed();
}

void IgnoreList::sortEntries(const std::function<bool(const QString&, const QString&)>& less)
{
    sync();
    std::stable_sort(m_entries->begin(), m_entries->end(), less);
    reindexed();
}

} // namespace vidorka
