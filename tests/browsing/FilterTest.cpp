/*
 * Tests FilterCondition, built from a FilterState and a day, which decides whether a film record
 * passes. The tests also cover the box helpers that edit a state's ranges. Each test starts from
 * FilterState::initial with default settings, changes only the fields under test and checks films
 * built from column cells. Text-pattern rules come first, then each filter alone. A randomised
 * check follows that a combined state equals the conjunction of its single filters. The from/to
 * box reactions, limits and resets come last.
 */
#include "browsing/FilterCondition.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::film;

namespace {

// A fixed day, so the added-age and watched-date results and the current year do not follow the
// real clock.
const QDate Today(2025, 6, 15);

// The initial state for the given current year with default settings. Its ranges pass every film,
// as the year and conjunction tests rely on.
FilterState defaults()
{
    return FilterState::initial(2025, Settings{});
}

// Builds a fresh condition on each call. The randomised test instead builds each condition once
// and reuses it over all films.
bool passes(const FilterState& state, const FilmRecord& f)
{
    return FilterCondition(state, Today).passes(f);
}

struct PatternCase
{
    const char16_t* typed;
    const char16_t* cell;
    bool contained;
};

// Matching ignores case. '*' matches any run of characters, '?' exactly one, and nothing else is
// special. A plain typed letter also matches its accented forms, but a typed accented letter
// matches only itself. Blanks typed at either end are kept and must be present in the cell. The
// text around a '*' may not overlap: "ab*bc" fails on "abc" and passes on "abbc".
TEST(TextPattern, ContainsIgnoringCaseWithWildcards)
{
    // clang-format off
    const PatternCase cases[] = {
        {u"", u"", true},
        {u"", u"cokoli", true},
        {u"žlu", u"Příliš ŽLUŤOUČKÝ kůň", true},     // upper-casing of Czech letters
        {u"zlu", u"Příliš žluťoučký kůň", true},     // a plain letter also finds it with diacritics
        {u"vykoupeni", u"Vykoupení z věznice Shawshank", true},
        {u"cesky", u"Český sen", true},
        {u"CESKY SEN", u"český sen", true},
        {u"prilis zlutoucky kun", u"Příliš žluťoučký kůň", true},
        {u"zluť", u"Příliš žluťoučký kůň", true},
        {u"žlu", u"zlutoucky", false},               // a typed diacritic matches only itself
        {u"kůn", u"kun", false},
        {u"uu", u"ůú", true},
        {u"c?sk*n", u"Český sen", true},
        {u"o", u"ö", true},
        {u"o", u"ø", false},                         // no decomposition: a letter of its own
        {u"kůň ", u"Příliš žluťoučký kůň", false},   // a trailing blank must be there
        {u"kůň ", u"Kůň a pes", true},
        {u" kůň", u"Kůň a pes", false},
        {u"p*s", u"Kůň a pes", true},
        {u"a*a", u"Kůň a pes", false},
        {u"a*", u"a", true},
        {u"*", u"", true},
        {u"**", u"x", true},
        {u"p?s", u"pes", true},
        {u"p?s", u"ps", false},
        {u"p??s", u"pes", false},
        {u"?", u"", false},
        {u"k?ň*p?s", u"Kůň a pes", true},
        {u"a.b", u"axb", false},                     // no other special characters
        {u"[a]", u"x[A]y", true},
        {u"\"Dům", u"\"dům\"", true},                // a typed quote is an ordinary character
        {u"ab*bc", u"abc", false},
        {u"ab*bc", u"abbc", true},
    };
    // clang-format on
    for (const PatternCase& c : cases) {
        EXPECT_EQ(TextPattern(QStringView(c.typed)).containedIn(QStringView(c.cell)), c.contained)
            << QString::fromUtf16(c.typed).toStdString() << " in "
            << QString::fromUtf16(c.cell).toStdString();
    }
}

// The title box searches both the title and the original title. One leading quote of the title is
// skipped before matching, so "pane" finds the quoted title and a typed leading quote does not. A
// closing quote stays part of the title. Blanks typed before or after the text are kept, so they
// fail at the ends of a title.
TEST(TitleFilter, SearchesBothTitlesAndSkipsOneLeadingQuote)
{
    FilterState s = defaults();
    const FilmRecord withOriginal =
        film({{Col::Title, u"Pelíšky"_s}, {Col::OriginalTitle, u"Cosy Dens"_s}, {Col::Year, u"1999"_s}});
    const FilmRecord quoted = film({{Col::Title, u"\"Pane, vy jste vdova!\""_s}, {Col::Year, u"1970"_s}});
    const FilmRecord noOriginal = film({{Col::Title, u"Obecná škola"_s}, {Col::Year, u"1991"_s}});

    s.title = u""_s;
    EXPECT_TRUE(passes(s, noOriginal));
    s.title = u"cosy"_s;
    EXPECT_TRUE(passes(s, withOriginal));
    EXPECT_FALSE(passes(s, noOriginal));
    s.title = u"pane"_s;
    EXPECT_TRUE(passes(s, quoted));
    s.title = u"\"pane"_s; // the quote of the title was skipped, the typed one is a character
    EXPECT_FALSE(passes(s, quoted));
    s.title = u"vdova!\""_s; // a quote at the end of the title stays
    EXPECT_TRUE(passes(s, quoted));
    s.title = u"  obecná"_s;
    EXPECT_FALSE(passes(s, noOriginal));
    s.title = u"škola "_s;
    EXPECT_FALSE(passes(s, noOriginal));
}

// filterTerms trims every comma-separated term and drops empty ones. All terms must be contained,
// ignoring case, so one missing name fails the film. "hřebejk," leaves a single term.
TEST(PeopleFilter, CommaSeparatedTermsMustAllBeContained)
{
    EXPECT_EQ(filterTerms(u" Jan Hřebejk ,  Petr Jarchovský, ,"_s),
              (QStringList{u"Jan Hřebejk"_s, u"Petr Jarchovský"_s}));
    FilterState s = defaults();
    const FilmRecord f =
        film({{Col::Year, u"1999"_s},
              {Col::Director, u"Jan Hřebejk"_s},
              {Col::Actors, u"Miroslav Donutil (1-miroslav-donutil), Jiří Kodet (2-jiri-kodet)"_s}});
    s.actors = u"kodet, donutil"_s;
    EXPECT_TRUE(passes(s, f));
    s.actors = u"kodet, Vetchý"_s;
    EXPECT_FALSE(passes(s, f));
    s.actors.clear();
    s.director = u"hřebejk,"_s;
    EXPECT_TRUE(passes(s, f));
    s.director = u"Jan Svěrák"_s;
    EXPECT_FALSE(passes(s, f));
}

// only and all are the two mode switches. The five bools are the expected results for the five
// films below, in the order they are declared.
struct NamesCase
{
    const char* name;
    bool only;
    bool all;
    bool exact, reversed, third, oneOf, none;
};

// With Krimi and Drama picked, "any" passes a film having either. "all" needs both, in any order.
// "only" needs both and nothing else, and wins over "all". Names are compared case-sensitively.
// Each mode is also replayed on the Country column with the third film, which has one entry beyond
// the picked two.
TEST(GenreFilter, ThreeModes)
{
    const FilmRecord exact = film({{Col::Year, u"2000"_s}, {Col::Genres, u"Krimi, Drama"_s}});
    const FilmRecord reversed = film({{Col::Year, u"2000"_s}, {Col::Genres, u"Drama, Krimi"_s}});
    const FilmRecord third = film({{Col::Year, u"2000"_s}, {Col::Genres, u"Drama, Krimi, Thriller"_s}});
    const FilmRecord oneOf = film({{Col::Year, u"2000"_s}, {Col::Genres, u"Drama, Komedie"_s}});
    const FilmRecord none = film({{Col::Year, u"2000"_s}, {Col::Genres, u"Komedie"_s}});
    // clang-format off
    const NamesCase cases[] = {
        {"any", false, false, true, true, true, true, false},
        {"all", false, true, true, true, true, false, false},
        {"only", true, false, true, true, false, false, false},
        {"only overrides all", true, true, true, true, false, false, false},
    };
    // clang-format on
    for (const NamesCase& c : cases) {
        FilterState s = defaults();
        s.genres = {{u"Krimi"_s, u"Drama"_s}, c.only, c.all};
        EXPECT_EQ(passes(s, exact), c.exact) << c.name;
        EXPECT_EQ(passes(s, reversed), c.reversed) << c.name;
        EXPECT_EQ(passes(s, third), c.third) << c.name;
        EXPECT_EQ(passes(s, oneOf), c.oneOf) << c.name;
        EXPECT_EQ(passes(s, none), c.none) << c.name;
        // The same rules hold for countries, on their own column.
        FilterState countries = defaults();
        countries.countries = {{u"Krimi"_s, u"Drama"_s}, c.only, c.all};
        FilmRecord asCountry = third;
        asCountry[Col::Country] = third[Col::Genres];
        asCountry[Col::Genres].clear();
        EXPECT_EQ(passes(countries, asCountry), c.third) << c.name;
    }
    FilterState caseMatters = defaults();
    caseMatters.genres.names = {u"drama"_s};
    EXPECT_FALSE(passes(caseMatters, exact));
}

struct CountryCase
{
    const char* name;
    QStringList picked;
    const char* mode; // "any", "all" or "only"
    const char16_t* cell;
    bool passes;
};

// Picked countries must equal whole entries, never part of a longer one, and case matters. The
// slash rows pin down how a slash counts. Německo after a slash and before a comma matches.
// Francie before a slash in a cell without a comma does not. In "only" mode any entry beyond the
// picked ones fails, including one after a slash, while blanks around the whole cell are ignored.
TEST(CountryFilter, PickedNamesMatchWholeEntries)
{
    // clang-format off
    const CountryCase cases[] = {
        {"whole entry", {u"Irsko"_s}, "any", u"Irsko", true},
        {"part of an entry", {u"Irsko"_s}, "any", u"Severní Irsko", false},
        {"part of an entry in a list", {u"Německo"_s}, "any", u"USA, Západní Německo", false},
        {"later entry of a list", {u"Německo"_s}, "any", u"USA, Německo", true},
        {"entry beside a slash", {u"Německo"_s}, "any", u"Francie/Německo, USA", true},
        {"a slash without a comma is one entry", {u"Francie"_s}, "any", u"Francie/Německo", false},
        {"case matters", {u"usa"_s}, "any", u"USA", false},
        {"all, both entries", {u"USA"_s, u"Irsko"_s}, "all", u"Irsko, USA", true},
        {"all, one only inside another", {u"USA"_s, u"Irsko"_s}, "all", u"Severní Irsko, USA", false},
        {"only, exactly the picked", {u"USA"_s, u"Irsko"_s}, "only", u"Irsko, USA", true},
        {"only, one more entry", {u"USA"_s, u"Irsko"_s}, "only", u"Irsko, USA, Kanada", false},
        {"only, one more entry after a slash", {u"USA"_s}, "only", u"USA/Kanada, USA", false},
        {"only, picked spelled inside a longer entry", {u"Irsko"_s}, "only", u"Severní Irsko", false},
        {"only, blanks around the cell", {u"USA"_s}, "only", u" USA ", true},
    };
    // clang-format on
    for (const CountryCase& c : cases) {
        FilterState s = defaults();
        // The mode string becomes the only and all switches of the picked-names filter.
        s.countries = {c.picked, c.mode == std::string("only"), c.mode == std::string("all")};
        EXPECT_EQ(passes(s, film({{Col::Year, u"2000"_s}, {Col::Country, QString::fromUtf16(c.cell)}})),
                  c.passes)
            << c.name;
    }
    // Genres keep matching as "contains".
    FilterState genres = defaults();
    // Genres match by containment, unlike countries, so Krimi is found inside Krimikomedie.
    genres.genres.names = {u"Krimi"_s};
    EXPECT_TRUE(passes(genres, film({{Col::Genres, u"Drama, Krimikomedie"_s}})));
}

struct YearCase
{
    const char* name;
    int from, to;
    const char16_t* year;
    bool passes;
};

// The initial range, from 1888 to the current year, passes any year cell: empty, later or not a
// number. Once either bound moves, an empty year fails, and a later year fails the lowered To.
TEST(YearFilter, DefaultsPassEveryFilmAChangedRangeFailsAnEmptyYear)
{
    // clang-format off
    const YearCase cases[] = {
        {"defaults, no year", 1888, 2025, u"", true},
        {"defaults, announced for a later year", 1888, 2025, u"2027", true},
        {"defaults, not a number", 1888, 2025, u"?", true},
        {"changed From, no year", 1889, 2025, u"", false},
        {"changed To, no year", 1888, 2024, u"", false},
        {"changed To, later year", 1888, 2024, u"2025", false},
        {"changed To, inside", 1888, 2024, u"2024", true},
        {"changed range, inside", 2000, 2010, u"2005", true},
    };
    // clang-format on
    for (const YearCase& c : cases) {
        FilterState s = defaults();
        s.yearFrom = c.from;
        s.yearTo = c.to;
        EXPECT_EQ(passes(s, film({{Col::Year, QString::fromUtf16(c.year)}})), c.passes) << c.name;
    }
}

struct RangeCase
{
    const char* name;
    int col;
    const char16_t* value;
    bool passes;
};

// Every range is narrowed. An empty year still fails, while an empty ČSFD or own rating passes.
// The IMDb column is not tested while ČSFD is the rated column. A film without lengths passes the
// length range.
TEST(RangeFilters, EmptyCellRules)
{
    FilterState s = defaults();
    s.yearFrom = 2000;
    s.yearTo = 2010;
    s.lengthFrom = 90;
    s.lengthTo = 120;
    s.ratingFrom = 80;
    s.ownFrom = 3;
    // clang-format off
    const RangeCase cases[] = {
        {"year inside", Col::Year, u"2005", true},
        {"year on the bounds", Col::Year, u"2010", true},
        {"year outside", Col::Year, u"1999", false},
        {"empty year fails", Col::Year, u"", false},
        {"rating inside", Col::CsfdRating, u"85", true},
        {"rating below", Col::CsfdRating, u"79", false},
        {"empty rating passes", Col::CsfdRating, u"", true},
        {"IMDb rating is not tested", Col::ImdbRating, u"10", true},
        {"own rating below", Col::UserRating, u"2", false},
        {"empty own rating passes", Col::UserRating, u"", true},
    };
    // clang-format on
    for (const RangeCase& c : cases) {
        // Each case starts from a film that passes every range and changes one cell, so only that
        // cell decides the result.
        FilmRecord f = film({{Col::Year, u"2005"_s}, {Col::MinLength, u"100"_s}, {Col::MaxLength, u"100"_s}});
        f[c.col] = QString::fromUtf16(c.value);
        EXPECT_EQ(passes(s, f), c.passes) << c.name;
    }
    FilmRecord noLength = film({{Col::Year, u"2005"_s}});
    EXPECT_TRUE(passes(s, noLength));
}

// A film's length is the span MinLength to MaxLength. It passes when the span overlaps the range
// at all: 20–60 passes 50–55 but neither 61–90 nor 1–19.
TEST(RangeFilters, LengthSpanOverlapsTheRange)
{
    FilterState s = defaults();
    const FilmRecord series =
        film({{Col::Year, u"2005"_s}, {Col::MinLength, u"20"_s}, {Col::MaxLength, u"60"_s}});
    s.lengthFrom = 50;
    s.lengthTo = 55;
    EXPECT_TRUE(passes(s, series));
    s.lengthFrom = 61;
    s.lengthTo = 90;
    EXPECT_FALSE(passes(s, series));
    s.lengthFrom = 1;
    s.lengthTo = 19;
    EXPECT_FALSE(passes(s, series));
}

// ratingColumn picks which rating the first pair tests. With bothRatings on, the first pair tests
// ČSFD whatever ratingColumn says, so f passes again. It fails once the second pair's From of 61
// exceeds its IMDb 60.
TEST(RangeFilters, RatingDatabaseAndBothPairs)
{
    const FilmRecord f =
        film({{Col::Year, u"2005"_s}, {Col::CsfdRating, u"85"_s}, {Col::ImdbRating, u"60"_s}});
    FilterState s = defaults();
    s.ratingFrom = 70;
    EXPECT_TRUE(passes(s, f));
    s.ratingColumn = Col::ImdbRating;
    EXPECT_FALSE(passes(s, f));
    s.bothRatings = true; // first pair ČSFD, second IMDb
    EXPECT_TRUE(passes(s, f));
    s.rating2From = 61;
    EXPECT_FALSE(passes(s, f));
}

// Expected results for one Watched cell under the grey, checked and unchecked box states.
struct WatchedCase
{
    const char16_t* value;
    bool grey, checked, unchecked;
};

// With dates on, "0" counts as unwatched and "1" as watched without a date, and both pass the grey
// box. A dated value passes only inside the year and month range, where it counts as watched.
// Outside the range it fails every state, grey included. A year-only value with month 00 is judged
// by its year alone.
TEST(WatchedFilter, WithDates)
{
    FilterState s = defaults();
    s.watchedWithDates = true;
    s.watchedYearFrom = 2015;
    s.watchedYearTo = 2015;
    // clang-format off
    const WatchedCase cases[] = {
        {u"0", true, false, true},
        {u"1", true, true, false},
        {u"201500", true, true, false},
        {u"201507", true, true, false},
        {u"201412", false, false, false},
        {u"201601", false, false, false},
    };
    // clang-format on
    for (const WatchedCase& c : cases) {
        const FilmRecord f = film({{Col::Year, u"2005"_s}, {Col::Watched, QString::fromUtf16(c.value)}});
        s.watched = TriState::Grey;
        EXPECT_EQ(passes(s, f), c.grey) << QString::fromUtf16(c.value).toStdString();
        s.watched = TriState::Checked;
        EXPECT_EQ(passes(s, f), c.checked) << QString::fromUtf16(c.value).toStdString();
        s.watched = TriState::Unchecked;
        EXPECT_EQ(passes(s, f), c.unchecked) << QString::fromUtf16(c.value).toStdString();
    }
    // Month range 3..5 of 2015: only those months, and a year-only date by its year.
    s.watched = TriState::Grey;
    s.watchedMonthFrom = 3;
    s.watchedMonthTo = 5;
    EXPECT_TRUE(passes(s, film({{Col::Year, u"2005"_s}, {Col::Watched, u"201504"_s}})));
    EXPECT_FALSE(passes(s, film({{Col::Year, u"2005"_s}, {Col::Watched, u"201506"_s}})));
    EXPECT_TRUE(passes(s, film({{Col::Year, u"2005"_s}, {Col::Watched, u"201500"_s}})));
}

// Bounds at the int maximum must not wrap when combined into a year-month value. A To at the
// maximum still passes any later date, and a From at the maximum fails everything.
TEST(WatchedFilter, ExtremeBoxValuesDoNotOverflow)
{
    FilterState s = defaults();
    s.watchedWithDates = true;
    s.watched = TriState::Checked;
    s.watchedYearFrom = 2015;
    s.watchedMonthFrom = 1;
    s.watchedYearTo = std::numeric_limits<int>::max();
    s.watchedMonthTo = std::numeric_limits<int>::max();
    EXPECT_TRUE(passes(s, film({{Col::Watched, u"201507"_s}})));
    EXPECT_TRUE(passes(s, film({{Col::Watched, u"999900"_s}})));
    EXPECT_FALSE(passes(s, film({{Col::Watched, u"201412"_s}})));
    s.watchedYearFrom = std::numeric_limits<int>::max();
    EXPECT_FALSE(passes(s, film({{Col::Watched, u"201507"_s}})));
}

// With dates off, any stored date, with or without a month, counts as watched, just like "1".
TEST(WatchedFilter, WithoutDatesAStoredDateCountsAsWatched)
{
    FilterState s = defaults();
    // clang-format off
    const WatchedCase cases[] = {
        {u"0", true, false, true},
        {u"1", true, true, false},
        {u"201507", true, true, false},
        {u"201500", true, true, false},
    };
    // clang-format on
    for (const WatchedCase& c : cases) {
        const FilmRecord f = film({{Col::Year, u"2005"_s}, {Col::Watched, QString::fromUtf16(c.value)}});
        s.watched = TriState::Grey;
        EXPECT_EQ(passes(s, f), c.grey);
        s.watched = TriState::Checked;
        EXPECT_EQ(passes(s, f), c.checked);
        s.watched = TriState::Unchecked;
        EXPECT_EQ(passes(s, f), c.unchecked);
    }
}

// The filter passes only films added at most addedDays before Today, Today included. With 0 only
// Today passes, and 7 passes the day seven back but not eight. 28 reaches into the previous month.
// An empty date passes while the filter is off and fails once it is on.
TEST(AddedAgeFilter, DaysCountBackFromToday)
{
    FilterState s = defaults();
    const auto added = [](const char16_t* date) {
        return film({{Col::Year, u"2005"_s}, {Col::AddedDate, QString::fromUtf16(date)}});
    };
    EXPECT_TRUE(passes(s, added(u"")));
    s.addedAgeOn = true;
    s.addedDays = 0;
    EXPECT_TRUE(passes(s, added(u"20250615")));
    EXPECT_FALSE(passes(s, added(u"20250614")));
    s.addedDays = 7;
    EXPECT_TRUE(passes(s, added(u"20250608")));
    EXPECT_FALSE(passes(s, added(u"20250607")));
    EXPECT_FALSE(passes(s, added(u"")));
    s.addedDays = 28; // across a month boundary
    EXPECT_TRUE(passes(s, added(u"20250518")));
    EXPECT_FALSE(passes(s, added(u"20250517")));
}

// Checked passes hdSeries, whose cells are "3" and "1", and fails the builder's defaults, which
// pass Unchecked. An empty Hd or Serial cell fails both Checked and Unchecked. nextTriState cycles
// grey, checked, unchecked and back to grey.
TEST(TriStateFilters, HdAndSeries)
{
    FilterState s = defaults();
    const FilmRecord hdSeries = film({{Col::Year, u"2005"_s}, {Col::Hd, u"3"_s}, {Col::Serial, u"1"_s}});
    const FilmRecord plainFilm = film({{Col::Year, u"2005"_s}});
    FilmRecord emptyCells = plainFilm;
    emptyCells[Col::Hd].clear();
    emptyCells[Col::Serial].clear();
    s.hd = TriState::Checked;
    EXPECT_TRUE(passes(s, hdSeries));
    EXPECT_FALSE(passes(s, plainFilm));
    EXPECT_FALSE(passes(s, emptyCells));
    s.hd = TriState::Unchecked;
    EXPECT_FALSE(passes(s, hdSeries));
    EXPECT_TRUE(passes(s, plainFilm));
    EXPECT_FALSE(passes(s, emptyCells));
    s.hd = TriState::Grey;
    s.series = TriState::Checked;
    EXPECT_TRUE(passes(s, hdSeries));
    EXPECT_FALSE(passes(s, plainFilm));
    s.series = TriState::Unchecked;
    EXPECT_TRUE(passes(s, plainFilm));
    EXPECT_FALSE(passes(s, emptyCells));

    EXPECT_EQ(nextTriState(TriState::Grey), TriState::Checked);
    EXPECT_EQ(nextTriState(TriState::Checked), TriState::Unchecked);
    EXPECT_EQ(nextTriState(TriState::Unchecked), TriState::Grey);
    EXPECT_EQ(hdHint(TriState::Checked), u"Nezobrazí HD"_s);
    EXPECT_EQ(seriesHint(TriState::Unchecked), u"Zobrazí filmy i seriály"_s);
    EXPECT_EQ(watchedHint(TriState::Grey), u"Zobrazí pouze zhlédnuté"_s);
}

TEST(CustomAndNoteFilters, ContainTheText)
{
    FilterState s = defaults();
    const FilmRecord f =
        film({{Col::Year, u"2005"_s}, {Col::Custom2, u"Půjčeno Evě"_s}, {Col::Note, u"  chybí titulky  "_s}});
    // Custom boxes match by containment ignoring case, and a non-empty box the cell does not
    // contain fails the film.
    s.custom2 = u"evě"_s;
    EXPECT_TRUE(passes(s, f));
    s.custom1 = u"x"_s;
    EXPECT_FALSE(passes(s, f));
    s.custom1.clear();
    s.note = u"titulky"_s;
    EXPECT_TRUE(passes(s, f));
    s.note = u"titulky "_s; // the cell's own trailing blanks are not tested
    EXPECT_FALSE(passes(s, f));
}

// A default-constructed condition passes even an empty record. shownRows returns the 1-based rows
// of passing films, here all three, including the one without a year.
TEST(FilterCondition, DefaultConstructedPassesEverything)
{
    EXPECT_TRUE(FilterCondition().passes(FilmRecord{}));
    const std::vector<FilmRecord> films = {film({{Col::Year, u"2005"_s}}), film({}),
                                           film({{Col::Year, u"1990"_s}})};
    EXPECT_EQ(shownRows(films, FilterCondition(defaults(), Today)), (std::vector<int>{1, 2, 3}));
}

// Random filter states over random films: the combined condition equals the conjunction of the
// single filters, each compiled alone on top of the defaults.
TEST(FilterCondition, CombinedEqualsConjunctionOfSingleFilters)
{
    // A fixed seed repeats the same films and states on every run, and the failure message names
    // the round and title.
    std::mt19937 rng(20250615);
    // Draws a uniformly chosen element. from must not be empty, or the distribution's upper bound
    // becomes −1.
    const auto pick = [&](const QStringList& from) {
        return from[std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(rng)];
    };
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
    };
    const auto number = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // The words mix case, diacritics, a leading quote and an empty string, so the title, quote and
    // containment rules all get exercised.
    const QStringList words = {u"Dům"_s,  u"dům"_s,   u"noc"_s, u"Noc"_s,
                               u"řeka"_s, u"\"Kdo"_s, u"pes"_s, u""_s};
    const QStringList genres = {u"Drama"_s, u"Krimi"_s, u"Komedie"_s};
    const QStringList people = {u"Jan Novák"_s, u"Eva Malá"_s, u"Petr Černý"_s};
    const QStringList texts = {u""_s,    u"d*m"_s, u"n?c"_s,         u"ř"_s,
                               u"NOC"_s, u"\""_s,  u"novák, malá"_s, u"*"_s};
    const QStringList watched = {u"0"_s, u"1"_s, u"201507"_s, u"201500"_s, u"200912"_s, u""_s};
    const TriState tri[] = {TriState::Grey, TriState::Checked, TriState::Unchecked};

    // 300 films with randomised cells. Country copies Genres so the countries filter sees the same
    // names, and MaxLength is never below MinLength.
    std::vector<FilmRecord> films;
    for (int i = 0; i < 300; ++i) {
        FilmRecord f = film({});
        f[Col::Title] = pick(words) + u' ' + pick(words);
        f[Col::OriginalTitle] = chance(50) ? pick(words) : QString();
        f[Col::Genres] = chance(50) ? pick(genres) + u", "_s + pick(genres) : pick(genres);
        f[Col::Country] = f[Col::Genres];
        f[Col::Director] = pick(people);
        f[Col::Actors] = pick(people) + u" (1-a), "_s + pick(people) + u" (2-b)"_s;
        f[Col::Year] = chance(90) ? QString::number(number(1950, 2025)) : QString();
        f[Col::MinLength] = chance(90) ? QString::number(number(20, 150)) : QString();
        f[Col::MaxLength] = f[Col::MinLength].isEmpty()
                                ? QString()
                                : QString::number(f[Col::MinLength].toInt() + number(0, 40));
        f[Col::CsfdRating] = chance(80) ? QString::number(number(0, 100)) : QString();
        f[Col::ImdbRating] = chance(80) ? QString::number(number(0, 100)) : QString();
        f[Col::UserRating] = chance(50) ? QString::number(number(0, 5)) : QString();
        f[Col::Watched] = pick(watched);
        f[Col::AddedDate] = chance(90) ? Today.addDays(-number(0, 40)).toString(u"yyyyMMdd"_s) : QString();
        f[Col::Custom1] = pick(words);
        f[Col::Custom2] = pick(words);
        f[Col::Custom3] = pick(words);
        f[Col::Note] = pick(words);
        f[Col::Hd] = QString::number(number(0, 2));
        f[Col::Serial] = QString::number(number(0, 1));
        films.push_back(f);
    }

    // Each single filter as a function that copies its fields from one state to another.
    using Copy = std::function<void(const FilterState&, FilterState&)>;
    // One copier per filter: each moves every field that filter reads from the random state onto
    // fresh defaults, so that part tests the filter alone. A new FilterState field read by a
    // filter needs copying here. Otherwise the combined condition tests it while no part does, and
    // the comparison fails.
    const std::vector<Copy> singles = {
        [](const FilterState& a, FilterState& b) { b.title = a.title; },
        [](const FilterState& a, FilterState& b) { b.genres = a.genres; },
        [](const FilterState& a, FilterState& b) { b.countries = a.countries; },
        [](const FilterState& a, FilterState& b) { b.director = a.director; },
        [](const FilterState& a, FilterState& b) { b.actors = a.actors; },
        [](const FilterState& a, FilterState& b) { b.yearFrom = a.yearFrom, b.yearTo = a.yearTo; },
        [](const FilterState& a, FilterState& b) { b.lengthFrom = a.lengthFrom, b.lengthTo = a.lengthTo; },
        [](const FilterState& a, FilterState& b) {
            b.ratingFrom = a.ratingFrom, b.ratingTo = a.ratingTo, b.rating2From = a.rating2From,
            b.rating2To = a.rating2To;
            b.bothRatings = a.bothRatings, b.ratingColumn = a.ratingColumn;
        },
        [](const FilterState& a, FilterState& b) { b.ownFrom = a.ownFrom, b.ownTo = a.ownTo; },
        [](const FilterState& a, FilterState& b) {
            b.watched = a.watched, b.watchedWithDates = a.watchedWithDates;
            b.watchedMonthFrom = a.watchedMonthFrom, b.watchedMonthTo = a.watchedMonthTo;
            b.watchedYearFrom = a.watchedYearFrom, b.watchedYearTo = a.watchedYearTo;
        },
        [](const FilterState& a, FilterState& b) { b.addedAgeOn = a.addedAgeOn, b.addedDays = a.addedDays; },
        [](const FilterState& a, FilterState& b) { b.hd = a.hd; },
        [](const FilterState& a, FilterState& b) { b.series = a.series; },
        [](const FilterState& a, FilterState& b) { b.custom1 = a.custom1; },
        [](const FilterState& a, FilterState& b) { b.custom2 = a.custom2; },
        [](const FilterState& a, FilterState& b) { b.custom3 = a.custom3; },
        [](const FilterState& a, FilterState& b) { b.note = a.note; },
    };

    int shownTotal = 0;
    // 200 rounds. Each round sets the optional filters with about 30 % chance each, and always
    // randomises the tri-state boxes and the watched From bounds.
    for (int round = 0; round < 200; ++round) {
        FilterState s = defaults();
        const auto maybeText = [&]() {
            return chance(30) ? pick(texts) : QString();
        };
        s.title = maybeText();
        s.director = maybeText();
        s.actors = maybeText();
        s.custom1 = maybeText();
        s.custom2 = maybeText();
        s.custom3 = maybeText();
        s.note = maybeText();
        if (chance(30))
            s.genres = {{pick(genres), pick(genres)}, chance(50), chance(50)};
        if (chance(30))
            s.countries = {{pick(genres)}, chance(50), chance(50)};
        if (chance(30))
            s.yearFrom = number(1888, 2025), s.yearTo = number(s.yearFrom, 2025);
        if (chance(30))
            s.lengthFrom = number(1, 100), s.lengthTo = number(s.lengthFrom, 200);
        if (chance(30)) {
            s.ratingFrom = number(0, 100), s.ratingTo = number(s.ratingFrom, 100);
            s.rating2From = number(0, 100), s.rating2To = number(s.rating2From, 100);
            s.bothRatings = chance(50);
            // 7 and 8 are the two values switchRatingDatabase toggles between.
            s.ratingColumn = chance(50) ? 7 : 8;
        }
        if (chance(30))
            s.ownFrom = number(0, 5), s.ownTo = number(s.ownFrom, 5);
        s.watched = tri[number(0, 2)];
        s.watchedWithDates = chance(50);
        // Only the watched From bounds vary, and To keeps its default, so dated films are tested
        // against the lower end.
        s.watchedYearFrom = number(2005, 2016);
        s.watchedMonthFrom = number(1, 12);
        s.addedAgeOn = chance(30);
        s.addedDays = number(0, 28);
        s.hd = tri[number(0, 2)];
        s.series = tri[number(0, 2)];

        // One combined condition and one condition per single filter. All are built once per round
        // and reused for all 300 films.
        const FilterCondition combined(s, Today);
        std::vector<FilterCondition> parts;
        for (const Copy& copy : singles) {
            FilterState single = defaults();
            copy(s, single);
            parts.emplace_back(single, Today);
        }
        for (const FilmRecord& f : films) {
            bool all = true;
            for (const FilterCondition& part : parts)
                all = all && part.passes(f);
            // ASSERT stops at the first mismatch, so one broken rule does not print thousands of
            // failures.
            ASSERT_EQ(combined.passes(f), all)
                << "round " << round << ", film " << f[Col::Title].toStdString();
            shownTotal += all ? 1 : 0;
        }
    }
    // The states were not so strict that every film always failed.
    EXPECT_GT(shownTotal, 500);
}

// changeFrom applies a From value and raises To when To is lower: 2024 lifts a To of 2022 to 2024.
// Values too short to be a full entry are Ignored and leave the state alone: a three-digit year, a
// two-digit watched year, month 0. The length To default is 5520, so From 200 leaves it.
TEST(RangePairs, FromRaisesToAndFloorsIgnorePartialValues)
{
    FilterState s = defaults();
    EXPECT_EQ(changeFrom(s, RangeBox::YearFrom, 2020), RangeReaction::Apply);
    EXPECT_EQ(s.yearTo, 2025);
    EXPECT_EQ(changeFrom(s, RangeBox::YearFrom, 2024), RangeReaction::Apply);
    s.yearTo = 2022;
    EXPECT_EQ(changeFrom(s, RangeBox::YearFrom, 2024), RangeReaction::Apply);
    EXPECT_EQ(s.yearTo, 2024);
    EXPECT_EQ(changeFrom(s, RangeBox::YearFrom, 202), RangeReaction::Ignored);
    EXPECT_EQ(s.yearFrom, 2024);
    EXPECT_EQ(changeFrom(s, RangeBox::WatchedYearFrom, 19), RangeReaction::Ignored);
    EXPECT_EQ(changeFrom(s, RangeBox::WatchedMonthFrom, 0), RangeReaction::Ignored);
    EXPECT_EQ(changeFrom(s, RangeBox::LengthFrom, 200), RangeReaction::Apply);
    EXPECT_EQ(s.lengthTo, 5520);
}

// For a typed To, partial values are Ignored. A full value below From returns WaitForTyping and
// applies nothing. correctRange then sets To and lowers From to it. Arrow changes apply at once
// and lower From themselves. A To of 0 for length or month is Ignored.
TEST(RangePairs, TypedToWaitsAndTheCorrectionLowersFrom)
{
    FilterState s = defaults();
    s.yearFrom = 2010;
    // Typing 2, 0, 0, 5 into the year To box: the partial values are ignored.
    EXPECT_EQ(changeTo(s, RangeBox::YearTo, 2, true), RangeReaction::Ignored);
    EXPECT_EQ(changeTo(s, RangeBox::YearTo, 20, true), RangeReaction::Ignored);
    EXPECT_EQ(changeTo(s, RangeBox::YearTo, 200, true), RangeReaction::Ignored);
    EXPECT_EQ(changeTo(s, RangeBox::YearTo, 2005, true), RangeReaction::WaitForTyping);
    EXPECT_EQ(s.yearTo, 2025); // nothing applied before the delay
    correctRange(s, RangePair::Year, 2005);
    EXPECT_EQ(s.yearTo, 2005);
    EXPECT_EQ(s.yearFrom, 2005);
    // Arrows (not typed) correct at once.
    s.lengthFrom = 100;
    EXPECT_EQ(changeTo(s, RangeBox::LengthTo, 90, false), RangeReaction::Apply);
    EXPECT_EQ(s.lengthFrom, 90);
    EXPECT_EQ(changeTo(s, RangeBox::LengthTo, 0, false), RangeReaction::Ignored);
    EXPECT_EQ(changeTo(s, RangeBox::WatchedMonthTo, 0, false), RangeReaction::Ignored);
    s.ownFrom = 4;
    EXPECT_EQ(changeTo(s, RangeBox::OwnTo, 2, false), RangeReaction::Apply);
    EXPECT_EQ(s.ownFrom, 2);
}

// With joinRatings on, editing either pair copies the edited pair to the other. From 60 makes the
// second pair 60–100. Lowering the second To to 50 also lowers its From, and 50–50 is copied to
// the first pair. With joinRatings off the pairs stay independent.
TEST(RangePairs, JoinedRatingsCopyTheEditedPair)
{
    FilterState s = defaults();
    s.joinRatings = true;
    changeFrom(s, RangeBox::RatingFrom, 60);
    EXPECT_EQ(s.rating2From, 60);
    EXPECT_EQ(s.rating2To, 100);
    changeTo(s, RangeBox::Rating2To, 50, false);
    EXPECT_EQ(s.rating2From, 50);
    EXPECT_EQ(s.ratingFrom, 50);
    EXPECT_EQ(s.ratingTo, 50);
    s.joinRatings = false;
    changeFrom(s, RangeBox::RatingFrom, 10);
    EXPECT_EQ(s.rating2From, 50);
}

// switchRatingDatabase toggles ratingColumn and returns true only while bothRatings is off. With
// both pairs shown it returns false and changes nothing. After a switch the same range tests the
// other rating, so f fails.
TEST(RangePairs, F12SwitchesTheRatedDatabaseOnlyWithOneRatingShown)
{
    FilterState s = defaults();
    s.ratingFrom = 80;
    const FilmRecord f = film({{Col::CsfdRating, u"85"_s}, {Col::ImdbRating, u"60"_s}});
    EXPECT_TRUE(passes(s, f));
    EXPECT_TRUE(switchRatingDatabase(s));
    EXPECT_EQ(s.ratingColumn, 8);
    EXPECT_FALSE(passes(s, f)); // the same range, now on IMDb
    EXPECT_TRUE(switchRatingDatabase(s));
    EXPECT_EQ(s.ratingColumn, 7);
    s.bothRatings = true;
    EXPECT_FALSE(switchRatingDatabase(s));
    EXPECT_EQ(s.ratingColumn, 7);
}

// rangeLimits gives each of the 14 boxes its reset value in RangeBox order; the year and
// watched-year To boxes reset to the year passed in. resetFilters clears texts, picked names,
// ranges, tri-states and the added-age switch, but keeps mode switches such as onlySelected and
// the rated column.
TEST(RangePairs, ResetValuesAndVycistit)
{
    FilterState s = defaults();
    const int expected[] = {1888, 2025, 1, 5520, 0, 100, 0, 100, 0, 5, 1, 12, 1888, 2025};
    // RangeBox(box) relies on the enumerators running from 0 to 13 in the order of expected.
    for (int box = 0; box < 14; ++box)
        EXPECT_EQ(rangeLimits(RangeBox(box), 2025).reset, expected[box]) << box;

    s.yearFrom = 2000;
    s.yearTo = 2001;
    EXPECT_EQ(resetRangeBox(s, RangeBox::YearTo), RangeReaction::Apply);
    EXPECT_EQ(s.yearTo, 2025);
    EXPECT_EQ(resetRangeBox(s, RangeBox::YearFrom), RangeReaction::Apply);
    EXPECT_EQ(s.yearFrom, 1888);

    s.title = u"x"_s;
    s.note = u"y"_s;
    s.genres = {{u"Drama"_s}, true, false};
    s.lengthTo = 100;
    s.hd = TriState::Checked;
    s.addedAgeOn = true;
    s.ratingColumn = 8;
    resetFilters(s);
    EXPECT_TRUE(s.title.isEmpty());
    EXPECT_TRUE(s.note.isEmpty());
    EXPECT_TRUE(s.genres.names.isEmpty());
    EXPECT_TRUE(s.genres.onlySelected); // a setting, kept
    EXPECT_EQ(s.lengthTo, 5520);
    EXPECT_EQ(s.hd, TriState::Grey);
    EXPECT_FALSE(s.addedAgeOn);
    EXPECT_EQ(s.ratingColumn, 8);
}

} // namespace
