#pragma once

#include "browsing/FilterState.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace vidorka {

struct FilmRecord;

// One row of a frequency table: a name and how many shown films have it.
using FrequencyRow = std::pair<QString, int>;
using FrequencyTable = std::vector<FrequencyRow>;

// What the statistics window shows, computed in one pass over the shown rows (UI thread). The
// actor table comes later from Tcetnosti_hercu.
struct Statistics
{
    QStringList summary;   // the actor line reads "Počet herců: " until completeActorLine
    FrequencyTable genres; // the genres found, most frequent first (count-0 genres left out)
    FrequencyTable countries;
    FrequencyTable years;
    FrequencyTable directors;
};

// shown: the rows that pass the filters, in grid order. hd and series are the filter row's boxes.
Statistics computeStatistics(const std::vector<const FilmRecord*>& shown, TriState hd, TriState series);

// The actor table from the actors cells of the shown rows (keys in parentheses dropped), most
// frequent first.
FrequencyTable countActors(const std::vector<QString>& actorCells);

// Replaces the sixth or else the seventh summary line when it is exactly "Počet herců: ".
void completeActorLine(QStringList& summary, int actorCount);

// Order of the tables: count highest first, equal counts by name (Czech order, ignoring case).
void sortByCount(FrequencyTable& table);

// The director and actor tables' filter boxes: rows whose name contains the text (as the filter
// row matches: case-insensitive, "*" and "?"); an empty text keeps every row.
FrequencyTable filterTable(const FrequencyTable& table, const QString& text);

// A click on a table's header: the count column by count (direction reversing at each click, equal
// counts by name ascending), the name column by name in Czech order ignoring case.
void sortTableByCount(FrequencyTable& table, bool descending);
void sortTableByName(FrequencyTable& table, bool descending);

// round() of the summary: to the nearest integer, halves to the even neighbour.
qint64 roundHalfEven(qint64 numerator, qint64 denominator);

inline constexpr QStringView ActorLinePrefix = u"Počet herců: ";

} // namespace vidorka
