/*
 * Turns the filter options of a command line into a FilterState plus the day taken as today, and
 * uses them to pick the rows the filters show. addFilterOptions declares the options before the
 * line parses. readFilterOptions then starts from FilterState::initial for today's year and
 * default Settings, applies each set option in ValueOptions order, and stops at the first bad
 * value with an error text. Each range option is checked against rangeLimits for its From box and
 * the box after it, and allowedValues reads the same limits for the message. filteredRows passes
 * the finished state to FilterCondition and shownRows.
 */
#include "app/cli/CliFilterOptions.h"

#include "app/cli/CliCommon.h"
#include "browsing/FilterCondition.h"
#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/Settings.h"

namespace vidorka::cli {

namespace {

// Plain text returned by filterOptionsUsage; an option added to ValueOptions shows up here only if
// it is also written in.
const QString Usage =
    QStringLiteral("[--title T] [--director T] [--actors T] [--genres \"A,B\" [--genre-mode any|all|only]] "
                   "[--countries \"A,B\" [--country-mode any|all|only]] [--year FROM-TO] [--length FROM-TO] "
                   "[--rating FROM-TO [--rating-db csfd|imdb]] [--rating2 FROM-TO] [--own FROM-TO] "
                   "[--watched grey|checked|unchecked] [--watched-dates] [--watched-range YYYY-MM:YYYY-MM] "
                   "[--added-days N] [--hd grey|checked|unchecked] [--series grey|checked|unchecked] "
                   "[--custom1 T] [--custom2 T] [--custom3 T] [--note T] [--today YYYYMMDD]");

// Yields nullopt for any text toInt rejects, such as "" or "12a", so a returned 0 always comes
// from a typed zero rather than from a failed parse.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "FROM-TO" into the two values, each within what its filter box holds (fromBox and the To box
// after it); a value outside would reach the filter's arithmetic unchecked.
bool parseRange(const QString& text, RangeBox fromBox, int currentYear, int& from, int& to)
{
    // Splitting on '-' rules out negative ends: "-5-10" gives three parts and fails. "1990-2000"
    // gives ["1990", "2000"].
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return false;
    const std::optional<int> a = number(parts[0]);
    const std::optional<int> b = number(parts[1]);
    const RangeLimits fromLimits = rangeLimits(fromBox, currentYear);
    // The To box is taken as the enumerator right after fromBox, so every *From value must be
    // followed by its To.
    const RangeLimits toLimits = rangeLimits(RangeBox(int(fromBox) + 1), currentYear);
    // Each end is checked only against its own box, and FROM is not required to be at most TO, so
    // "2000-1990" passes when both years lie in range.
    if (!a || !b || *a < fromLimits.minimum || *a > fromLimits.maximum || *b < toLimits.minimum ||
        *b > toLimits.maximum)
        return false;
    // from and to are written only on success; a rejected text leaves the previous values.
    from = *a;
    to = *b;
    return true;
}

// Only the exact lowercase words are matched; "Grey" or "yes" gives nullopt.
std::optional<TriState> parseTriState(const QString& text)
{
    if (text == u"grey")
        return TriState::Grey;
    if (text == u"checked")
        return TriState::Checked;
    if (text == u"unchecked")
        return TriState::Unchecked;
    return std::nullopt;
}

// "any" clears both flags, "all" sets only allSelected and "only" sets only onlySelected. The
// names are not touched, so the mode and the names can come in either order.
bool parseMode(const QString& text, NameSelection& selection)
{
    if (text != u"any" && text != u"all" && text != u"only")
        return false;
    selection.onlySelected = text == u"only";
    selection.allSelected = text == u"all";
    return true;
}

QStringList parseNames(const QString& text)
{
    // Empty and blank pieces are dropped and the rest are trimmed: "A,,B " gives ["A", "B"], and
    // ",," gives an empty list.
    QStringList names;
    for (const QString& name : text.split(u',')) {
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    return names;
}

// "YYYY-MM:YYYY-MM" into the watched month and year pairs.
bool parseWatchedRange(const QString& text, FilterState& state)
{
    // "2010-03:2012-11" is regrouped into years "2010-2012" and months "03-11", and each pair is
    // checked against its own boxes.
    const QStringList ends = text.split(u':');
    if (ends.size() != 2)
        return false;
    const QStringList from = ends[0].split(u'-');
    const QStringList to = ends[1].split(u'-');
    if (from.size() != 2 || to.size() != 2)
        return false;
    // The year boxes and the month boxes are two pairs of their own.
    return parseRange(from[0] + u'-' + to[0], RangeBox::WatchedYearFrom, state.currentYear,
                      state.watchedYearFrom, state.watchedYearTo) &&
           parseRange(from[1] + u'-' + to[1], RangeBox::WatchedMonthFrom, state.currentYear,
                      state.watchedMonthFrom, state.watchedMonthTo);
}

// What a number option accepts, for its error message.
QString allowedValues(const QString& option, int currentYear)
{
    // Only the plain FROM-TO options are listed here; options not matched below get an empty
    // suffix, so their message shows just the bad value.
    const std::pair<QStringView, RangeBox> ranges[] = {
        {u"year", RangeBox::YearFrom},     {u"length", RangeBox::LengthFrom},
        {u"rating", RangeBox::RatingFrom}, {u"rating2", RangeBox::Rating2From},
        {u"own", RangeBox::OwnFrom},
    };
    for (const auto& [name, box] : ranges) {
        if (option == name) {
            const RangeLimits limits = rangeLimits(box, currentYear);
            return QStringLiteral(" (FROM-TO, each from %1 to %2)").arg(limits.minimum).arg(limits.maximum);
        }
    }
    // The month bounds are written out as 1 to 12, and the year maximum is the current year
    // itself.
    if (option == u"watched-range")
        return QStringLiteral(" (years from %1 to %2, months from 1 to 12)")
            .arg(rangeLimits(RangeBox::WatchedYearFrom, currentYear).minimum)
            .arg(currentYear);
    if (option == u"added-days")
        return QStringLiteral(" (from 0 to %1)").arg(AddedDaysMaximum);
    return {};
}

// This list declares the value options and drives the reading loop, so its order decides which bad
// value is reported first, whatever order the command line used.
const QStringList ValueOptions = {
    QStringLiteral("title"),        QStringLiteral("director"),   QStringLiteral("actors"),
    QStringLiteral("genres"),       QStringLiteral("genre-mode"), QStringLiteral("countries"),
    QStringLiteral("country-mode"), QStringLiteral("year"),       QStringLiteral("length"),
    QStringLiteral("rating"),       QStringLiteral("rating-db"),  QStringLiteral("rating2"),
    QStringLiteral("own"),          QStringLiteral("watched"),    QStringLiteral("watched-range"),
    QStringLiteral("added-days"),   QStringLiteral("hd"),         QStringLiteral("series"),
    QStringLiteral("custom1"),      QStringLiteral("custom2"),    QStringLiteral("custom3"),
    QStringLiteral("note"),         QStringLiteral("today"),
};

} // namespace

QString filterOptionsUsage()
{
    return Usage;
}

void addFilterOptions(CommandLine& line)
{
    for (const QString& name : ValueOptions)
        line.addValueOption(name);
    // The only flag; it is read after the loop.
    line.addFlag(QStringLiteral("watched-dates"));
}

std::optional<QString> readFilterOptions(const CommandLine& line, FilterChoice& choice)
{
    // The system clock gives today unless --today fixes it, which lets runs repeat with the same
    // results.
    choice.today = Clock::system().now().date();
    if (line.isSet(QStringLiteral("today"))) {
        const QString value = line.value(QStringLiteral("today"));
        // Anything that is not eight digits forming a real date gives an invalid QDate, which is
        // rejected just below.
        choice.today = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        // Today's year is the maximum of the year boxes: it cannot lie before their minimum.
        if (!choice.today.isValid() || choice.today.year() < rangeLimits(RangeBox::YearFrom, 0).minimum)
            return QStringLiteral("invalid date for --today: ") + value;
    }
    FilterState& s = choice.state;
    // Default Settings are used, so no saved settings take part; every option overrides this
    // initial state.
    s = FilterState::initial(choice.today.year(), Settings{});
    const int year = s.currentYear;
    for (const QString& name : ValueOptions) {
        // --today was already handled above.
        if (!line.isSet(name) || name == u"today")
            continue;
        const QString value = line.value(name);
        bool ok = true;
        // Text filters take the value as typed, without trimming.
        if (name == u"title")
            s.title = value;
        else if (name == u"director")
            s.director = value;
        else if (name == u"actors")
            s.actors = value;
        else if (name == u"custom1")
            s.custom1 = value;
        else if (name == u"custom2")
            s.custom2 = value;
        else if (name == u"custom3")
            s.custom3 = value;
        else if (name == u"note")
            s.note = value;
        else if (name == u"genres")
            s.genres.names = parseNames(value);
        else if (name == u"countries")
            s.countries.names = parseNames(value);
        else if (name == u"genre-mode")
            ok = parseMode(value, s.genres);
        else if (name == u"country-mode")
            ok = parseMode(value, s.countries);
        else if (name == u"year")
            ok = parseRange(value, RangeBox::YearFrom, year, s.yearFrom, s.yearTo);
        else if (name == u"length")
            ok = parseRange(value, RangeBox::LengthFrom, year, s.lengthFrom, s.lengthTo);
        else if (name == u"rating")
            ok = parseRange(value, RangeBox::RatingFrom, year, s.ratingFrom, s.ratingTo);
        else if (name == u"rating2") {
            ok = parseRange(value, RangeBox::Rating2From, year, s.rating2From, s.rating2To);
            // Giving --rating2 switches both ratings on; the --rating-db conflict check after the
            // loop depends on this.
            s.bothRatings = true;
        } else if (name == u"rating-db") {
            ok = value == u"csfd" || value == u"imdb";
            // The column is assigned before the check, but a bad word makes ok false and the
            // function returns right away.
            s.ratingColumn = value == u"imdb" ? Col::ImdbRating : Col::CsfdRating;
        } else if (name == u"own")
            ok = parseRange(value, RangeBox::OwnFrom, year, s.ownFrom, s.ownTo);
        else if (name == u"watched") {
            const std::optional<TriState> state = parseTriState(value);
            ok = state.has_value();
            s.watched = state.value_or(TriState::Grey);
        } else if (name == u"watched-range")
            ok = parseWatchedRange(value, s);
        else if (name == u"added-days") {
            const std::optional<int> days = number(value);
            ok = days && *days >= 0 && *days <= AddedDaysMaximum;
            // Giving --added-days turns the added-age filter on; the count must lie from 0 to
            // AddedDaysMaximum.
            s.addedAgeOn = true;
            s.addedDays = days.value_or(0);
        } else if (name == u"hd" || name == u"series") {
            const std::optional<TriState> state = parseTriState(value);
            ok = state.has_value();
            (name == u"hd" ? s.hd : s.series) = state.value_or(TriState::Grey);
        }
        // Example: "--year 1800-1990" gives "invalid value for --year: 1800-1990" followed by the
        // allowed year range.
        if (!ok)
            return QStringLiteral("invalid value for --%1: %2").arg(name, value) + allowedValues(name, year);
    }
    if (line.isSet(QStringLiteral("watched-dates")))
        s.watchedWithDates = true;
    // This is checked after the loop because ValueOptions lists rating-db before rating2, so the
    // conflict is only visible once every option has been read.
    if (line.isSet(QStringLiteral("rating-db")) && s.bothRatings)
        return QStringLiteral("--rating-db does not go with --rating2 (both ratings are filtered)");
    return std::nullopt;
}

std::vector<int> filteredRows(const std::vector<FilmRecord>& films, const FilterChoice& choice)
{
    // The result holds 1-based film indices in display order.
    return shownRows(films, FilterCondition(choice.state, choice.today));
}

} // namespace vidorka::cli
