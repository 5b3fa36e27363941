#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace vidorka {

class FilmList;
struct FilterState;
struct Settings;

// Edits of the own rating, the watched state and the custom columns from the grid. Each write
// stamps the changed rows (Prepnout_zmeneno). UI thread.

// The multi-film rule: every marked row when the row acted on is marked, else only that row.
std::vector<int> editTargets(const FilmList& films, int row);
int markedCount(const FilmList& films);

// Left click at offset x in the own-rating cell; false when x lies beyond the last star.
bool clickOwnRating(FilmList& films, int row, int x);
// Right button in the own-rating cell: cleared by the multi-film rule.
void clearOwnRating(FilmList& films, int row);
// The watched check box clicked into the new state: "1" or "0" by the multi-film rule.
void setWatchedTicked(FilmList& films, int row, bool ticked);

// The watched-date dialog: its initial month and year (today's for "0", "1" or empty), the value
// it stores (year and two-digit month, "00" for month 0), and storing by the multi-film rule.
struct MonthYear
{
    int month = 0;
    int year = 0;
};
MonthYear watchedDialogInitial(const QString& watched, QDate today);
QString watchedValue(int month, int year);
void storeWatchedDate(FilmList& films, int row, int month, int year);

// The custom-value editor: its caption, its initial text and storing by the multi-film rule.
QString customEditorCaption(const FilmList& films, int row, const QString& columnName);
QString customEditorInitialText(const FilmList& films, int row, int col);
void storeCustomValue(FilmList& films, int row, int col, const QString& text);

// Minutes of the watched timer after playing: ceil(0.9 x minLength), 1 when it is empty.
int watchedTimerMinutes(const QString& minLength);

// What happens when the watched timer fires.
enum class AfterWatching
{
    Nothing,
    RatingPrompt,
    MarkWatched
};
AfterWatching afterWatching(const Settings& settings);

// The film that was played, kept by its url so re-sorting or filtering never swaps it for another.
struct PlayedFilm
{
    QString url;
    // Its row now; 0 when it is no longer in the list.
    int row(const FilmList& films) const;
};

// Oznacit_sledovany_za_zhlednuty: the played film gets the current month "yyyymm" and is stamped;
// the watched filter's month To box becomes the current month and its year To box (and maximum)
// the current year, so the film stays shown. Returns false when the film is gone; the caller then
// re-applies the filters only when it returned true.
bool Oznacit_sledovany_za_zhlednuty(FilmList& films, const PlayedFilm& played, FilterState& filters,
                                    QDate today);

// The rating prompt shown after watching: the chosen value and what a press in the strip does.
class RatingPrompt
{
public:
    // Opening: the choice starts from the film's stored rating, so that Enter on "Uložit" keeps it.
    void begin(const QString& storedRating);
    // Any button inside the active area clears the choice; a left click then chooses.
    void press(int x, int y, bool leftButton);
    // The value drawn: the preview under the pointer (pointer inside) or the chosen one; -1 none.
    int chosen() const { return m_chosen; }
    // "Uložit": writes the chosen value (also none, which clears) into the played film and stamps it.
    bool save(FilmList& films, const PlayedFilm& played) const;

private:
    int m_chosen = -1;
};
inline constexpr QStringView RatingPromptQuestion = u"Vaše hodnocení?";

} // namespace vidorka
