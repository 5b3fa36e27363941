/*
 * Holds the rows of the ignored-missing window as a copy taken on open, with one mark per row and
 * a marked count that setMark, markAll and unmarkAll keep in step. remove and removeAll take paths
 * off the IgnoredMissing list through Neignorovat and shrink the copy to match.
 */
#include "adding/IgnoredMissingView.h"

#include "adding/MissingFiles.h"

namespace vidorka {

void IgnoredMissingView::open()
{
    m_rows = m_list.entries();
    m_marks.assign(m_rows.size(), false);
    m_markedCount = 0;
}

void IgnoredMissingView::close()
{
    unmarkAll();
}

void IgnoredMissingView::toggle(int index)
{
    if (index >= 0 && index < count())
        setMark(index, !m_marks[std::size_t(index)]);
}

void IgnoredMissingView::setMark(int index, bool on)
{
    if (index < 0 || index >= count() || m_marks[std::size_t(index)] == on)
        return;
    m_marks[std::size_t(index)] = on;
    // Only a real change gets here, so no row is counted twice.
    m_markedCount += on ? 1 : -1;
}

void IgnoredMissingView::markAll()
{
    m_marks.assign(m_rows.size(), true);
    m_markedCount = count();
}

void IgnoredMissingView::unmarkAll()
{
    m_marks.assign(m_rows.size(), false);
    m_markedCount = 0;
}

bool IgnoredMissingView::remove(int selected)
{
    QStringList kept;
    for (int i = 0; i < count(); ++i) {
        // Any mark wins over the selection. With no mark only the selected row goes, and an index
        // outside the rows removes nothing.
        const bool goes = m_markedCount > 0 ? m_marks[std::size_t(i)] : i == selected;
        if (goes)
            m_list.Neignorovat(m_rows[i]);
        else
            kept.append(m_rows[i]);
    }
    m_rows = kept;
    // unmarkAll also resizes the marks to the rows that are left.
    unmarkAll();
    return m_rows.isEmpty();
}

void IgnoredMissingView::removeAll()
{
    for (const QString& path : std::as_const(m_rows))
        m_list.Neignorovat(path);
    m_rows.clear();
    unmarkAll();
}

} // namespace vidorka
