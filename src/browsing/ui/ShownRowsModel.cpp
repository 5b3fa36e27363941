/*
 * Keeps the grid's list of film-table rows that pass the filter condition, as a flat proxy over
 * the film table model. refilter() rebuilds two vectors in one linear pass: m_rows maps each shown
 * row to its 0-based source row, and m_shown maps each source row back to its shown row or -1.
 * When the source inserts, removes or resets rows, the proxy does one full reset: the about-to
 * signals open it through beginReset(), and the matching done signals close it through refilter().
 * Cell changes are forwarded only for rows that are shown.
 */
#include "browsing/ui/ShownRowsModel.h"

#include "core/FilmList.h"

namespace vidorka {

ShownRowsModel::ShownRowsModel(const FilmList& films, QAbstractItemModel* filmTable, QObject* parent)
    : QAbstractProxyModel(parent), m_films(films)
{
    QAbstractProxyModel::setSourceModel(filmTable);
    // Rows that come and go reset the shown rows as a whole; cells change in place.
    for (auto signal :
         {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved}) {
        // beginReset() opens at most one reset at a time, so these signals and the later
        // refilter() never nest beginResetModel().
        connect(filmTable, signal, this, [this] { beginReset(); });
    }
    connect(filmTable, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginReset(); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(filmTable, signal, this, [this] { refilter(); });
    }
    connect(filmTable, &QAbstractItemModel::modelReset, this, [this] { refilter(); });
    connect(filmTable, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
                    // Source rows are 0-based, but shownRow() takes 1-based film rows, hence r +
                    // 1. A change to source rows 2-4 where only row 3 passes the filter emits a
                    // single dataChanged, for row 3's shown row.
                    const int shown = shownRow(r + 1);
                    if (shown >= 0)
                        emit dataChanged(index(shown, topLeft.column()), index(shown, bottomRight.column()),
                                         roles);
                }
            });
    connect(filmTable, &QAbstractItemModel::headerDataChanged, this, &ShownRowsModel::headerDataChanged);
    // Builds the first row lists; filtering starts on, so the default condition applies at once.
    refilter();
}

void ShownRowsModel::setCondition(FilterCondition condition)
{
    m_condition = std::move(condition);
    // While filtering is off the condition is only stored; it takes effect when
    // setFilteringOn(true) refilters.
    if (m_filteringOn)
        refilter();
}

void ShownRowsModel::setFilteringOn(bool on)
{
    // A repeated value returns early and causes no reset.
    if (on == m_filteringOn)
        return;
    m_filteringOn = on;
    refilter();
}

int ShownRowsModel::shownRow(int filmRow) const
{
    const int source = filmRow - 1;
    // Film rows out of range, including 0 and negatives, give -1, the same as hidden rows.
    return source >= 0 && source < int(m_shown.size()) ? m_shown[std::size_t(source)] : -1;
}

void ShownRowsModel::beginReset()
{
    // Skips a second beginResetModel() when a source about-to signal has already opened the reset
    // that refilter() is about to close.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void ShownRowsModel::refilter()
{
    beginReset();
    const int count = m_films.filmCount();
    m_rows.clear();
    m_rows.reserve(std::size_t(count));
    // Every source row starts at -1, and each passing row gets the next shown index, so m_rows
    // stays ascending. With 3 rows where rows 0 and 2 pass, m_rows becomes {0, 2} and m_shown {0,
    // -1, 1}.
    m_shown.assign(std::size_t(count), -1);
    for (int r = 0; r < count; ++r) {
        // film() takes 1-based rows, hence r + 1.
        if (!m_filteringOn || m_condition.passes(m_films.film(r + 1))) {
            m_shown[std::size_t(r)] = int(m_rows.size());
            m_rows.push_back(r);
        }
    }
    // Cleared before endResetModel() so that the next source change can open a new reset.
    m_resetting = false;
    endResetModel();
}

QModelIndex ShownRowsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ShownRowsModel::parent(const QModelIndex&) const
{
    return {};
}

int ShownRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ShownRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex ShownRowsModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.row() >= int(m_rows.size()))
        return {};
    return sourceModel()->index(m_rows[std::size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ShownRowsModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int shown = shownRow(sourceIndex.row() + 1);
    return shown < 0 ? QModelIndex() : index(shown, sourceIndex.column());
}

} // namespace vidorka
