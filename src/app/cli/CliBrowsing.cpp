#include "app/cli/CliBrowsing.h"

#include "app/cli/CliSettings.h"
#include "browsing/FilterCondition.h"
#include "browsing/Sorting.h"
#include "browsing/Statistics.h"
#include "core/Clock.h"
#include "core/ListIo.h"
#include "core/Settings.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

const QString FilterOptions =
    QStringLiteral("[--title T] [--director T] [--actors T] [--genres \"A,B\" [--genre-mode any|all|only]] "
                   "[--countries \"A,B\" [--country-mode any|all|only]] [--year FROM-TO] [--length FROM-TO] "
                   "[--rating FROM-TO [--rating-db csfd|imdb]] [--rating2 FROM-TO] [--own FROM-TO] "
                   "[--watched grey|checked|unchecked] [--watched-dates] [--watched-range YYYY-MM:YYYY-MM] "
                   "[--added-days N] [--hd grey|checked|unchecked] [--series grey|checked|unchecked] "
                   "[--custom1 T] [--custom2 T] [--custom3 T] [--note T] [--today YYYYMMDD]");

std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "FROM-TO" into the two values.
bool parseRange(const QString& text, int& from, int& to)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return false;
    const std::optional<int> a = number(parts[0]);
    const std::optional<int> b = number(parts[1]);
    if (!a || !b)
        return false;
    from = *a;
    to = *b;
    return true;
}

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
    const QStringList ends = text.split(u':');
    if (ends.size() != 2)
        return false;
    int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
    if (!parseRange(ends[0], fromYear, fromMonth) || !parseRange(ends[1], toYear, toMonth))
        return false;
    state.watchedYearFrom = fromYear;
    state.watchedMonthFrom = fromMonth;
    state.watchedYearTo = toYear;
    state.watchedMonthTo = toMonth;
    return fromMonth >= 1 && fromMonth <= 12 && toMonth >= 1 && toMonth <= 12;
}

struct Invocation
{
    QString path;
    FilterState state;
    QDate today;
};

// Parses FILE.xls and the filter options; returns the text of a usage error.
std::optional<QString> parse(const QStringList& arguments, Invocation& inv)
{
    QList<std::pair<QString, QString>> options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            if (!inv.path.isEmpty())
                return QStringLiteral("unexpected argument: ") + argument;
            inv.path = argument;
            continue;
        }
        if (argument == u"--watched-dates") {
            options.append({argument, QString()});
            continue;
        }
        if (i + 1 == arguments.size())
            return QStringLiteral("missing value for ") + argument;
        options.append({argument, arguments[++i]});
    }
    if (inv.path.isEmpty())
        return QStringLiteral("missing FILE.xls");

    inv.today = Clock::system().now().date();
    for (const auto& [name, value] : options) {
        if (name == u"--today") {
            inv.today = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
            if (!inv.today.isValid())
                return QStringLiteral("invalid date for --today: ") + value;
        }
    }
    FilterState& s = inv.state;
    s = FilterState::initial(inv.today.year(), Settings{});
    bool ratingDbGiven = false;
    for (const auto& [name, value] : options) {
        bool ok = true;
        if (name == u"--title")
            s.title = value;
        else if (name == u"--director")
            s.director = value;
        else if (name == u"--actors")
            s.actors = value;
        else if (name == u"--custom1")
            s.custom1 = value;
        else if (name == u"--custom2")
            s.custom2 = value;
        else if (name == u"--custom3")
            s.custom3 = value;
        else if (name == u"--note")
            s.note = value;
        else if (name == u"--genres")
            s.genres.names = parseNames(value);
        else if (name == u"--countries")
            s.countries.names = parseNames(value);
        else if (name == u"--genre-mode")
            ok = parseMode(value, s.genres);
        else if (name == u"--country-mode")
            ok = parseMode(value, s.countries);
        else if (name == u"--year")
            ok = parseRange(value, s.yearFrom, s.yearTo);
        else if (name == u"--length")
            ok = parseRange(value, s.lengthFrom, s.lengthTo);
        else if (name == u"--rating")
            ok = parseRange(value, s.ratingFrom, s.ratingTo);
        else if (name == u"--rating2") {
            ok = parseRange(value, s.rating2From, s.rating2To);
            s.bothRatings = true;
        } else if (name == u"--rating-db") {
            ok = value == u"csfd" || value == u"imdb";
            s.ratingColumn = value == u"imdb" ? Col::ImdbRating : Col::CsfdRating;
            ratingDbGiven = true;
        } else if (name == u"--own")
            ok = parseRange(value, s.ownFrom, s.ownTo);
        else if (name == u"--watched") {
            const std::optional<TriState> state = parseTriState(value);
            ok = state.has_value();
            s.watched = state.value_or(TriState::Grey);
        } else if (name == u"--watched-dates")
            s.watchedWithDates = true;
        else if (name == u"--watched-range")
            ok = parseWatchedRange(value, s);
        else if (name == u"--added-days") {
            const std::optional<int> days = number(value);
            ok = days && *days >= 0 && *days <= AddedDaysMaximum;
            s.addedAgeOn = true;
            s.addedDays = days.value_or(0);
        } else if (name == u"--hd" || name == u"--series") {
            const std::optional<TriState> state = parseTriState(value);
            ok = state.has_value();
            (name == u"--hd" ? s.hd : s.series) = state.value_or(TriState::Grey);
        } else if (name == u"--today") {
            // read above
        } else {
            return QStringLiteral("unknown option: ") + name;
        }
        if (!ok)
            return QStringLiteral("invalid value for %1: %2").arg(name, value);
    }
    if (ratingDbGiven && s.bothRatings)
        return QStringLiteral("--rating-db does not go with --rating2 (both ratings are filtered)");
    return std::nullopt;
}

std::vector<int> shown(const std::vector<FilmRecord>& films, const Invocation& inv)
{
    return shownRows(films, FilterCondition(inv.state, inv.today));
}

Json table(const FrequencyTable& rows)
{
    Json out = Json::array();
    for (const auto& [name, count] : rows)
        out.push_back(Json::array({name.toStdString(), count}));
    return out;
}

// The filter options and the list they apply to, shared by filter and stats.
std::optional<LoadedList> parseAndOpen(const QStringList& arguments, QStringView command, Invocation& inv,
                                       int* exitCode)
{
    if (const std::optional<QString> error = parse(arguments, inv)) {
        *exitCode = fail(ExitUsage, *error + QStringLiteral("\nusage: vidorka-cli ") + command.toString() +
                                        QStringLiteral(" FILE.xls ") + FilterOptions);
        return std::nullopt;
    }
    return openList(inv.path, ExitFailure, exitCode);
}

} // namespace

int runFilter(const QStringList& arguments)
{
    Invocation inv;
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = parseAndOpen(arguments, u"filter", inv, &exitCode);
    if (!list)
        return exitCode;
    Json out = Json::object();
    out["shown"] = shown(list->films, inv);
    printJson(out);
    return ExitOk;
}

int runSort(const QStringList& arguments)
{
    const QString usage = QStringLiteral("\nusage: vidorka-cli sort FILE.xls --column N [--descending]");
    QString path;
    std::optional<int> column;
    bool descending = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--descending") {
            descending = true;
        } else if (argument == u"--column" && i + 1 < arguments.size()) {
            column = number(arguments[++i]);
            if (!column || *column < 0 || *column >= ColumnCount || sortStyle(*column) == SortStyle::None)
                return fail(ExitUsage,
                            QStringLiteral("not a column the grid sorts: ") + arguments[i] + usage);
        } else if (!argument.startsWith(QStringLiteral("--")) && path.isEmpty()) {
            path = argument;
        } else {
            return fail(ExitUsage, QStringLiteral("unexpected argument: ") + argument + usage);
        }
    }
    if (path.isEmpty() || !column)
        return fail(ExitUsage, QStringLiteral("missing FILE.xls or --column") + usage);
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = openList(path, ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    std::vector<int> order = sortOrder(list->films, *column, descending);
    for (int& row : order)
        ++row;
    Json out = Json::object();
    out["order"] = order;
    printJson(out);
    return ExitOk;
}

int runStats(const QStringList& arguments)
{
    Invocation inv;
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = parseAndOpen(arguments, u"stats", inv, &exitCode);
    if (!list)
        return exitCode;
    std::vector<const FilmRecord*> rows;
    std::vector<QString> actorCells;
    for (int row : shown(list->films, inv)) {
        rows.push_back(&list->films[std::size_t(row - 1)]);
        actorCells.push_back(rows.back()->cells[Col::Actors]);
    }
    Statistics stats = computeStatistics(rows, inv.state.hd, inv.state.series);
    const FrequencyTable actors = countActors(actorCells);
    completeActorLine(stats.summary, int(actors.size()));

    Json summary = Json::array();
    for (const QString& line : stats.summary)
        summary.push_back(line.toStdString());
    Json out = Json::object();
    out["summary"] = std::move(summary);
    out["genres"] = table(stats.genres);
    out["countries"] = table(stats.countries);
    out["years"] = table(stats.years);
    out["directors"] = table(stats.directors);
    out["actors"] = table(actors);
    printJson(out);
    return ExitOk;
}

} // namespace vidorka::cli
