#pragma once

#include "browsing/FilterState.h"
#include "browsing/Statistics.h"
#include "browsing/Tcetnosti_hercu.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace vidorka {

class FilmList;

// One frequency table of the statistics window: a name column and a count column, filtered by a
// text and sorted by a header click (the count by count with names ascending among equals, the
// name in Czech order ignoring case). A model, so that tables of many thousands of rows stay quick.
// UI thread.
class FrequencyModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    FrequencyModel(QString nameHeader, bool nameTooltips, QObject* parent = nullptr);

    void setTable(FrequencyTable table, const QString& filter = {});
    void setFilter(const QString& text);
    void clear();
    // The rows shown: the whole table, or those that pass the filter.
    const FrequencyTable& shownRows() const { return m_filter.isEmpty() ? m_all : m_filtered; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void refilter();

    QString m_nameHeader;
    bool m_nameTooltips;
    FrequencyTable m_all;
    FrequencyTable m_filtered; // only while a filter is set

    QString m_filter;
};

// "Statistika": the statistics of the films the filters show (F8). Not modal; the main window
// disables itself while it is open and enables itself again on closed(). The actor table arrives
// later from Tcetnosti_hercu. UI thread.
class StatisticsWindow final : public QDialog
{
    Q_OBJECT

public:
    enum Table
    {
        Genres,
        Countries,
        Years,
        Directors,
        Actors,
        TableCount
    };

    explicit StatisticsWindow(QWidget* parent = nullptr);
    // count: replaces the actor counting (tests hold the worker with it).
    StatisticsWindow(Tcetnosti_hercu::CountFn count, QWidget* parent);

    // Opens over the shown film rows (1-based, in grid order); hd and series are the filter row's
    // tri-state boxes.
    void open(const FilmList& films, const std::vector<int>& shownRows, TriState hd, TriState series);

    QPlainTextEdit* summaryBox() const { return m_summary; }
    QTableView* table(Table t) const { return m_tables[std::size_t(t)]; }
    FrequencyModel* model(Table t) const { return m_models[std::size_t(t)]; }
    QLineEdit* directorFilter() const { return m_directorFilter; }
    QLineEdit* actorFilter() const { return m_actorFilter; }
    QPushButton* closeButton() const { return m_close; }
    const Tcetnosti_hercu& worker() const { return m_worker; }

signals:
    // The actor table has arrived and the summary is complete.
    void actorsCounted();
    // Closed: enable the main window and focus the grid.
    void closed();

protected:
    void done(int result) override;

private:
    void actorTableArrived(const FrequencyTable& table);
    void reset();

    Tcetnosti_hercu m_worker;
    QStringList m_summaryLines;
    QPlainTextEdit* m_summary = nullptr;
    std::array<QTableView*, TableCount> m_tables{};
    std::array<FrequencyModel*, TableCount> m_models{};
    QLineEdit* m_directorFilter = nullptr;
    QLineEdit* m_actorFilter = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace vidorka
