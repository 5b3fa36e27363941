/*
 * A QTableView over the shown rows that turns the mouse and the keys into edits of the FilmList
 * and into signals for the window. View rows are shown rows counted from 0, and m_shown.filmRow
 * maps them to film rows counted from 1, with 0 meaning no row. Each edit is written to the
 * FilmList, after which the viewport is repainted and marksChanged or filmsEdited is emitted. The
 * grid writes the pointer's row, column and offset into the cell delegate, which reads them when
 * painting. A right press on a markable column starts a mark drag and a hold timer; moving the
 * pointer feeds both, and a release or leaving the grid ends them.
 */
#include "browsing/ui/FilmGrid.h"

#include "browsing/Edits.h"
#include "browsing/ui/FilmCellDelegate.h"
#include "browsing/ui/ShownRowsModel.h"
#include "core/Clock.h"
#include "core/FilmColumns.h"
#include "core/FilmList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace vidorka {

namespace {

// Rows one wheel step scrolls while the wheel does not move the selection.
constexpr int WheelRows = 4;

} // namespace

FilmGrid::FilmGrid(FilmList& films, ShownRowsModel& shown, const Clock& clock, QWidget* parent)
    : QTableView(parent), m_films(films), m_shown(shown), m_clock(clock)
{
    setModel(&shown);
    // Tracking delivers move events with no button held, which the hover highlight and the
    // own-rating preview need.
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item scrolling makes the scroll bar's value count rows, which the wheel handling relies
    // on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // Arrows move between cells; Tab goes on to the next control.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
}

void FilmGrid::setCellDelegate(FilmCellDelegate* cells)
{
    m_cells = cells;
    setItemDelegate(cells);
}

int FilmGrid::currentFilmRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_shown.filmRow(current.row()) : 0;
}

std::vector<int> FilmGrid::shownFilmRows() const
{
    std::vector<int> rows;
    rows.reserve(std::size_t(m_shown.rowCount()));
    for (int r = 0; r < m_shown.rowCount(); ++r)
        rows.push_back(m_shown.filmRow(r));
    return rows;
}

void FilmGrid::selectShown(int shownRow)
{
    // Out-of-range rows, including -1 and any row of an empty list, are ignored.
    if (shownRow < 0 || shownRow >= m_shown.rowCount())
        return;
    selectRow(shownRow);
    scrollTo(m_shown.index(shownRow, 0), QAbstractItemView::PositionAtCenter);
}

void FilmGrid::hoverAt(QPoint pos)
{
    m_lastPointer = pos;
    // Without a delegate only the pointer position is kept, for the hold menu.
    if (!m_cells)
        return;
    const QModelIndex index = indexAt(pos);
    const int row = index.isValid() ? index.row() : -1;
    const int col = index.isValid() ? index.column() : -1;
    const int x = index.isValid() ? pos.x() - visualRect(index).left() : -1;
    // The row decides the highlight; in the own-rating column the preview also follows x. So
    // moving within the same row elsewhere does not repaint.
    const bool previewMoves = col == Col::UserRating || m_cells->hoverRow() != row;
    if (row == m_cells->hoverRow() && !previewMoves)
        return;
    m_cells->setHoverRow(row);
    m_cells->setHoverCell(col, x);
    // Qt folds the repaints of quick moves into one.
    viewport()->update();
}

void FilmGrid::startHold(QPoint pos, int row)
{
    m_hold.press(pos, row);
    // Each press gets a new round number. A timer from an earlier press sees a different round and
    // does nothing; for example, if the user presses, releases and presses again within the delay,
    // the first timer (round 1) finds m_holdRound == 2. m_hold.fire() then decides whether the
    // hold still stands.
    const int round = ++m_holdRound;
    m_clock.after(HoldMenu::DelayMs, this, [this, round, row] {
        if (round != m_holdRound || !m_hold.fire())
            return;
        const int filmRow = m_shown.filmRow(row);
        // The held row is marked before the menu opens, so the menu acts on it too.
        if (!m_films.film(filmRow).marked) {
            m_films.setMarked(filmRow, true);
            emit marksChanged();
        }
        // The menu takes the button's release: the drag ends here.
        m_markDrag.release();
        viewport()->update();
        // m_lastPointer follows each mouse move, so the menu opens where the pointer is now, not
        // where it was pressed.
        emit contextMenuRequested(viewport()->mapToGlobal(m_lastPointer));
    });
}

void FilmGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A right press never reaches QTableView, so it moves the selection only in the editor case,
    // which selects the row itself.
    if (event->button() == Qt::RightButton) {
        if (!index.isValid())
            return;
        const int filmRow = m_shown.filmRow(index.row());
        switch (rightPress(index.column())) {
        case RightPress::ClearOwnRating:
            clearOwnRating(m_films, filmRow);
            viewport()->update();
            emit filmsEdited();
            break;
        case RightPress::WatchedDialog:
        case RightPress::CustomEditor:
            selectRow(index.row());
            emit editorRequested(filmRow, index.column());
            break;
        // The drag starts on this row, and the hold timer starts with it, so holding still on the
        // row opens the menu.
        case RightPress::ToggleMarkDrag:
            m_markDrag.press(m_films, filmRow);
            viewport()->update();
            emit marksChanged();
            startHold(pos, index.row());
            break;
        case RightPress::Nothing:
            break;
        }
        return;
    }
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const int filmRow = m_shown.filmRow(index.row());
        const int x = pos.x() - visualRect(index).left();
        // clickOwnRating gets the pointer's offset within the cell and reports whether the rating
        // changed.
        if (index.column() == Col::UserRating && clickOwnRating(m_films, filmRow, x)) {
            viewport()->update();
            emit filmsEdited();
        } else if (index.column() == Col::Watched) {
            // The box stands 4 px from the cell's edge.
            const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
            // The box is side px wide and starts 4 px in, so the hit area runs from the cell's
            // edge to 4 px past the box; with a 13 px box, x < 21. An empty or "0" value becomes
            // ticked, and anything else becomes unticked.
            if (x < side + 8) {
                const QString watched = m_films.cell(filmRow, Col::Watched).trimmed();
                setWatchedTicked(m_films, filmRow, watched.isEmpty() || watched == u"0");
                viewport()->update();
                emit filmsEdited();
            }
        }
    }
    // Left presses still reach QTableView, so the clicked row becomes selected.
    QTableView::mousePressEvent(event);
}

void FilmGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The right release ends the drag and the hold; QTableView never sees it.
    if (event->button() == Qt::RightButton) {
        m_markDrag.release();
        m_hold.cancel();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void FilmGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    hoverAt(pos);
    const QModelIndex index = indexAt(pos);
    // Off the rows the hold gets -1.
    m_hold.move(pos, index.isValid() ? index.row() : -1);
    // While a mark drag runs, each row entered is handed to the drag, and QTableView gets no move,
    // so the selection stays put.
    if (m_markDrag.active()) {
        if (index.isValid()) {
            m_markDrag.enter(m_films, m_shown.filmRow(index.row()));
            viewport()->update();
            emit marksChanged();
        }
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void FilmGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Double clicks in the own-rating and watched columns go to QTableView, because single clicks
    // there already edit.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() != Col::UserRating &&
        index.column() != Col::Watched) {
        emit playRequested();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void FilmGrid::leaveEvent(QEvent* event)
{
    m_hold.cancel();
    if (m_cells) {
        m_cells->setHoverRow(-1);
        m_cells->setHoverCell(-1, -1);
        viewport()->update();
    }
    QTableView::leaveEvent(event);
}

void FilmGrid::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120; for example, 240 gives 2 steps. Smaller deltas give 0 and are
    // swallowed.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    if (m_wheelMoves) {
        // Towards the user is Down, away is Up: the selection moves row by row.
        const int row = std::clamp(currentIndex().row() - steps, 0, m_shown.rowCount() - 1);
        if (row >= 0)
            selectShown(row);
    } else {
        // The view scrolls; the selection stays where it is.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps * WheelRows);
    }
    event->accept();
}

void FilmGrid::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // A plain right click never opens the menu; the Applications key opens it over a film row.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    // The keyboard menu uses the pointer's current position and opens only when the pointer is
    // over a film row.
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pointer) && indexAt(pointer).isValid())
        emit contextMenuRequested(QCursor::pos());
}

bool FilmGrid::viewportEvent(QEvent* event)
{
    // The model's tooltip comes first; failing that, a cell whose text overflows shows it whole.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty() && index.isValid()) {
            // A cell cut short by its column shows its whole text.
            const QString text = index.data(Qt::DisplayRole).toString();
            const int room =
                visualRect(index).width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 4;
            if (fontMetrics().horizontalAdvance(text) > room)
                tip = text;
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index), GridTooltipMs);
        // Returning true keeps QTableView from showing its own tooltip.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void FilmGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Emitted after the base handler, so the new size is already in place.
    emit resized();
}

void FilmGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // During a mark drag, Up and Down carry the drag from the hovered row to its neighbour. The
    // key still goes on through gridKey below.
    if (m_markDrag.active() && (key == Qt::Key_Up || key == Qt::Key_Down) && m_cells &&
        m_cells->hoverRow() >= 0) {
        const int row = m_cells->hoverRow() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < m_shown.rowCount()) {
            m_markDrag.enter(m_films, m_shown.filmRow(row));
            viewport()->update();
            emit marksChanged();
        }
    }
    const GridKey action = gridKey(key, event->modifiers(), event->text(), event->isAutoRepeat());
    switch (action) {
    case GridKey::None:
        if (key == Qt::Key_Insert) // a held Insert acts once
            return;
        QTableView::keyPressEvent(event);
        return;
    case GridKey::ToggleMark:
        // 0 means there is no current row, so nothing is toggled.
        if (const int filmRow = currentFilmRow()) {
            m_films.setMarked(filmRow, !m_films.film(filmRow).marked);
            viewport()->update();
            emit marksChanged();
        }
        return;
    case GridKey::MarkShown:
    case GridKey::UnmarkShown:
        // Acts on the shown rows only; hidden films keep their marks.
        markShown(m_films, shownFilmRows(), action == GridKey::MarkShown);
        viewport()->update();
        emit marksChanged();
        return;
    case GridKey::TypeToSearch:
        emit typed(event->text());
        return;
    case GridKey::RefreshDetail:
        // QTableView moves the current row first, so the window refreshes the detail for the row
        // the key moved to.
        QTableView::keyPressEvent(event);
        emit keyCommand(action, event->modifiers());
        return;
    default:
        // Left and Right switch files and never move the selection.
        emit keyCommand(action, event->modifiers());
        return;
    }
}

} // namespace vidorka
