#pragma once

#include <QString>
#include <QStringList>

namespace vidorka {

struct Settings;

// A tri-state check box of the filter row; clicks cycle grey -> checked -> unchecked -> grey.
enum class TriState
{
    Grey,
    Checked,
    Unchecked
};
TriState nextTriState(TriState state);

// Picked genre or country names in the picker's order, and the picker's two mode flags.
struct NameSelection
{
    QStringList names;
    bool onlySelected = false; // "Pouze vybrané"; overrides allSelected
    bool allSelected = false;  // "Všechny vybrané"
    // Text (and hint) of the read-only filter box: the names joined by ", ".
    QString boxText() const { return names.join(QStringLiteral(", ")); }
};

// The values of the filter row as its controls hold them once applied. The window writes it; the
// filter engine compiles it (FilterCondition). Lives on the UI thread.
struct FilterState
{
    // The current year when the window was created: maximum of the year boxes.
    int currentYear = 0;

    QString title;
    QString director;
    QString actors;
    QString custom1;
    QString custom2;
    QString custom3;
    QString note;

    NameSelection genres;
    NameSelection countries;

    int yearFrom = 1888;
    int yearTo = 0;
    int lengthFrom = 1;
    int lengthTo = 5520;
    // The single rating pair, or the ČSFD pair when both ratings are shown.
    int ratingFrom = 0;
    int ratingTo = 100;
    // The IMDb pair, used only when both ratings are shown.
    int rating2From = 0;
    int rating2To = 100;
    bool bothRatings = false; // setting obe_hodnoceni
    int ratingColumn = 7;     // setting hodnoceni: column 7 (ČSFD) or 8 (IMDb) for the single pair
    bool joinRatings = false; // "Spo&jit"
    int ownFrom = 0;
    int ownTo = 5;

    TriState watched = TriState::Grey;
    bool watchedWithDates = false; // setting zhlednuto_s_datem
    int watchedMonthFrom = 1;
    int watchedMonthTo = 12;
    int watchedYearFrom = 1888;
    int watchedYearTo = 0;

    bool addedAgeOn = false; // "Stáří do:"
    int addedDays = 7;       // setting stari_do

    TriState hd = TriState::Grey;
    TriState series = TriState::Grey;

    // Every filter at its default, with the values that come from the settings.
    static FilterState initial(int currentYear, const Settings& settings);
};

// Resets the filters when another list is opened (Vycistit with pamatovat_filtry off): text boxes
// (the note included) emptied, picked names cleared, every range at its default, the tri-state boxes
// grey and "Stáří do:" off. Settings-bound values (rating database, picker modes, days) stay.
void resetFilters(FilterState& state);

// F12 and the radio buttons "&ČSFD" / "&IMDb": the single rating pair moves to the other database
// (column 7 or 8) with the same range; the window stores the column as hodnoceni, swaps the shown
// rating column and re-applies the rating filter. F12 does nothing while both ratings are shown.
bool switchRatingDatabase(FilterState& state);

// Hints of the tri-state boxes (and their labels): what the next click will do.
QString watchedHint(TriState state);
QString hdHint(TriState state);
QString seriesHint(TriState state);

// The fourteen range boxes, in the order of their reset values.
enum class RangeBox
{
    YearFrom,
    YearTo,
    LengthFrom,
    LengthTo,
    RatingFrom,
    RatingTo,
    Rating2From,
    Rating2To,
    OwnFrom,
    OwnTo,
    WatchedMonthFrom,
    WatchedMonthTo,
    WatchedYearFrom,
    WatchedYearTo,
};

enum class RangePair
{
    Year,
    Length,
    Rating,
    Rating2,
    Own,
    WatchedMonth,
    WatchedYear,
};

RangePair pairOf(RangeBox box);
bool isFromBox(RangeBox box);

struct RangeLimits
{
    int minimum;
    int maximum;
    int reset; // the default, restored by a right click
    int digits;
};
RangeLimits rangeLimits(RangeBox box, int currentYear);

// The added-age box: 0 to 28 days, two digits.
inline constexpr int AddedDaysMaximum = 28;
// Typed To values wait this long after the last keystroke before the correction runs.
inline constexpr int TypingDelayMs = 2000;

int boxValue(const FilterState& state, RangeBox box);

// What the window does after a range box changed.
enum class RangeReaction
{
    Ignored,       // a partly typed value: nothing changes
    Apply,         // values stored (read them back from the state); run the pair's filter operation
    WaitForTyping, // (re)start the pair's 2000 ms timer (Reset_casovace), then call correctRange
};

// A From box changed (typed, arrows or set by the program). Values below the floor of the year,
// watched-year and watched-month From boxes are ignored. To follows a From above it; with
// "Spo&jit" a rating pair is copied to the other one. The window lets the rating From boxes react
// only while they hold the focus.
RangeReaction changeFrom(FilterState& state, RangeBox box, int value);

// A To box changed; typed tells whether the value came from the keyboard (the typed flag). Values
// below the floor of the year, length and watched-month To boxes are ignored.
RangeReaction changeTo(FilterState& state, RangeBox box, int value, bool typed);

// The correction (Oprava_rok, Oprava_delka, Oprava_hodnoceni1, Oprava_hodnoceni2,
// Oprava_moje_hodnoceni, Oprava_zhlednuto_mesic, Oprava_zhlednuto_rok) with the To box's value:
// From follows a To below it; with "Spo&jit" the edited rating pair is copied to the other one.
void correctRange(FilterState& state, RangePair pair, int toValue);

// A right click on a box: its default, handled as a change that was not typed.
RangeReaction resetRangeBox(FilterState& state, RangeBox box);

} // namespace vidorka
