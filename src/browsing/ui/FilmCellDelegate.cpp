/*
 * Paints each grid cell. It maps the shown row to its film, asks the row-colour rules for a
 * background and a text colour from selection, hover, highlighting and mark, and writes them into
 * a copy of the style option. Four columns (both rating bars, own rating and watched) have their
 * text cleared, are drawn by the style as an empty item, and are then overdrawn by the helpers,
 * clipped to the cell. Every other column is drawn by the style with the model's text. Hover row,
 * hover cell, hover colours, options and the marked count are set by the grid, and paint only
 * reads them.
 */
#include "browsing/ui/FilmCellDelegate.h"

#include "browsing/GridMouse.h"
#include "browsing/ui/ShownRowsModel.h"
#include "browsing/ui/StarPainter.h"
#include "core/FilmColumns.h"
#include "core/FilmList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace vidorka {

FilmCellDelegate::FilmCellDelegate(const FilmList& films, const ShownRowsModel& shown, QObject* parent)
    : QStyledItemDelegate(parent), m_films(films), m_shown(shown)
{}

void FilmCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const int col = index.column();
    // The view row counts shown rows from 0; m_shown.filmRow turns it into the FilmList row that
    // the record is read from.
    const FilmRecord& film = m_films.film(m_shown.filmRow(index.row()));
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    // A copy, so palette and brush changes stay with this one cell.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const RowColours colours = rowColours(selected, index.row() == m_hoverRow, m_highlighting, film.marked);
    auto qcolor = [](Rgb c) {
        return QColor(c.red, c.green, c.blue);
    };
    if (colours.background == RowBackground::Hover || colours.background == RowBackground::MarkedHover) {
        const bool marked = colours.background == RowBackground::MarkedHover;
        opt.backgroundBrush = qcolor(marked ? m_hover.markedHover : m_hover.hover);
    }
    // A selected marked row swaps the palette's highlight for a fixed red one with white text.
    if (colours.background == RowBackground::MarkedSelection) {
        opt.palette.setColor(QPalette::Highlight, QColor(0xa0, 0x18, 0x18));
        opt.palette.setColor(QPalette::HighlightedText, Qt::white);
    }
    QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    switch (colours.text) {
    case RowText::Red:
        text = Qt::red;
        break;
    case RowText::TextOnHover:
        text = qcolor(m_hover.textOnHover);
        break;
    case RowText::TextOnMarkedHover:
        text = qcolor(m_hover.textOnMarkedHover);
        break;
    case RowText::WindowText:
    case RowText::SelectionText:
        break;
    }
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::HighlightedText, text);

    switch (col) {
    case Col::CsfdRating:
    case Col::ImdbRating:
    case Col::UserRating:
    case Col::Watched:
        // With no text, the style draws only the background, the selection and the focus; the
        // helpers below paint the value over it.
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        // The clip keeps bars, stars and dates inside their own cell; save/restore undoes the clip
        // and the pen before the next cell.
        painter->setClipRect(option.rect);
        if (col == Col::UserRating) {
            // The preview rule counts film rows from 1; 0 is no row.
            const int hoverFilm =
                m_hoverRow >= 0 && m_hoverRow < m_shown.rowCount() ? m_shown.filmRow(m_hoverRow) : 0;
            const bool preview =
                ownRatingPreviewShown(m_shown.filmRow(index.row()), film.marked, hoverFilm, m_hoverCol,
                                      hoverFilm > 0 && m_films.film(hoverFilm).marked, m_markedCount);
            // When the preview applies, the pointer's offset in the hovered cell becomes the
            // rating to show; -1 means the stored value alone.
            paintOwnRating(painter, option.rect, film[col], preview ? ownRatingAtOffset(m_hoverX) : -1, text);
        } else if (col == Col::Watched)
            paintWatched(painter, opt, film[col], text);
        else
            paintRatingBar(painter, option.rect, film[col], opt);
        painter->restore();
        return;
    default:
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
}

void FilmCellDelegate::setHover(const HoverColours& colours, bool highlighting)
{
    m_hover = colours;
    m_highlighting = highlighting;
}

void FilmCellDelegate::paintRatingBar(QPainter* painter, const QRect& cell, const QString& value,
                                      const QStyleOptionViewItem& option) const
{
    bool ok = false;
    // An empty or non-numeric cell yields ok == false, and the cell keeps only its cleared
    // background.
    const int percent = value.trimmed().toInt(&ok);
    if (!ok)
        return;
    const QRect frame = cell.adjusted(3, 3, -3, -3);
    QColor fill;
    switch (ratingBarLevel(percent)) {
    case RatingBarLevel::Grey:
        fill = QColor(160, 160, 160);
        break;
    case RatingBarLevel::Highlight:
        fill = option.palette.color(QPalette::Active, QPalette::Highlight);
        break;
    case RatingBarLevel::Red:
        fill = QColor(220, 30, 30);
        break;
    }
    painter->setPen(QColor(180, 180, 180));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    // For example, a 100 px cell gives a 94 px frame and 92 px inside it; 75 % fills 92 * 75 / 100
    // = 69 px. The clamp keeps values below 0 or above 100 inside the frame.
    const int width = (frame.width() - 2) * std::clamp(percent, 0, 100) / 100;
    painter->fillRect(QRect(frame.left() + 1, frame.top() + 1, width, frame.height() - 2), fill);
}

void FilmCellDelegate::paintOwnRating(QPainter* painter, const QRect& cell, const QString& value, int preview,
                                      const QColor& text) const
{
    // ownRatingDrawing decides from the stored value and the preview what to draw, how many stars,
    // and whether faded.
    const OwnRatingDrawing drawing = ownRatingDrawing(value, preview);
    if (drawing.kind == OwnRatingDrawing::Odpad) {
        painter->setPen(drawing.faded ? QColor(Qt::gray) : text);
        painter->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, OdpadText.toString());
        return;
    }
    // Any other kind leaves the cell empty.
    if (drawing.kind != OwnRatingDrawing::Stars)
        return;
    // Star i starts StarFirstX + i * StarStepX px from the cell's left edge, 1 px below its top.
    for (int i = 0; i < drawing.stars; ++i)
        paintStar(painter, QPointF(cell.left() + StarFirstX + i * StarStepX, cell.top() + 1), drawing.faded);
}

void FilmCellDelegate::paintWatched(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QString& value, const QColor& text) const
{
    QStyleOptionButton box;
    // A trimmed "0" draws the box unticked.
    box.state = QStyle::State_Enabled | (value.trimmed() != u"0" ? QStyle::State_On : QStyle::State_Off);
    const int side = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
    // The box sits 4 px from the left and is centred vertically; for example, a 20 px row with a
    // 13 px box puts its top 3 px down.
    box.rect =
        QRect(option.rect.left() + 4, option.rect.top() + (option.rect.height() - side) / 2, side, side);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
    // The date text is drawn only when the grid options ask for watched dates.
    if (!m_options.watchedWithDates)
        return;
    painter->setPen(text);
    // The date starts side + 8 px in: 4 px margin, the box, then a 4 px gap.
    painter->drawText(option.rect.adjusted(side + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      watchedDateText(value));
}

} // namespace vidorka
