/*
 * Applies grid edits of the own rating, the watched state and custom columns to a FilmList, along
 * with the steps that follow watching. Grid edits go through writeCells, which widens the acted-on
 * row with editTargets, sets each target's cell and stamps it with Prepnout_zmeneno. The played
 * film is looked up again by url through PlayedFilm::row. Oznacit_sledovany_za_zhlednuty and
 * RatingPrompt::save write only that one row.
 */
#include "browsing/Edits.h"

#include "browsing/CzechText.h"
#include "browsing/FilterState.h"
#include "browsing/GridRules.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <algorithm>

namespace vidorka {

namespace {

// Every target gets the same value and is stamped right after its cell is set. Rows are 1-based,
// as in editTargets.
void writeCells(FilmList& films, int row, int col, const QString& value)
{
    for (int target : editTargets(films, row)) {
        films.setCell(target, col, value);
        films.Prepnout_zmeneno(true, target);
    }
}

} // namespace

std::vector<int> editTargets(const FilmList& films, int row)
{
    // An unmarked row is edited alone, even when other rows are marked. A marked row pulls in
    // every marked row, itself included, in ascending order.
    if (!films.film(row).marked)
        return {row};
    std::vector<int> rows;
    for (int r = 1; r <= films.filmCount(); ++r) {
        if (films.film(r).marked)
            rows.push_back(r);
    }
    return rows;
}

int markedCount(const FilmList& films)
{
    int count = 0;
    for (const FilmRecord& film : films.films())
        count += film.marked ? 1 : 0;
    return count;
}

bool clickOwnRating(FilmList& films, int row, int x)
{
    const int value = ownRatingAtOffset(x);
    if (value < 0)
        return false;
    writeCells(films, row, Col::UserRating, QString::number(value));
    return true;
}

void clearOwnRating(FilmList& films, int row)
{
    writeCells(films, row, Col::UserRating, QString());
}

void setWatchedTicked(FilmList& films, int row, bool ticked)
{
    writeCells(films, row, Col::Watched, ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

MonthYear watchedDialogInitial(const QString& watched, QDate today)
{
    // Cells "0", "1" and empty are shorter than two characters, so the dialog starts from today.
    // Otherwise "202403" gives month 3 (characters 4–5) and year 2024 (the first four). An
    // unreadable month falls back to 0 and an unreadable year to today's.
    if (watched.size() < 2)
        return {today.month(), today.year()};
    return {cellNumber(QStringView(watched).mid(4, 2)).value_or(0),
            cellNumber(QStringView(watched).left(4)).value_or(today.year())};
}

QString watchedValue(int month, int year)
{
    // The year is followed by the month padded to two digits: (3, 2024) gives "202403" and month 0
    // gives "202400".
    return QString::number(year) + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
}

void storeWatchedDate(FilmList& films, int row, int month, int year)
{
    writeCells(films, row, Col::Watched, watchedValue(month, year));
}

QString customEditorCaption(const FilmList& films, int row, const QString& columnName)
{
    if (!films.film(row).marked)
        return columnName;
    return columnName + QStringLiteral(" (vybráno: %1)").arg(markedCount(films));
}

QString customEditorInitialText(const FilmList& films, int row, int col)
{
    // The row's own value is shown only when every target holds the same text; any difference
    // opens an empty editor.
    const QString& value = films.cell(row, col);
    for (int target : editTargets(films, row)) {
        if (films.cell(target, col) != value)
            return {};
    }
    return value;
}

void storeCustomValue(FilmList& films, int row, int col, const QString& text)
{
    writeCells(films, row, col, text);
}

int watchedTimerMinutes(const QString& minLength)
{
    const std::optional<int> minutes = cellNumber(minLength);
    // An empty or unreadable length gives 1 minute. Otherwise 95 gives (855 + 9) / 10 = 86, which
    // is 85.5 rounded up.
    if (!minutes)
        return 1;
    // ceil(0.9 x) in integers: 0.9 * 100 in floating point is just above 90.
    return (9 * *minutes + 9) / 10;
}

AfterWatching afterWatching(const Settings& settings)
{
    // The rating prompt wins when both settings are on.
    if (settings.vyzvat_k_ohodnoceni)
        return AfterWatching::RatingPrompt;
    return settings.automaticky_oznacit_zhlednuty ? AfterWatching::MarkWatched : AfterWatching::Nothing;
}

int PlayedFilm::row(const FilmList& films) const
{
    return url.isEmpty() ? 0 : films.findByUrl(url);
}

bool Oznacit_sledovany_za_zhlednuty(FilmList& films, const PlayedFilm& played, FilterState& filters,
                                    QDate today)
{
    const int row = played.row(films);
    if (row == 0)
        return false;
    // Only the played row is written, not the marked rows.
    films.setCell(row, Col::Watched, watchedValue(today.month(), today.year()));
    films.Prepnout_zmeneno(true, row);
    // Each From box is pulled down when it now lies above its To box: month From 5 with today in
    // March becomes 3.
    filters.watchedMonthTo = today.month();
    if (filters.watchedMonthFrom > filters.watchedMonthTo)
        filters.watchedMonthFrom = filters.watchedMonthTo;
    filters.currentYear = std::max(filters.currentYear, today.year());
    filters.watchedYearTo = today.year();
    if (filters.watchedYearFrom > filters.watchedYearTo)
        filters.watchedYearFrom = filters.watchedYearTo;
    return true;
}

void RatingPrompt::begin(const QString& storedRating)
{
    // Only a single-character rating from 0 to 5 is taken; "", "10" or "x" start with no choice
    // (-1).
    const std::optional<int> value = storedRating.size() == 1 ? cellNumber(storedRating) : std::nullopt;
    m_chosen = value && *value >= 0 && *value <= 5 ? *value : -1;
}

void RatingPrompt::press(int x, int y, bool leftButton)
{
    const int value = promptRatingAt(x, y);
    // A press outside the strip keeps the choice. Inside it, a left button chooses and any other
    // button clears.
    if (value < 0)
        return;
    m_chosen = leftButton ? value : -1;
}

bool RatingPrompt::save(FilmList& films, const PlayedFilm& played) const
{
    const int row = played.row(films);
    if (row == 0)
        return false;
    // No choice (-1) stores an empty cell.
    films.setCell(row, Col::UserRating, m_chosen < 0 ? QString() : QString::number(m_chosen));
    films.Prepnout_zmeneno(true, row);
    return true;
}

} // namespace vidorka
