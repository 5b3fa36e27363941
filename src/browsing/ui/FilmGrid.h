#pragma once

#include "browsing/GridMouse.h"
#include "browsing/Keys.h"
#include "browsing/Marking.h"

#include <QTableView>
#include <vector>

namespace vidorka {

class Clock;
class FilmCellDelegate;
class FilmList;
class ShownRowsModel;

// The film grid: shows the shown rows and turns the mouse and the keys into the grid's actions
// (marking, the hold menu, own-rating and watched clicks, type-to-search); commands that belong
// to the window go out as signals. UI thread.
class FilmGrid final : public QTableView
{
    Q_OBJECT

public:
    FilmGrid(FilmList& films, ShownRowsModel& shown, const Clock& clock, QWidget* parent = nullptr);

    void setCellDelegate(FilmCellDelegate* cells);
    // Setting rolovat: every wheel step moves the selection by one row instead of scrolling.
    void setWheelMovesSelection(bool on) { m_wheelMoves = on; }
    // The film row of the current shown row; 0 when there is none.
    int currentFilmRow() const;
    std::vector<int> shownFilmRows() const;
    // Selects a shown row and scrolls it to the middle of the view.
    void selectShown(int shownRow);

signals:
    void marksChanged();
    // The hold on a row or the Applications key: the context menu at globalPos.
    void contextMenuRequested(QPoint globalPos);
    // A key whose command belongs to the window (removing, playing, files, focus moves).
    void keyCommand(GridKey key, Qt::KeyboardModifiers modifiers);
    // Type-to-search: the character becomes the title filter.
    void typed(const QString& text);
    // Right press in the watched column (10) or a custom column (12-14): its dialog opens.
    void editorRequested(int filmRow, int column);
    // Own ratings or watched flags changed by a click.
    void filmsEdited();
    void playRequested();
    // The view changed its size: the window fits the columns to it.
    void resized();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void hoverAt(QPoint pos);
    void startHold(QPoint pos, int row);

    FilmList& m_films;
    ShownRowsModel& m_shown;
    const Clock& m_clock;
    FilmCellDelegate* m_cells = nullptr;
    MarkDrag m_markDrag;
    HoldMenu m_hold;
    int m_holdRound = 0;
    bool m_wheelMoves = false;
    QPoint m_lastPointer{-1, -1};
};

} // namespace vidorka
