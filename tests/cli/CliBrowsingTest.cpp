/*
 * Writes a four-film list file in SetUp and runs the filter, sort and stats commands on it through
 * cli(), reading the JSON printed on stdout. run() puts the list path right after the command and
 * expects exit code 0; rows() turns one array member into row numbers, which count the films from
 * 1 in file order. The last two tests feed arguments that must be refused and check the exit code
 * and the one-line message.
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

FilmRecord film(const QString& title, const QString& year,
                std::initializer_list<std::pair<int, QString>> cells)
{
    // Watched, Hd and Serial start as "0" so films that do not set them read as unchecked; the
    // pairs then override any column.
    FilmRecord f;
    f[Col::Title] = title;
    f[Col::Year] = year;
    f[Col::Watched] = u"0"_s;
    f[Col::Hd] = u"0"_s;
    f[Col::Serial] = u"0"_s;
    for (const auto& [col, text] : cells)
        f[col] = text;
    return f;
}

class CliBrowsingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Row 1 is a watched HD film, row 2 has no files and a note, row 3 is a watched series
        // with two files and no ratings, and row 4 has no year, lengths, ratings or added date,
        // which exercises the empty-cell rules below.
        const std::vector<FilmRecord> films = {
            film(u"Pelíšky"_s, u"1999"_s,
                 {{Col::OriginalTitle, u"Cosy Dens"_s},
                  {Col::Genres, u"Komedie, Drama"_s},
                  {Col::Country, u"Česko"_s},
                  {Col::Director, u"Jan Hřebejk"_s},
                  {Col::CsfdRating, u"90"_s},
                  {Col::ImdbRating, u"80"_s},
                  {Col::MinLength, u"116"_s},
                  {Col::MaxLength, u"116"_s},
                  {Col::Watched, u"201507"_s},
                  {Col::Actors, u"Miroslav Donutil (1-md), Jiří Kodet (2-jk)"_s},
                  {Col::AddedDate, u"20250610"_s},
                  {Col::Hd, u"1"_s},
                  {Col::Files, u"/f/p.mkv (5)|"_s},
                  {Col::UserRating, u"5"_s}}),
            film(u"...a bude hůř"_s, u"2007"_s,
                 {{Col::Genres, u"Drama"_s},
                  {Col::Country, u"Česko"_s},
                  {Col::Director, u"Petr Zelenka"_s},
                  {Col::CsfdRating, u"60"_s},
                  {Col::MinLength, u"90"_s},
                  {Col::MaxLength, u"90"_s},
                  {Col::Actors, u"Jiří Kodet (2-jk)"_s},
                  {Col::AddedDate, u"20240101"_s},
                  {Col::Note, u"půjčeno"_s}}),
            film(u"Přátelé"_s, u"1994"_s,
                 {{Col::Genres, u"Komedie"_s},
                  {Col::Country, u"USA"_s},
                  {Col::Serial, u"1"_s},
                  {Col::Watched, u"1"_s},
                  {Col::MinLength, u"22"_s},
                  {Col::MaxLength, u"30"_s},
                  {Col::Custom1, u"DVD"_s},
                  {Col::Files, u"/s/1.mkv (1)|/s/2.mkv (1)|"_s},
                  {Col::Hd, u"2"_s}}),
            film(u"Kolja"_s, u""_s, {{Col::Genres, u"Drama"_s}, {Col::Country, u"Česko, Velká Británie"_s}}),
        };
        QString error;
        ASSERT_TRUE(writeListFile(path(), films, &error)) << error.toStdString();
    }

    QString path() const { return m_dir.filePath(u"Filmy.xls"_s); }

    QJsonObject run(const QString& command, const QStringList& options)
    {
        const CliRun result = cli(QStringList{command, path()} + options);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out).object();
    }

    QList<int> rows(const QString& command, const QString& member, const QStringList& options)
    {
        QList<int> out;
        for (const QJsonValue& v : run(command, options)[member].toArray())
            out.append(v.toInt());
        return out;
    }

    QTemporaryDir m_dir;
};

// One filter run: a label for failure output, the options placed after the list path, and the row
// numbers expected on stdout.
struct FilterCase
{
    const char* name;
    QStringList options;
    QList<int> shown;
};

// Empty cells pass range filters: with --length 25-95 row 1 (116) fails, row 3 (22 to 30) overlaps
// and row 4, with no lengths, is shown. A year range differing from the defaults hides the
// yearless row 4, but with --today 20000101 the range 1888-2000 equals the defaults and row 4
// stays. Under --watched-dates row 3, watched without a date, passes while row 1, watched 2015-07,
// falls outside 2015-01 to 2015-06; row 4 has no added date and fails --added-days.
TEST_F(CliBrowsingTest, FilterPrintsTheShownRows)
{
    // clang-format off
    const FilterCase cases[] = {
        {"defaults show every film, also one without a year", {}, {1, 2, 3, 4}},
        {"title in the original title", {u"--title"_s, u"cosy"_s}, {1}},
        {"title wildcards", {u"--title"_s, u"p*?ky"_s}, {1}},
        {"director", {u"--director"_s, u"zelenka"_s}, {2}},
        {"actors, both terms", {u"--actors"_s, u"kodet, donutil"_s}, {1}},
        {"genres any", {u"--genres"_s, u"Komedie,Drama"_s}, {1, 2, 3, 4}},
        {"genres all", {u"--genres"_s, u"Komedie, Drama"_s, u"--genre-mode"_s, u"all"_s}, {1}},
        {"genres only", {u"--genres"_s, u"Drama"_s, u"--genre-mode"_s, u"only"_s}, {2, 4}},
        {"countries", {u"--countries"_s, u"USA"_s, u"--country-mode"_s, u"any"_s}, {3}},
        {"countries match whole entries", {u"--countries"_s, u"Británie"_s}, {}},
        {"countries, a later entry", {u"--countries"_s, u"Velká Británie"_s}, {4}},
        {"year", {u"--year"_s, u"1995-2010"_s}, {1, 2}},
        {"length overlap", {u"--length"_s, u"25-95"_s}, {2, 3, 4}},
        {"rating, empty passes", {u"--rating"_s, u"70-100"_s}, {1, 3, 4}},
        {"rating on IMDb", {u"--rating"_s, u"85-100"_s, u"--rating-db"_s, u"imdb"_s}, {2, 3, 4}},
        {"both ratings", {u"--rating"_s, u"0-100"_s, u"--rating2"_s, u"0-79"_s}, {2, 3, 4}},
        {"own rating", {u"--own"_s, u"0-4"_s}, {2, 3, 4}},
        {"watched", {u"--watched"_s, u"checked"_s}, {1, 3}},
        {"not watched", {u"--watched"_s, u"unchecked"_s}, {2, 4}},
        {"watched dates", {u"--watched"_s, u"checked"_s, u"--watched-dates"_s, u"--watched-range"_s, u"2015-01:2015-06"_s}, {3}},
        {"added age", {u"--added-days"_s, u"7"_s, u"--today"_s, u"20250615"_s}, {1}},
        {"HD", {u"--hd"_s, u"checked"_s}, {1, 3}},
        {"series", {u"--series"_s, u"unchecked"_s}, {1, 2, 4}},
        {"custom 1", {u"--custom1"_s, u"dvd"_s}, {3}},
        {"note", {u"--note"_s, u"půjč"_s}, {2}},
        {"a changed year range hides the film without a year", {u"--year"_s, u"1888-2000"_s}, {1, 3}},
        {"today sets the year defaults", {u"--year"_s, u"1888-2000"_s, u"--today"_s, u"20000101"_s}, {1, 2, 3, 4}},
    };
    // clang-format on
    for (const FilterCase& c : cases)
        EXPECT_EQ(rows(u"filter"_s, u"shown"_s, c.options), c.shown) << c.name;
}

TEST_F(CliBrowsingTest, SortPrintsTheNewOrder)
{
    // Column 0 sorts by title: "...a bude hůř", Kolja, Pelíšky, Přátelé.
    EXPECT_EQ(rows(u"sort"_s, u"order"_s, {u"--column"_s, u"0"_s}), (QList<int>{2, 4, 1, 3}));
    EXPECT_EQ(rows(u"sort"_s, u"order"_s, {u"--column"_s, u"0"_s, u"--descending"_s}),
              (QList<int>{3, 1, 4, 2}));
    // Empty cells last in both directions.
    EXPECT_EQ(rows(u"sort"_s, u"order"_s, {u"--column"_s, u"5"_s}), (QList<int>{3, 1, 2, 4}));
    // The orders match the years: ascending 1994, 1999, 2007 and descending 2007, 1999, 1994, with
    // the yearless row 4 last each time.
    EXPECT_EQ(rows(u"sort"_s, u"order"_s, {u"--column"_s, u"5"_s, u"--descending"_s}),
              (QList<int>{2, 1, 3, 4}));
}

TEST_F(CliBrowsingTest, StatsOfTheShownRows)
{
    // The range 1990-2010 leaves out only the yearless row 4, so rows 1 to 3 feed every figure.
    const QJsonObject out = run(u"stats"_s, {u"--year"_s, u"1990-2010"_s});
    EXPECT_EQ(out.keys(), (QStringList{u"actors"_s, u"countries"_s, u"directors"_s, u"genres"_s, u"summary"_s,
                                       u"years"_s}));
    const QStringList summary = out[u"summary"_s].toVariant().toStringList();
    // Traced from rows 1 to 3: average year (1999+2007+1994)/3 = 2000; lengths 116+90+22 = 228 and
    // 116+90+30 = 236, averaged over three films to 76 and 79; ČSFD (90+60)/2 = 75 with the
    // unrated series left out; files 1+2 from the two HD rows; 2 of 3 watched shows as 66%.
    EXPECT_EQ(summary, (QStringList{
                           u"Počet filmů: 2 (HD: 1, zbytek: 1)"_s,
                           u"Počet seriálů: 1 (HD: 1, zbytek: 0)"_s,
                           u"Počet souborů: 3 (HD: 3, zbytek: 0)"_s,
                           u"Počet žánrů: 2"_s,
                           u"Počet zemí: 2"_s,
                           u"Počet režisérů: 2"_s,
                           u"Počet herců: 2"_s,
                           u"Průměrný rok: 2000"_s,
                           u"Celková délka: 228 (236) minut"_s,
                           u"Průměrná délka: 76 (79) minut"_s,
                           u"Průměrné hodnocení na ČSFD: 75%"_s,
                           u"Průměrné hodnocení na IMDb: 80%"_s,
                           u"Moje průměrné hodnocení: *****"_s,
                           u"Zhlédnuto: 2/3 (66%)"_s,
                       }));
    // Each name is counted once per shown film; actor entries are counted without their
    // parenthesised suffix.
    EXPECT_EQ(out[u"genres"_s].toArray(),
              QJsonDocument::fromJson(R"([["Drama", 2], ["Komedie", 2]])").array());
    EXPECT_EQ(out[u"countries"_s].toArray(),
              QJsonDocument::fromJson(R"([["Česko", 2], ["USA", 1]])").array());
    EXPECT_EQ(out[u"years"_s].toArray(),
              QJsonDocument::fromJson(R"([["1994", 1], ["1999", 1], ["2007", 1]])").array());
    EXPECT_EQ(out[u"directors"_s].toArray(),
              QJsonDocument::fromJson(R"([["Jan Hřebejk", 1], ["Petr Zelenka", 1]])").array());
    EXPECT_EQ(out[u"actors"_s].toArray(),
              QJsonDocument::fromJson(R"([["Jiří Kodet", 2], ["Miroslav Donutil", 1]])").array());

    // The series box unchecked leaves out the series line.
    const QStringList films =
        run(u"stats"_s, {u"--series"_s, u"unchecked"_s})[u"summary"_s].toVariant().toStringList();
    // With series unchecked rows 1, 2 and 4 are shown: three films, one of them HD, and only row
    // 1's single file.
    EXPECT_EQ(films.mid(0, 2), (QStringList{u"Počet filmů: 3 (HD: 1, zbytek: 2)"_s,
                                            u"Počet souborů: 1 (HD: 1, zbytek: 0)"_s}));
}

TEST_F(CliBrowsingTest, RefusesBadArgumentsAndUnreadableFiles)
{
    // Refused as usage: an unknown option, a year that is no range, unknown mode words, 29 days,
    // an impossible date, an option lacking its value, a missing list path, sort without --column
    // or with column 21, and --rating2 together with --rating-db csfd.
    const QList<QStringList> usage = {
        {u"filter"_s, path(), u"--colour"_s, u"red"_s},
        {u"filter"_s, path(), u"--year"_s, u"2000"_s},
        {u"filter"_s, path(), u"--watched"_s, u"maybe"_s},
        {u"filter"_s, path(), u"--genre-mode"_s, u"some"_s},
        {u"filter"_s, path(), u"--added-days"_s, u"29"_s},
        {u"filter"_s, path(), u"--today"_s, u"20251332"_s},
        {u"filter"_s, path(), u"--title"_s},
        {u"filter"_s},
        {u"sort"_s, path()},
        {u"sort"_s, path(), u"--column"_s, u"21"_s},
        {u"stats"_s, path(), u"--rating-db"_s, u"csfd"_s, u"--rating2"_s, u"0-50"_s},
    };
    for (const QStringList& arguments : usage) {
        const CliRun result = cli(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.startsWith("vidorka-cli: ")) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
    // A missing list file fails with exit code 1 rather than the usage code 2.
    const CliRun missing = cli({u"stats"_s, m_dir.filePath(u"není.xls"_s)});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(CliBrowsingTest, RefusesValuesTheFilterBoxesCannotHold)
{
    // Today is 2020-06-15 in every case: the year boxes end at 2020.
    struct Case
    {
        const char* option;
        const char* value;
    };
    // clang-format off
    const Case refused[] = {
        {"--year", "1887-2000"}, {"--year", "1990-2021"}, {"--year", "0-2147483647"},
        {"--length", "0-100"}, {"--length", "1-5521"}, {"--length", "1-99999999999"},
        {"--rating", "0-101"}, {"--rating", "101-100"}, {"--rating2", "0-101"},
        {"--own", "0-6"}, {"--own", "0-999999999"},
        {"--watched-range", "2147483647-01:2147483647-12"}, {"--watched-range", "1887-01:2000-12"},
        {"--watched-range", "2000-00:2000-12"}, {"--watched-range", "2000-01:2000-13"},
        {"--added-days", "2147483648"}, {"--added-days", "-1"},
        {"--today", "18871231"},
    };
    // clang-format on
    for (const char* command : {"filter", "stats"}) {
        // Both commands take the same filter options, so each refused value is tried with filter
        // and stats alike; values just past a limit or beyond a 32-bit int, such as 2147483648
        // days, must all end in exit code 2.
        for (const Case& c : refused) {
            const QStringList arguments = {
                QString::fromLatin1(command), path(),       QString::fromLatin1(c.option),
                QString::fromLatin1(c.value), u"--today"_s, u"20200615"_s};
            const CliRun result = cli(arguments);
            const std::string what = arguments.join(u' ').toStdString();
            EXPECT_EQ(result.exitCode, 2) << what;
            EXPECT_TRUE(result.out.isEmpty()) << what;
            EXPECT_EQ(result.err.count('\n'), 1) << what << result.err.toStdString();
        }
    }
    // The boxes' own limits are accepted.
    const CliRun limits = cli({u"filter"_s, path(), u"--year"_s, u"1888-2020"_s, u"--length"_s, u"1-5520"_s,
                               u"--rating"_s, u"0-100"_s, u"--own"_s, u"0-5"_s, u"--added-days"_s, u"28"_s,
                               u"--watched-range"_s, u"1888-01:2020-12"_s, u"--today"_s, u"20200615"_s});
    EXPECT_EQ(limits.exitCode, 0) << limits.err.toStdString();
}

} // namespace
