#pragma once

#include "browsing/FilterCondition.h"

#include <QAbstractProxyModel>
#include <vector>

namespace vidorka {

class FilmList;

// The grid's model: the rows of the film table that pass the filters, in table order, over the
// film table model. One evaluation of the combined condition per change, linear in the rows; no
// row is hidden one by one in the view. While filtering is off every row is shown. UI thread.
class ShownRowsModel final : public QAbstractProxyModel
{
    Q_OBJECT

public:
    ShownRowsModel(const FilmList& films, QAbstractItemModel* filmTable, QObject* parent = nullptr);

    // The filters' condition; shown rows change at once while filtering is on.
    void setCondition(FilterCondition condition);
    // Filtering off shows every row (while films load, or around a change of the filters).
    void setFilteringOn(bool on);
    bool filteringOn() const { return m_filteringOn; }

    // 1-based film row of a shown row (0-based), and the shown row of a film row (-1: hidden).
    int filmRow(int shownRow) const { return m_rows[std::size_t(shownRow)] + 1; }
    int shownRow(int filmRow) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    void beginReset();
    void refilter();

    const FilmList& m_films;
    FilterCondition m_condition;
    bool m_filteringOn = true;
    bool m_resetting = false;
    std::vector<int> m_rows;  // 0-based source rows shown, ascending
    std::vector<int> m_shown; // per source row its shown row, or -1
};

} // namespace vidorka
