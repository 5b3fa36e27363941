/*
 * Exposes the FilmList as a flat table. FilmList rows count from 1 and model rows from 0, so each
 * forwarded row number has 1 subtracted and data reads row + 1. Each begin/end pair the FilmList
 * signals is matched by the model's own begin/end call, so attached views see resets, inserts and
 * removals in order. Cell and tooltip texts come from the cell-text rules under the current grid
 * options, and setOptions refreshes every cell and caption.
 */
#include "browsing/ui/FilmTableModel.h"

#include "core/FilmList.h"

#include <QFont>

namespace vidorka {

FilmTableModel::FilmTableModel(FilmList& films, QObject* parent) : QAbstractTableModel(parent), m_films(films)
{
    connect(&films, &FilmList::aboutToReset, this, [this] { beginResetModel(); });
    connect(&films, &FilmList::resetDone, this, [this] { endResetModel(); });
    // For example, FilmList rows 3 to 5 become model rows 2 to 4.
    connect(&films, &FilmList::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first - 1, last - 1); });
    connect(&films, &FilmList::rowsInserted, this, [this] { endInsertRows(); });
    connect(&films, &FilmList::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first - 1, last - 1); });
    connect(&films, &FilmList::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&films, &FilmList::cellChanged, this, [this](int row, int col) {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    });
    connect(&films, &FilmList::rowFlagsChanged, this,
            [this](int row) { emit dataChanged(index(row - 1, 0), index(row - 1, ColumnCount - 1)); });
    connect(&films, &FilmList::headerChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); });
}

int FilmTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_films.filmCount();
}

int FilmTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FilmTableModel::data(const QModelIndex& index, int role) const
{
    // Guards against indexes past the end of the list.
    if (!index.isValid() || index.row() >= m_films.filmCount())
        return {};
    if (role == Qt::DisplayRole)
        return cellDisplayText(m_films.film(index.row() + 1), index.column(), m_options);
    if (role == Qt::ToolTipRole) {
        const QString tip = cellTooltip(m_films.film(index.row() + 1), index.column(), m_options);
        // An empty tooltip returns a null QVariant, so the grid falls back to checking for text
        // that does not fit.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return {};
}

QVariant FilmTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_films.caption(section);
    if (role == Qt::ToolTipRole) {
        // Narrow columns cut their captions: the tooltip always has the whole one.
        const QString tip = headerTooltip(section, m_options);
        return tip.isEmpty() ? QVariant(m_films.caption(section)) : QVariant(tip);
    }
    if (role == Qt::FontRole) {
        // Every caption is drawn in bold.
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

void FilmTableModel::setOptions(const GridOptions& options)
{
    m_options = options;
    // With no films there is no valid index, so only the header is refreshed.
    if (m_films.filmCount() > 0)
        emit dataChanged(index(0, 0), index(m_films.filmCount() - 1, ColumnCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

} // namespace vidorka
