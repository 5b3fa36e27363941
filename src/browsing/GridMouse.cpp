/*
 * Holds the mouse logic of the grid. rightPress maps a column to a right-press action. HoldMenu
 * follows one right-button press until its timer fires, and FollowMouse decides when the hover
 * timer starts and whether its firing moves the selection. ownRatingPreviewShown decides which
 * rows draw the own-rating preview.
 */
#include "browsing/GridMouse.h"

#include "core/FilmColumns.h"

namespace vidorka {

RightPress rightPress(int col)
{
    if (col >= Col::Title && col <= Col::ImdbRating)
        return RightPress::ToggleMarkDrag;
    switch (col) {
    case Col::UserRating:
        return RightPress::ClearOwnRating;
    case Col::Watched:
        return RightPress::WatchedDialog;
    case Col::Custom1:
    case Col::Custom2:
    case Col::Custom3:
        return RightPress::CustomEditor;
    default:
        return RightPress::Nothing;
    }
}

void HoldMenu::press(QPoint pos, int row)
{
    // A press on a row below 1 never arms the menu.
    m_pending = row >= 1;
    m_pos = pos;
    m_row = row;
}

void HoldMenu::move(QPoint pos, int row)
{
    if (!m_pending)
        return;
    const QPoint d = pos - m_pos;
    // Comparing squared distances avoids a square root: a move of (8, 7) gives 113, which is more
    // than 100, so the hold is cancelled.
    if (row != m_row || d.x() * d.x() + d.y() * d.y() > Slack * Slack)
        m_pending = false;
}

bool HoldMenu::fire()
{
    // Clearing the flag here makes the menu open at most once per press.
    const bool open = m_pending;
    m_pending = false;
    return open;
}

int FollowMouse::delayMs(int setting)
{
    switch (setting) {
    case 1:
        return 250;
    case 2:
        return 500;
    case 3:
        return 1000;
    default:
        return 0;
    }
}

bool FollowMouse::pointerMoved(int hoverRow, int topRow, bool timerRunning) const
{
    // The check uses the offset from the top row rather than the row itself. So when the grid
    // scrolls new rows under a still pointer and the offset stays the same, the timer does not
    // start again.
    return !timerRunning && hoverRow >= 1 && hoverRow - topRow != m_lastOffset;
}

bool FollowMouse::fire(bool windowAndGridEnabled, int hoverRow, int selectedRow, int topRow)
{
    if (!windowAndGridEnabled || hoverRow <= 0 || hoverRow == selectedRow)
        return false;
    m_lastOffset = hoverRow - topRow;
    return true;
}

bool ownRatingPreviewShown(int row, bool rowMarked, int hoverRow, int hoverCol, bool hoverRowMarked,
                           int markedCount)
{
    // Only the own-rating column of a film row previews. While films are marked, hovering a marked
    // row previews the value on every marked row.
    if (hoverCol != Col::UserRating || hoverRow < 1)
        return false;
    if (row == hoverRow)
        return true;
    return markedCount > 0 && rowMarked && hoverRowMarked;
}

} // namespace vidorka
