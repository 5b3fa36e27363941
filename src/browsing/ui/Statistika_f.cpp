/*
 * Builds the statistics window: a summary text box and five frequency tables (genres, countries,
 * years, directors, actors), each a FrequencyModel in its own QTableView. open() copies the actor
 * cells of the shown rows to the Tcetnosti_hercu worker, computes the other statistics at once and
 * leaves the actor table empty. When the worker reports, actorTableArrived() completes the summary
 * and fills the actor table under the filter typed so far. FrequencyModel keeps the full table
 * and, while a filter text is set, a filtered copy; every change resets the model. Closing runs
 * through done(), which tells the worker, clears the window and emits closed().
 */
#include "browsing/ui/Statistika_f.h"

#include "core/FilmList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vidorka {

FrequencyModel::FrequencyModel(QString nameHeader, bool nameTooltips, QObject* parent)
    : QAbstractTableModel(parent), m_nameHeader(std::move(nameHeader)), m_nameTooltips(nameTooltips)
{}

void FrequencyModel::setTable(FrequencyTable table, const QString& filter)
{
    m_all = std::move(table);
    m_filter = filter;
    refilter();
}

void FrequencyModel::setFilter(const QString& text)
{
    m_filter = text;
    refilter();
}

void FrequencyModel::clear()
{
    m_all.clear();
    m_filter.clear();
    refilter();
}

void FrequencyModel::refilter()
{
    beginResetModel();
    // An empty filter leaves m_filtered empty, because shownRows() then reads m_all directly.
    m_filtered = m_filter.isEmpty() ? FrequencyTable() : filterTable(m_all, m_filter);
    endResetModel();
}

int FrequencyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shownRows().size());
}

int FrequencyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant FrequencyModel::data(const QModelIndex& index, int role) const
{
    const FrequencyTable& rows = shownRows();
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const FrequencyRow& row = rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Column 0 shows the name (first) and column 1 the count (second).
        return index.column() == 0 ? QVariant(row.first) : QVariant(row.second);
    case Qt::ToolTipRole:
        // Only models built with nameTooltips give tooltips, and only on the name column; the
        // window turns this on for directors and actors.
        return m_nameTooltips && index.column() == 0 ? QVariant(row.first) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant FrequencyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles go to the base class; only the horizontal display text is
    // set here.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? m_nameHeader : QStringLiteral("Počet");
}

void FrequencyModel::sort(int column, Qt::SortOrder order)
{
    const bool descending = order == Qt::DescendingOrder;
    // Sorting reorders the full table and then filters again, so the filtered rows keep the same
    // order.
    if (column == 0)
        sortTableByName(m_all, descending);
    else
        sortTableByCount(m_all, descending);
    refilter();
}

// Delegates with countActors as the counting function.
StatisticsWindow::StatisticsWindow(QWidget* parent) : StatisticsWindow(countActors, parent)
{}

StatisticsWindow::StatisticsWindow(Tcetnosti_hercu::CountFn count, QWidget* parent)
    : QDialog(parent), m_worker(std::move(count))
{
    setWindowTitle(QStringLiteral("Statistika"));
    setModal(false);
    resize(872, 668);

    m_summary = new QPlainTextEdit(this);
    m_summary->setReadOnly(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    m_summary->setFont(font);
    m_summary->setFixedSize(433, 231);
    m_summary->setAccessibleName(QStringLiteral("Souhrn"));

    const std::array<QString, TableCount> headers = {QStringLiteral("Žánr"), QStringLiteral("Země"),
                                                     QStringLiteral("Rok"), QStringLiteral("Režisér"),
                                                     QStringLiteral("Herec")};
    for (int t = 0; t < TableCount; ++t) {
        // Name tooltips go to the director and actor tables, whose names can be too long for the
        // stretched column.
        auto* model = new FrequencyModel(headers[std::size_t(t)], t == Directors || t == Actors, this);
        auto* view = new QTableView(this);
        view->setModel(model);
        view->setAccessibleName(headers[std::size_t(t)]);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->hide();
        // Fixed sizes: measuring the rows of a table of many thousands would stall the window.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(18);
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        view->horizontalHeader()->resizeSection(1, 50);
        // The tables open sorted by count; a header click sorts by its column.
        view->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
        // The indicator is set to count, descending, but starts hidden; the first header click
        // shows it.
        view->horizontalHeader()->setSortIndicatorShown(false);
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [view](int) { view->horizontalHeader()->setSortIndicatorShown(true); });
        // Enabling sorting makes the view sort once by the indicator set above, which is column 1,
        // descending.
        view->setSortingEnabled(true);
        m_models[std::size_t(t)] = model;
        m_tables[std::size_t(t)] = view;
    }
    m_directorFilter = new QLineEdit(this);
    m_directorFilter->setAccessibleName(QStringLiteral("Filtr režisérů"));
    m_actorFilter = new QLineEdit(this);
    m_actorFilter->setAccessibleName(QStringLiteral("Filtr herců"));
    // Both filter boxes work alike: the typed text becomes the box's tooltip and the filter of its
    // own table.
    for (auto [box, table] : {std::pair{m_directorFilter, Directors}, std::pair{m_actorFilter, Actors}}) {
        FrequencyModel* model = m_models[std::size_t(table)];
        connect(box, &QLineEdit::textChanged, this, [box, model](const QString& text) {
            box->setToolTip(text);
            model->setFilter(text);
        });
    }
    m_close = new QPushButton(QStringLiteral("Zavřít"), this);
    m_close->setAccessibleName(QStringLiteral("Zavřít"));
    m_close->setDefault(true);
    // Accept goes through done() below, as every other way of closing the dialog does.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(m_summary, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(table(Genres), 0, 1);
    grid->addWidget(table(Countries), 0, 2);
    grid->addWidget(table(Years), 1, 0);
    auto* directors = new QVBoxLayout;
    directors->addWidget(m_directorFilter);
    directors->addWidget(table(Directors));
    grid->addLayout(directors, 1, 1);
    auto* actors = new QVBoxLayout;
    actors->addWidget(m_actorFilter);
    actors->addWidget(table(Actors));
    grid->addLayout(actors, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(&m_worker, &Tcetnosti_hercu::actorTable, this, &StatisticsWindow::actorTableArrived);
}

void StatisticsWindow::open(const FilmList& films, const std::vector<int>& shownRows, TriState hd,
                            TriState series)
{
    std::vector<const FilmRecord*> rows;
    std::vector<QString> actorCells;
    rows.reserve(shownRows.size());
    actorCells.reserve(shownRows.size());
    for (int row : shownRows) {
        // shownRows holds 1-based film rows, which film() takes as they are.
        rows.push_back(&films.film(row));
        // A copy for the worker: the table may change while it counts.
        actorCells.push_back(rows.back()->cells[Col::Actors]);
    }
    // The copied actor cells go to the worker first; the other statistics are then computed here
    // on the UI thread.
    m_worker.windowOpened(std::move(actorCells));
    Statistics stats = computeStatistics(rows, hd, series);
    m_summaryLines = std::move(stats.summary);
    m_summary->setPlainText(m_summaryLines.join(u'\n'));
    model(Genres)->setTable(std::move(stats.genres));
    model(Countries)->setTable(std::move(stats.countries));
    model(Years)->setTable(std::move(stats.years));
    model(Directors)->setTable(std::move(stats.directors));
    // The actor table stays empty until actorTableArrived() fills it.
    model(Actors)->clear();
    // The sort indicators are hidden again on each opening, as in the constructor.
    for (QTableView* view : m_tables)
        view->horizontalHeader()->setSortIndicatorShown(false);
    // Centres the window on the main window's frame when there is a parent.
    if (parentWidget()) {
        const QRect outer = parentWidget()->frameGeometry();
        move(outer.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void StatisticsWindow::actorTableArrived(const FrequencyTable& table)
{
    // A table that arrives after the window has closed is dropped.
    if (!isVisible())
        return;
    // The window takes no input while the summary and the actor model are being replaced.
    setEnabled(false);
    // Only the table's size is read here, as the actor count for the summary line.
    completeActorLine(m_summaryLines, int(table.size()));
    m_summary->setPlainText(m_summaryLines.join(u'\n'));
    // The filter typed while the worker counted applies to the table that arrived.
    model(Actors)->setTable(m_worker.takeTable(), m_actorFilter->text());
    setEnabled(true);
    emit actorsCounted();
}

void StatisticsWindow::done(int result)
{
    // The worker is told before the base class closes the window. reset() then empties the window
    // so the next open() starts clean.
    m_worker.windowClosed();
    QDialog::done(result);
    reset();
    emit closed();
}

void StatisticsWindow::reset()
{
    m_directorFilter->clear();
    m_actorFilter->clear();
    m_summary->clear();
    m_summaryLines.clear();
    // The loop starts at Countries, so the genre table keeps its rows; its first row is selected
    // and scrolled into view.
    for (int t = Countries; t < TableCount; ++t)
        model(Table(t))->clear();
    if (model(Genres)->rowCount() > 0)
        table(Genres)->selectRow(0);
    table(Genres)->scrollToTop();
}

} // namespace vidorka
