#pragma once

#include <QAbstractTableModel>

namespace vidorka {

class AddDialog;

// The add table as an item model: the columns "Soubor" and "Nalezený film" with the rows' colours
// and hints, so that views and screen readers see every row. UI thread.
class AddTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit AddTableModel(const AddDialog& dialog, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The dialog changed: rows may have come or gone, any cell may show something else.
    void refresh();

private:
    const AddDialog& m_dialog;
    int m_rows = 0;
};

} // namespace vidorka
