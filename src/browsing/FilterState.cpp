/*
 * Holds the filter row's state and the rules for editing its range boxes. RangeBox values come in
 * From/To pairs, so pairOf, isFromBox and toBoxOf derive a box's pair and partner by arithmetic,
 * and valueRef maps each box to its field. changeFrom, changeTo and correctRange keep From from
 * exceeding To after an edit, and joinRatings copies an edited rating pair to the other pair when
 * joining is on. rangeLimits supplies the reset values used by resetFilters and resetRangeBox.
 */
#include "browsing/FilterState.h"

#include "core/Settings.h"

#include <algorithm>

namespace vidorka {

namespace {

// This is the lowest accepted year; year values below it are ignored as partly typed.
constexpr int FirstYear = 1888;

int& valueRef(FilterState& s, RangeBox box)
{
    switch (box) {
    case RangeBox::YearFrom:
        return s.yearFrom;
    case RangeBox::YearTo:
        return s.yearTo;
    case RangeBox::LengthFrom:
        return s.lengthFrom;
    case RangeBox::LengthTo:
        return s.lengthTo;
    case RangeBox::RatingFrom:
        return s.ratingFrom;
    case RangeBox::RatingTo:
        return s.ratingTo;
    case RangeBox::Rating2From:
        return s.rating2From;
    case RangeBox::Rating2To:
        return s.rating2To;
    case RangeBox::OwnFrom:
        return s.ownFrom;
    case RangeBox::OwnTo:
        return s.ownTo;
    case RangeBox::WatchedMonthFrom:
        return s.watchedMonthFrom;
    case RangeBox::WatchedMonthTo:
        return s.watchedMonthTo;
    case RangeBox::WatchedYearFrom:
        return s.watchedYearFrom;
    case RangeBox::WatchedYearTo:
        return s.watchedYearTo;
    }
    return s.yearFrom;
}

RangeBox fromBoxOf(RangePair pair)
{
    switch (pair) {
    case RangePair::Year:
        return RangeBox::YearFrom;
    case RangePair::Length:
        return RangeBox::LengthFrom;
    case RangePair::Rating:
        return RangeBox::RatingFrom;
    case RangePair::Rating2:
        return RangeBox::Rating2From;
    case RangePair::Own:
        return RangeBox::OwnFrom;
    case RangePair::WatchedMonth:
        return RangeBox::WatchedMonthFrom;
    case RangePair::WatchedYear:
        return RangeBox::WatchedYearFrom;
    }
    return RangeBox::YearFrom;
}

RangeBox toBoxOf(RangePair pair)
{
    // Relies on each To box directly following its From box in RangeBox, as pairOf and isFromBox
    // also do.
    return RangeBox(int(fromBoxOf(pair)) + 1);
}

// "Spo&jit": the rating pair just edited is copied to the other one.
void joinRatings(FilterState& s, RangePair edited)
{
    // Only the Rating and Rating2 pairs are copied; edits of other pairs leave the state unchanged
    // here.
    if (!s.joinRatings)
        return;
    if (edited == RangePair::Rating) {
        s.rating2From = s.ratingFrom;
        s.rating2To = s.ratingTo;
    } else if (edited == RangePair::Rating2) {
        s.ratingFrom = s.rating2From;
        s.ratingTo = s.rating2To;
    }
}

} // namespace

TriState nextTriState(TriState state)
{
    switch (state) {
    case TriState::Grey:
        return TriState::Checked;
    case TriState::Checked:
        return TriState::Unchecked;
    case TriState::Unchecked:
        return TriState::Grey;
    }
    return TriState::Grey;
}

FilterState FilterState::initial(int currentYear, const Settings& settings)
{
    FilterState s;
    s.currentYear = currentYear;
    s.yearTo = currentYear;
    s.watchedYearTo = currentYear;
    s.bothRatings = settings.obe_hodnoceni;
    // Any setting other than 8 falls back to 7.
    s.ratingColumn = settings.hodnoceni == 8 ? 8 : 7;
    s.watchedWithDates = settings.zhlednuto_s_datem;
    s.addedDays = std::clamp(settings.stari_do, 0, AddedDaysMaximum);
    s.genres.onlySelected = settings.pouze_vybrane_zanry;
    s.genres.allSelected = settings.vsechny_vybrane_zanry;
    s.countries.onlySelected = settings.pouze_vybrane_zeme;
    s.countries.allSelected = settings.vsechny_vybrane_zeme;
    return s;
}

void resetFilters(FilterState& s)
{
    for (QString* text : {&s.title, &s.director, &s.actors, &s.custom1, &s.custom2, &s.custom3, &s.note})
        text->clear();
    s.genres.names.clear();
    s.countries.names.clear();
    // Walks every box from YearFrom to WatchedYearTo, which requires RangeBox to be contiguous.
    // Each box is set straight to its reset value, bypassing changeFrom and changeTo. bothRatings,
    // ratingColumn and the genre and country mode flags are left unchanged.
    for (int box = int(RangeBox::YearFrom); box <= int(RangeBox::WatchedYearTo); ++box)
        valueRef(s, RangeBox(box)) = rangeLimits(RangeBox(box), s.currentYear).reset;
    s.watched = TriState::Grey;
    s.hd = TriState::Grey;
    s.series = TriState::Grey;
    s.addedAgeOn = false;
}

bool switchRatingDatabase(FilterState& s)
{
    // In both-ratings mode nothing changes. Otherwise the column flips between 7 and 8.
    if (s.bothRatings)
        return false;
    s.ratingColumn = s.ratingColumn == 8 ? 7 : 8;
    return true;
}

QString watchedHint(TriState state)
{
    // Each hint describes the state that nextTriState moves to, not the current one: Grey shows
    // Checked's effect.
    switch (state) {
    case TriState::Grey:
        return QStringLiteral("Zobrazí pouze zhlédnuté");
    case TriState::Checked:
        return QStringLiteral("Zobrazí pouze nezhlédnuté");
    case TriState::Unchecked:
        return QStringLiteral("Zobrazí zhlédnuté i nezhlédnuté");
    }
    return {};
}

QString hdHint(TriState state)
{
    switch (state) {
    case TriState::Grey:
        return QStringLiteral("Zobrazí pouze HD");
    case TriState::Checked:
        return QStringLiteral("Nezobrazí HD");
    case TriState::Unchecked:
        return QStringLiteral("Zobrazí HD i ostatní");
    }
    return {};
}

QString seriesHint(TriState state)
{
    switch (state) {
    case TriState::Grey:
        return QStringLiteral("Zobrazí pouze seriály");
    case TriState::Checked:
        return QStringLiteral("Zobrazí pouze filmy");
    case TriState::Unchecked:
        return QStringLiteral("Zobrazí filmy i seriály");
    }
    return {};
}

RangePair pairOf(RangeBox box)
{
    // Boxes 2k and 2k+1 form pair k.
    return RangePair(int(box) / 2);
}

bool isFromBox(RangeBox box)
{
    return int(box) % 2 == 0;
}

RangeLimits rangeLimits(RangeBox box, int currentYear)
{
    const bool from = isFromBox(box);
    switch (pairOf(box)) {
    case RangePair::Year:
    case RangePair::WatchedYear:
        // From boxes reset to the lower bound and To boxes to the upper one. Years run from
        // FirstYear to currentYear, so Year To resets to the current year.
        return {FirstYear, currentYear, from ? FirstYear : currentYear, 4};
    case RangePair::Length:
        return {1, 5520, from ? 1 : 5520, 4};
    case RangePair::Rating:
    case RangePair::Rating2:
        return {0, 100, from ? 0 : 100, 3};
    case RangePair::Own:
        return {0, 5, from ? 0 : 5, 1};
    case RangePair::WatchedMonth:
        return {1, 12, from ? 1 : 12, 2};
    }
    return {0, 0, 0, 0};
}

int boxValue(const FilterState& state, RangeBox box)
{
    // The const_cast only reuses valueRef; the field is read, not written.
    return valueRef(const_cast<FilterState&>(state), box);
}

RangeReaction changeFrom(FilterState& s, RangeBox box, int value)
{
    const RangePair pair = pairOf(box);
    // A partly typed number must not filter.
    if ((pair == RangePair::Year || pair == RangePair::WatchedYear) && value < FirstYear)
        return RangeReaction::Ignored;
    // Month 0 is ignored like a partly typed year, while the other pairs accept any value, such as
    // rating From 0.
    if (pair == RangePair::WatchedMonth && value < 1)
        return RangeReaction::Ignored;
    valueRef(s, box) = value;
    int& to = valueRef(s, toBoxOf(pair));
    // Raising From drags To along: Length To 90 with From set to 120 makes To 120.
    if (to < value)
        to = value;
    joinRatings(s, pair);
    return RangeReaction::Apply;
}

RangeReaction changeTo(FilterState& s, RangeBox box, int value, bool typed)
{
    const RangePair pair = pairOf(box);
    if ((pair == RangePair::Year || pair == RangePair::WatchedYear) && value < FirstYear)
        return RangeReaction::Ignored;
    if ((pair == RangePair::Length || pair == RangePair::WatchedMonth) && value < 1)
        return RangeReaction::Ignored;
    // While typing, nothing is stored and From is left alone; a To value is written only by
    // correctRange.
    if (typed)
        return RangeReaction::WaitForTyping;
    correctRange(s, pair, value);
    return RangeReaction::Apply;
}

void correctRange(FilterState& s, RangePair pair, int toValue)
{
    int& from = valueRef(s, fromBoxOf(pair));
    int& to = valueRef(s, toBoxOf(pair));
    to = toValue;
    // When To drops below From, From is lowered to To. The exceptions are a Year To below
    // FirstYear and a Length To of 0 or less, which keep From. From 2000 with To 1990 gives From
    // 1990, but To 199 leaves From at 2000.
    bool lowerFrom = to < from;
    if (pair == RangePair::Year)
        lowerFrom = lowerFrom && to >= FirstYear;
    else if (pair == RangePair::Length)
        lowerFrom = lowerFrom && to > 0;
    if (lowerFrom)
        from = to;
    // Runs after the correction, so the other rating pair receives the final values.
    joinRatings(s, pair);
}

RangeReaction resetRangeBox(FilterState& s, RangeBox box)
{
    const int value = rangeLimits(box, s.currentYear).reset;
    // Going through changeFrom or changeTo with typed false adjusts the partner box and joined
    // ratings as a normal edit would.
    return isFromBox(box) ? changeFrom(s, box, value) : changeTo(s, box, value, false);
}

} // namespace vidorka
