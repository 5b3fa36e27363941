#pragma once

#include "browsing/FilterState.h"
#include "browsing/TextMatch.h"

#include <QDate>
#include <QList>
#include <QStringView>
#include <vector>

namespace vidorka {

struct FilmRecord;

// The combined condition of every filter, compiled once per change of the filter row and then
// evaluated for every film row by the grid's filter proxy. A film is shown when it passes every
// group; alternatives (title or original title, any of the picked names) stay inside their group.
class FilterCondition
{
public:
    // Passes every film.
    FilterCondition() = default;
    // today decides the added-age filter.
    FilterCondition(const FilterState& state, QDate today);

    bool passes(const FilmRecord& film) const;

private:
    struct Names
    {
        QStringList names;
        enum Mode
        {
            Any,
            All,
            Only
        } mode = Any;
        qsizetype onlyLength = 0;
        bool wholeEntries = false; // countries: a name matches a whole entry, not a part of one
        bool active() const { return !names.isEmpty(); }
        bool passes(QStringView cell) const;
    };
    struct Range
    {
        int from = 0;
        int to = 0;
    };

    bool m_all = true; // the default-constructed condition

    TextPattern m_title;
    std::vector<TextPattern> m_directorTerms;
    std::vector<TextPattern> m_actorTerms;
    TextPattern m_custom[3];
    TextPattern m_note;
    Names m_genres;
    Names m_countries;

    bool m_yearActive = true; // both year boxes at their defaults: no year condition
    Range m_year;
    Range m_length;
    int m_ratingColumn = 7; // the single pair's column; with both ratings the first pair is ČSFD
    Range m_rating;
    bool m_bothRatings = false;
    Range m_rating2;
    Range m_own;

    TriState m_watched = TriState::Grey;
    bool m_watchedWithDates = false;
    // yyyymm and years, wide enough that any box value stays exact.
    qint64 m_watchedFrom = 0;
    qint64 m_watchedTo = 0;
    qint64 m_watchedYearFrom = 0;
    qint64 m_watchedYearTo = 0;

    bool m_addedAge = false;
    int m_addedSince = 0; // yyyymmdd: films added on this day or later pass

    TriState m_hd = TriState::Grey;
    TriState m_series = TriState::Grey;

    bool watchedPasses(QStringView cell) const;
};

// The entries of a country cell as the country picker lists them: the whole cell when it has no
// ",", else the parts between ", " and "/" separators; empty parts dropped.
QList<QStringView> countryEntries(QStringView cell);
// Whether name is one whole entry of the country cell.
bool hasCountryEntry(QStringView cell, QStringView name);

// Terms of the director and actor boxes: split at ",", trimmed, empty pieces dropped.
QStringList filterTerms(const QString& text);

// Film rows (1-based, in table order) that pass the condition.
std::vector<int> shownRows(const std::vector<FilmRecord>& films, const FilterCondition& condition);

} // namespace vidorka
