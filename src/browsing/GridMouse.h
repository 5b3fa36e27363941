#pragma once

#include <QPoint>

namespace vidorka {

// Mouse decisions of the film grid, as logic the grid's view forwards its events to. UI thread.

// What a right-button press on a film row does, by the column under the pointer.
enum class RightPress
{
    Nothing,        // column 11 and columns above 14
    ClearOwnRating, // column 9: this row's rating, or every marked row's when this row is marked
    WatchedDialog,  // column 10: the row becomes selected and the watched-date dialog opens
    CustomEditor,   // columns 12-14: the row becomes selected and its value editor opens
    ToggleMarkDrag, // columns 0-8: toggle the mark, start the drag (MarkDrag) and the hold (HoldMenu)
};
RightPress rightPress(int col);

// The right button held on a grid row opens the context menu after 500 ms, unless the pointer
// moved more than 10 px away or onto another row, the button was released or the pointer left.
class HoldMenu
{
public:
    static constexpr int DelayMs = 500;
    static constexpr int Slack = 10;

    void press(QPoint pos, int row);
    void move(QPoint pos, int row);
    void cancel() { m_pending = false; }
    // The timer fired: whether the menu opens (once).
    bool fire();
    bool pending() const { return m_pending; }

private:
    bool m_pending = false;
    QPoint m_pos;
    int m_row = 0;
};

// Follow the mouse (prejit_na_radek_pod_mysi): after the pointer rests on a row for the delay, that
// row becomes the selected one. The window owns the single-shot timer.
class FollowMouse
{
public:
    // 0 = off, 1 = 250 ms, 2 = 500 ms, 3 = 1000 ms; 0 also for values out of range.
    static int delayMs(int setting);

    // The pointer moved over the grid: whether to start the timer. It starts unless it is already
    // running, and only when the pointer's row offset from the top visible row differs from the
    // offset at the last jump.
    bool pointerMoved(int hoverRow, int topRow, bool timerRunning) const;
    // The timer fired: whether hoverRow becomes the selected row (remembering its offset).
    bool fire(bool windowAndGridEnabled, int hoverRow, int selectedRow, int topRow);

private:
    int m_lastOffset = -1;
};

// Whether the own-rating cell of row shows the preview of the value under the pointer: the pointer
// is in that cell, or any film is marked and the pointer is in column 9 of a marked row while this
// row is marked too.
bool ownRatingPreviewShown(int row, bool rowMarked, int hoverRow, int hoverCol, bool hoverRowMarked,
                           int markedCount);

// How long tooltips stay, in milliseconds.
inline constexpr int GridTooltipMs = 5000;    // over the grid or a filter box
inline constexpr int ActorsTooltipMs = 30000; // over the actors line of the detail panel
inline constexpr int OtherTooltipMs = 2500;

} // namespace vidorka
