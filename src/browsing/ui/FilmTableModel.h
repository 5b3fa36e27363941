#pragma once

#include "browsing/GridRules.h"

#include <QAbstractTableModel>

namespace vidorka {

class FilmList;

// Thin item model over the film table for the grid: one row per film, the 26 columns, the header
// captions. Lives on the UI thread with the table.
class FilmTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FilmTableModel(FilmList& films, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The settings that shape cell texts and tooltips; every cell is shown anew.
    void setOptions(const GridOptions& options);

private:
    FilmList& m_films;
    GridOptions m_options;
};

} // namespace vidorka
