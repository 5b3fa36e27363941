#pragma once

#include "browsing/GridRules.h"

#include <QStyledItemDelegate>

namespace vidorka {

class FilmList;
class ShownRowsModel;

// Draws the grid's cells as the grid rules say: rating bars, own-rating stars or "odpad!", the
// watched box with its date, and marked rows in red. Texts of the other cells come from the model.
// UI thread.
class FilmCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    FilmCellDelegate(const FilmList& films, const ShownRowsModel& shown, QObject* parent = nullptr);

    void setOptions(const GridOptions& options) { m_options = options; }
    // The hover colour of the settings and whether the row under the pointer is highlighted.
    void setHover(const HoverColours& colours, bool highlighting);
    // The shown row under the pointer, -1 for none.
    void setHoverRow(int shownRow) { m_hoverRow = shownRow; }
    int hoverRow() const { return m_hoverRow; }
    // The pointer's column and its offset from that cell's left edge (own-rating preview).
    void setHoverCell(int column, int xInCell)
    {
        m_hoverCol = column;
        m_hoverX = xInCell;
    }
    // Kept by the grid, so painting a cell never counts the marks of the whole list.
    void setMarkedCount(int count) { m_markedCount = count; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void paintRatingBar(QPainter* painter, const QRect& cell, const QString& value,
                        const QStyleOptionViewItem& option) const;
    void paintOwnRating(QPainter* painter, const QRect& cell, const QString& value, int preview,
                        const QColor& text) const;
    void paintWatched(QPainter* painter, const QStyleOptionViewItem& option, const QString& value,
                      const QColor& text) const;

    const FilmList& m_films;
    const ShownRowsModel& m_shown;
    GridOptions m_options;
    HoverColours m_hover = deriveHoverColours(colourFromSetting(0xFCE4D0));
    bool m_highlighting = true;
    int m_hoverRow = -1;
    int m_hoverCol = -1;
    int m_hoverX = -1;
    int m_markedCount = 0;
};

} // namespace vidorka
