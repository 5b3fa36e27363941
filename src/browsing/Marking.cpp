/*
 * Changes marks only through FilmList::setMarked, and only for rows whose mark differs. Rows are
 * 1-based. MarkDrag::press fixes the drag's direction from the pressed row's old mark; enter
 * applies that direction to each further row until release.
 */
#include "browsing/Marking.h"

#include "core/FilmList.h"

#include <QRandomGenerator>

namespace vidorka {

void markShown(FilmList& films, const std::vector<int>& shownRows, bool marked)
{
    for (int row : shownRows) {
        if (films.film(row).marked != marked)
            films.setMarked(row, marked);
    }
}

void MarkDrag::press(FilmList& films, int row)
{
    m_marking = !films.film(row).marked;
    films.setMarked(row, m_marking);
    m_active = true;
    m_startRow = row;
    m_lastRow = row;
}

void MarkDrag::enter(FilmList& films, int row)
{
    // Rejects rows outside 1 to filmCount, and skips the start row and the last entered row, so a
    // row entered again is not set twice.
    if (!m_active || row < 1 || row > films.filmCount() || row == m_startRow || row == m_lastRow)
        return;
    m_lastRow = row;
    if (films.film(row).marked != m_marking)
        films.setMarked(row, m_marking);
}

int randomShownRow(const std::vector<int>& shownRows, QRandomGenerator& random)
{
    if (shownRows.empty())
        return 0;
    // bounded(n) yields 0 to n - 1, so every shown row is equally likely.
    return shownRows[std::size_t(random.bounded(qint64(shownRows.size())))];
}

} // namespace vidorka
