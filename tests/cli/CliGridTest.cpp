/*
 * Builds a three-film list file for each test and runs the grid and countries subcommands on it.
 * Each run is checked through the JSON it prints: column headers, numbered rows with cells and
 * tooltips, row ranges, and the country names. Bad arguments must give exit code 2, while a
 * missing list file gives exit code 1.
 */
#include "CliRunner.h"
#include "core/ListIo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::cli;
using test::CliRun;

namespace {

FilmRecord film(std::initializer_list<std::pair<int, QString>> cells)
{
    FilmRecord f;
    // Watched, Hd and Serial start at "0" so that every record has them. A later cell for the same
    // column, such as Watched, overrides the default.
    f[Col::Watched] = u"0"_s;
    f[Col::Hd] = u"0"_s;
    f[Col::Serial] = u"0"_s;
    for (const auto& [col, text] : cells)
        f[col] = text;
    return f;
}

QJsonArray array(const char* json)
{
    // A text that is not a JSON array yields an empty array, so a typo in an expected literal
    // fails the comparison rather than the parse.
    return QJsonDocument::fromJson(json).array();
}

class CliGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Stored out of title order: the grid shows them as opening sorts them (by title).
        const std::vector<FilmRecord> films = {
            film({{Col::Title, u"Pelíšky"_s},
                  {Col::Genres, u"Komedie, Drama"_s},
                  {Col::Director, u"Jan Hřebejk"_s},
                  {Col::Country, u"Česko"_s},
                  {Col::Year, u"1999"_s},
                  {Col::Length, u"116"_s},
                  {Col::CsfdRating, u"90"_s},
                  {Col::Watched, u"201507"_s},
                  {Col::AddedDate, u"20250610"_s}}),
            film({{Col::Title, u"Kolja"_s},
                  {Col::Country, u"Česko, Velká Británie"_s},
                  {Col::ImdbRating, u"78"_s},
                  {Col::Watched, u"201500"_s}}),
            film({{Col::Title, u"Announced"_s},
                  {Col::Country, u"Severní Irsko/Irsko, USA"_s},
                  {Col::Year, u"2031"_s},
                  {Col::Watched, u"1"_s}}),
        };
        QString error;
        // The films are written in the order Pelíšky, Kolja, Announced. The tests expect rows 1 to
        // 3 as Announced, Kolja, Pelíšky.
        ASSERT_TRUE(writeListFile(path(), films, &error)) << error.toStdString();
    }

    QString path() const { return m_dir.filePath(u"Filmy.xls"_s); }

    QJsonObject run(const QString& command, const QStringList& options = {})
    {
        // The list file path always follows the command and comes before the options. A non-zero
        // exit is only an EXPECT: the empty object returned for unparsable output then fails the
        // caller's own checks as well.
        const CliRun result = cli(QStringList{command, path()} + options);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out).object();
    }

    QTemporaryDir m_dir;
};

TEST_F(CliGridTest, DefaultColumnsTextsAndTooltipsInTheGridsOrder)
{
    // --today fixes the date the default filters compare against, so the film announced for 2031
    // stays later than today whenever the test runs.
    const QJsonObject out = run(u"grid"_s, {u"--today"_s, u"20250615"_s});
    EXPECT_EQ(out[u"columns"_s].toArray(),
              array(R"j(["Název", "Žánr", "Režie", "Země", "Rok", "Délka", "Hodnocení"])j"));
    // A film without a year, and one announced for a later year, are shown by the default filters.
    EXPECT_EQ(out[u"rows"_s].toArray(), array(R"j([
        {"row": 1, "cells": ["Announced", "", "", "Severní Irsko/Irsko, USA", "2031", "", ""],
                   "tooltips": ["Announced", "", "", "Severní Irsko/Irsko, USA", "", "", "bez hodnocení"]},
        {"row": 2, "cells": ["Kolja", "", "", "Česko, Velká Británie", "", "", ""],
                   "tooltips": ["Kolja", "", "", "Česko, Velká Británie", "", "", "- (78%)"]},
        {"row": 3, "cells": ["Pelíšky", "Komedie, Drama", "Jan Hřebejk", "Česko", "1999", "116", "90"],
                   "tooltips": ["Pelíšky", "Komedie, Drama", "Jan Hřebejk", "Česko", "", "116", "90% (-)"]}
    ])j"));
}

// One column option: its label, the options passed, the expected headers as a JSON array, and
// Kolja's row as a JSON object.
struct GridCase
{
    const char* name;
    QStringList options;
    const char* columns;
    const char* row2; // the row of "Kolja"
};

TEST_F(CliGridTest, OptionsSwitchColumnsAsTheirSettings)
{
    // clang-format off
    const GridCase cases[] = {
        {"IMDb chosen", {u"--rating-db"_s, u"imdb"_s},
         R"j(["Název", "Žánr", "Režie", "Země", "Rok", "Délka", "Hodnocení"])j",
         R"j({"row": 2, "cells": ["Kolja", "", "", "Česko, Velká Británie", "", "", "78"],
             "tooltips": ["Kolja", "", "", "Česko, Velká Británie", "", "", "78% (-)"]})j"},
        {"both ratings", {u"--both-ratings"_s},
         R"j(["Název", "Žánr", "Režie", "Země", "Rok", "Délka", "Hodnocení ČSFD", "Hodnocení IMDb"])j",
         R"j({"row": 2, "cells": ["Kolja", "", "", "Česko, Velká Británie", "", "", "", "78"],
             "tooltips": ["Kolja", "", "", "Česko, Velká Británie", "", "", "", "78%"]})j"},
        {"watched dates", {u"--watched-dates"_s},
         R"j(["Název", "Žánr", "Režie", "Země", "Rok", "Délka", "Hodnocení", "Zhlédnuto"])j",
         R"j({"row": 2, "cells": ["Kolja", "", "", "Česko, Velká Británie", "", "", "", "2015"],
             "tooltips": ["Kolja", "", "", "Česko, Velká Británie", "", "", "- (78%)", ""]})j"},
    };
    // clang-format on
    for (const GridCase& c : cases) {
        // "--rows 2-2" narrows the output to Kolja's row, the one that has the IMDb rating 78 and
        // a Watched value of 201500.
        const QJsonObject out = run(u"grid"_s, c.options + QStringList{u"--rows"_s, u"2-2"_s});
        EXPECT_EQ(out[u"columns"_s].toArray(), array(c.columns)) << c.name;
        EXPECT_EQ(out[u"rows"_s].toArray(), QJsonArray{QJsonDocument::fromJson(c.row2).object()}) << c.name;
    }
}

TEST_F(CliGridTest, RowsSelectAStretchOfTheShownRows)
{
    const auto rowNumbers = [&](const QString& range) {
        QList<int> numbers;
        for (const QJsonValue& row : run(u"grid"_s, {u"--rows"_s, range})[u"rows"_s].toArray())
            numbers.append(row[u"row"_s].toInt());
        return numbers;
    };
    // Ranges are one-based and inclusive. "3-99" is cut at the last of the three rows, and "4-9"
    // starts past the end, which yields an empty list rather than an error.
    EXPECT_EQ(rowNumbers(u"2-3"_s), (QList<int>{2, 3}));
    EXPECT_EQ(rowNumbers(u"3-99"_s), (QList<int>{3}));
    EXPECT_EQ(rowNumbers(u"4-9"_s), (QList<int>{}));
}

TEST_F(CliGridTest, CountriesAsThePickerListsThem)
{
    // "Severní Irsko/Irsko" is split into two names, and Česko, which appears twice, is listed
    // once. Česko comes first, which is not code-point order.
    EXPECT_EQ(run(u"countries"_s)[u"names"_s].toArray(),
              array(R"j(["Česko", "Irsko", "Severní Irsko", "USA", "Velká Británie"])j"));
}

TEST_F(CliGridTest, RefusesBadArguments)
{
    // Usage errors in this list: no file, a row range starting at 0, a reversed range, a single
    // number, an unknown rating database, month 13, an unknown option, and countries with no file
    // or two files.
    const QList<QStringList> usage = {
        {u"grid"_s},
        {u"grid"_s, path(), u"--rows"_s, u"0-2"_s},
        {u"grid"_s, path(), u"--rows"_s, u"3-2"_s},
        {u"grid"_s, path(), u"--rows"_s, u"2"_s},
        {u"grid"_s, path(), u"--rating-db"_s, u"rt"_s},
        {u"grid"_s, path(), u"--today"_s, u"20251301"_s},
        {u"grid"_s, path(), u"--colour"_s},
        {u"countries"_s},
        {u"countries"_s, path(), path()},
    };
    for (const QStringList& arguments : usage) {
        const CliRun result = cli(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith("vidorka-cli: ")) << result.err.toStdString();
    }
    for (const QString& command : {u"grid"_s, u"countries"_s}) {
        // A well-formed call on a file that does not exist exits 1, not the usage code 2.
        const CliRun missing = cli({command, m_dir.filePath(u"není.xls"_s)});
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_TRUE(missing.out.isEmpty());
    }
}

} // namespace
