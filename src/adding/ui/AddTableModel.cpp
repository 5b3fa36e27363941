/*
 * Exposes the add dialog's rows as a two-column table model, reading titles, matches, hints and
 * colours from the dialog on each data call rather than copying them. The model caches only the
 * row count, and refresh compares that count with the dialog's to choose between a full reset and
 * a repaint of every cell.
 */
#include "adding/ui/AddTableModel.h"

#include "adding/AddDialog.h"
#include "adding/AddDialogTexts.h"

#include <QColor>

namespace vidorka {

AddTableModel::AddTableModel(const AddDialog& dialog, QObject* parent)
    : QAbstractTableModel(parent), m_dialog(dialog), m_rows(dialog.rowCount())
{}

int AddTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int AddTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AddTableModel::data(const QModelIndex& index, int role) const
{
    // The dialog's live count is checked, not m_rows, so a view that asks between a dialog change
    // and refresh gets an empty value instead of reading past the rows.
    if (!index.isValid() || index.row() >= m_dialog.rowCount())
        return {};
    // The dialog's rows start at 1, so model row 0 reads dialog row 1.
    const int r = index.row() + 1;
    const csfd::AddRow& row = m_dialog.row(r);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return index.column() == 0 ? row.title : row.shown;
    case Qt::ToolTipRole:
        return index.column() == 0 ? m_dialog.pathHint(r) : row.shown;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Each column has an optional colour. An empty one leaves both roles to the view's
        // defaults.
        const CellColour colour = m_dialog.colours(r)[std::size_t(index.column())];
        if (!colour)
            return {};
        // A cell with a colour is drawn with black text.
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return QColor(colour->red, colour->green, colour->blue);
    }
    default:
        return {};
    }
}

QVariant AddTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return (section == 0 ? AddTexts::FileColumn : AddTexts::MatchColumn).toString();
}

void AddTableModel::refresh()
{
    const int rows = m_dialog.rowCount();
    // A changed count needs a reset so views ask rowCount again. For example, 3 rows becoming 5
    // resets the model, while 5 staying 5 only repaints cells (0,0) to (4,1).
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // With no rows, index(-1, 1) would be invalid, so nothing is emitted.
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 1));
}

} // namespace vidorka
