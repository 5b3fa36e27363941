#include "adding/IgnoreList.h"

namespace vidorka {

bool IgnoreList::add(const QString& path)
{
    if (m_set.contains(path))
        return false;
    m_set.insert(path);
    m_entries.append(path);
    return true;
}

bool IgnoreList::remove(const QString& path)
{
    if (!m_set.remove(path))
        return false;
    m_entries.removeOne(path);
    return true;
}

void IgnoreList::clear()
{
    m_entries.clear();
    m_set.clear();
}

} // namespace vidorka
