/*
 * Implements two subcommands that print JSON: grid shows the list as the grid would present it,
 * and countries lists the names the country picker offers. runGrid builds default Settings with
 * its flags switched on, opens the file, sorts by the remembered column when the settings keep
 * sorting, and filters with the initial filter state for today. It then prints the shown columns'
 * captions and, for the chosen rows, each cell's text and tooltip. --rows counts positions among
 * the shown rows, while each entry's "row" is the film's 1-based index in the sorted list.
 */
#include "app/cli/CliGrid.h"

#include "app/cli/CliCommon.h"
#include "browsing/FilterCondition.h"
#include "browsing/GridColumns.h"
#include "browsing/GridRules.h"
#include "browsing/Pickers.h"
#include "browsing/Sorting.h"
#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// The defaults cover every shown row.
struct RowRange
{
    qsizetype first = 1;
    qsizetype last = -1; // -1: to the end
};

// "A-B", 1-based, A at least 1 and not above B.
std::optional<RowRange> parseRows(const QString& text)
{
    // "3-7" is accepted; "5", "-3" and "7-3" are not.
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    bool okFirst = false;
    bool okLast = false;
    const qsizetype first = parts[0].toLongLong(&okFirst);
    const qsizetype last = parts[1].toLongLong(&okLast);
    // Requiring first to be at least 1 keeps the index i - 1 below from going negative.
    if (!okFirst || !okLast || first < 1 || last < first)
        return std::nullopt;
    return RowRange{first, last};
}

} // namespace

int runGrid(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli grid FILE.xls [--rows A-B] [--both-ratings] "
                                    "[--rating-db csfd|imdb] [--watched-dates] [--today YYYYMMDD]"));
    line.addValueOption(QStringLiteral("rows"));
    line.addValueOption(QStringLiteral("rating-db"));
    line.addValueOption(QStringLiteral("today"));
    line.addFlag(QStringLiteral("both-ratings"));
    line.addFlag(QStringLiteral("watched-dates"));
    if (!line.parse(arguments))
        return line.usageError();
    if (line.positional().size() > 1)
        return line.usageError(QStringLiteral("unexpected argument: ") + line.positional()[1]);
    if (line.positional().isEmpty())
        return line.usageError(QStringLiteral("missing FILE.xls"));

    // The settings' defaults, with the options switched on as their settings would be.
    Settings settings;
    // The settings field names are used as they stand; each option sets the field it would set in
    // the settings.
    settings.obe_hodnoceni = line.isSet(QStringLiteral("both-ratings"));
    if (line.isSet(QStringLiteral("rating-db"))) {
        const QString db = line.value(QStringLiteral("rating-db"));
        if (db != u"csfd" && db != u"imdb")
            return line.usageError(QStringLiteral("invalid value for --rating-db: ") + db);
        settings.hodnoceni = db == u"imdb" ? Col::ImdbRating : Col::CsfdRating;
    }
    // One flag switches on both watched settings together.
    settings.zhlednuto = settings.zhlednuto_s_datem = line.isSet(QStringLiteral("watched-dates"));
    RowRange rows;
    if (line.isSet(QStringLiteral("rows"))) {
        const std::optional<RowRange> given = parseRows(line.value(QStringLiteral("rows")));
        if (!given)
            return line.usageError(QStringLiteral("invalid value for --rows: ") +
                                   line.value(QStringLiteral("rows")));
        rows = *given;
    }
    QDate today = Clock::system().now().date();
    if (line.isSet(QStringLiteral("today"))) {
        const QString value = line.value(QStringLiteral("today"));
        today = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        // This is the same check readFilterOptions applies: the year must not lie before the year
        // boxes' minimum.
        if (!today.isValid() || today.year() < rangeLimits(RangeBox::YearFrom, 0).minimum)
            return line.usageError(QStringLiteral("invalid date for --today: ") + value);
    }

    int exitCode = ExitOk;
    // When opening fails, openList has set exitCode, and that code is returned.
    std::optional<LoadedList> list = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    // Opening sorts the rows by the remembered column and direction.
    const SortState sort = SortState::remembered(settings);
    // With default Settings, pamatovat_razeni decides whether the remembered order is applied.
    if (settings.pamatovat_razeni)
        sortFilms(list->films, sort.column, sort.descending);
    const std::vector<int> shown =
        shownRows(list->films, FilterCondition(FilterState::initial(today.year(), settings), today));

    FilmList captions(Clock::system());
    // This fills the captions from the settings and must run before caption() is read.
    captions.Nazvy_sloupcu(settings);
    const std::vector<int> columns = shownColumns(settings);
    const GridOptions options = gridOptions(settings);
    Json out = Json::object();
    Json header = Json::array();
    for (int col : columns)
        header.push_back(captions.caption(col).toStdString());
    out["columns"] = std::move(header);
    Json rowsOut = Json::array();
    // last is clamped to the number of shown rows. With 10 shown rows, --rows 8-20 prints rows 8
    // to 10. If first lies beyond the end, the loop does not run and "rows" is an empty array.
    const qsizetype last =
        rows.last < 0 ? qsizetype(shown.size()) : std::min(rows.last, qsizetype(shown.size()));
    for (qsizetype i = rows.first; i <= last; ++i) {
        // i is a 1-based position among the shown rows and row is a 1-based film index, so each is
        // lowered by one to index its vector.
        const int row = shown[std::size_t(i - 1)];
        const FilmRecord& film = list->films[std::size_t(row - 1)];
        Json cells = Json::array();
        Json tooltips = Json::array();
        for (int col : columns) {
            cells.push_back(cellDisplayText(film, col, options).toStdString());
            tooltips.push_back(cellTooltip(film, col, options).toStdString());
        }
        Json entry = Json::object();
        entry["row"] = row;
        entry["cells"] = std::move(cells);
        entry["tooltips"] = std::move(tooltips);
        rowsOut.push_back(std::move(entry));
    }
    out["rows"] = std::move(rowsOut);
    printJson(out);
    return ExitOk;
}

int runCountries(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli countries FILE.xls"));
    if (!line.parse(arguments))
        return line.usageError();
    // Exactly one positional argument is accepted; the message names whichever way the count is
    // wrong.
    if (line.positional().size() != 1)
        return line.usageError(line.positional().isEmpty()
                                   ? QStringLiteral("missing FILE.xls")
                                   : QStringLiteral("unexpected argument: ") + line.positional()[1]);
    int exitCode = ExitOk;
    const std::optional<LoadedList> list = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    Json names = Json::array();
    // The names come from countryNames applied to the loaded films, in the order it returns them.
    for (const QString& name : countryNames(list->films))
        names.push_back(name.toStdString());
    Json out = Json::object();
    out["names"] = std::move(names);
    printJson(out);
    return ExitOk;
}

} // namespace vidorka::cli
