/*
 * Checks computeStatistics and the table helpers of the statistics window, and the Tcetnosti_hercu
 * worker that counts actors apart from the window. computeStatistics takes pointers to the shown
 * films plus the states of the HD and series boxes, and returns summary lines and frequency
 * tables. The actor line stays without a number until completeActorLine adds the count, which the
 * worker sends through its actorTable signal. The worker tests hold the counting step at a
 * semaphore so they can close and reopen the window at a known point.
 */
#include "browsing/Statistics.h"

#include "browsing/Tcetnosti_hercu.h"
#include "support/FilmBuilder.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QSemaphore>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::film;

namespace {

// The pointers point into films, which must outlive the returned vector.
std::vector<const FilmRecord*> pointers(const std::vector<FilmRecord>& films)
{
    std::vector<const FilmRecord*> out;
    for (const FilmRecord& f : films)
        out.push_back(&f);
    return out;
}

// Five rows: two series, one HD film and one HD series.
std::vector<FilmRecord> fiveRows()
{
    // Each path in Files ends in | with a number in brackets: six files in all, 2 + 1 + 0 + 3 + 0.
    return {
        film({{Col::Hd, u"2"_s}, {Col::Files, u"/a.mkv (1)|/b.mkv (2)|"_s}}),
        film({{Col::Files, u"/c.mkv (1)|"_s}}),
        film({}),
        film({{Col::Serial, u"1"_s},
              {Col::Hd, u"1"_s},
              {Col::Files, u"/d1.mkv (1)|/d2.mkv (1)|/d3.mkv (1)|"_s}}),
        film({{Col::Serial, u"1"_s}}),
    };
}

TEST(Statistics, FilmSeriesAndFileLinesFollowTheBoxes)
{
    const std::vector<FilmRecord> rows = fiveRows();
    // With both boxes grey, films and series are split into HD and the rest, files likewise, and
    // the actor line is left without a number.
    const QStringList grey = computeStatistics(pointers(rows), TriState::Grey, TriState::Grey).summary;
    EXPECT_EQ(grey.mid(0, 7),
              (QStringList{u"Počet filmů: 3 (HD: 1, zbytek: 2)"_s, u"Počet seriálů: 2 (HD: 1, zbytek: 1)"_s,
                           u"Počet souborů: 6 (HD: 3, zbytek: 3)"_s, u"Počet žánrů: 0"_s, u"Počet zemí: 0"_s,
                           u"Počet režisérů: 0"_s, u"Počet herců: "_s}));

    // HD box checked: only the two HD rows are shown.
    const std::vector<FilmRecord> hdOnly = {rows[0], rows[3]};
    // With the HD box checked, the film and series lines lose their HD split while the file line
    // keeps it.
    const QStringList hd = computeStatistics(pointers(hdOnly), TriState::Checked, TriState::Grey).summary;
    EXPECT_EQ(hd.mid(0, 3), (QStringList{u"Počet filmů: 1"_s, u"Počet seriálů: 1"_s,
                                         u"Počet souborů: 5 (HD: 3, zbytek: 2)"_s}));

    // HD unchecked and series checked: the film line is dropped and no line shown here is split.
    const QStringList noHd =
        computeStatistics(pointers(rows), TriState::Unchecked, TriState::Checked).summary;
    EXPECT_EQ(noHd.mid(0, 2), (QStringList{u"Počet seriálů: 2"_s, u"Počet souborů: 6"_s}));
    // The series box unchecked drops the series line, so the later lines move up by one and the
    // actor line sits at index 5.
    QStringList filmsOnly = computeStatistics(pointers(rows), TriState::Grey, TriState::Unchecked).summary;
    EXPECT_EQ(filmsOnly[1], u"Počet souborů: 6 (HD: 3, zbytek: 3)"_s);
    EXPECT_EQ(filmsOnly[5], u"Počet herců: "_s);
    // completeActorLine appends the count to that line in place.
    completeActorLine(filmsOnly, 12);
    EXPECT_EQ(filmsOnly[5], u"Počet herců: 12"_s);
}

TEST(Statistics, AveragesRoundHalfToEven)
{
    // Returns the first summary line that starts with the prefix, or an empty string.
    const auto line = [](const std::vector<FilmRecord>& rows, const QString& prefix) {
        for (const QString& l : computeStatistics(pointers(rows), TriState::Grey, TriState::Grey).summary) {
            if (l.startsWith(prefix))
                return l;
        }
        return QString();
    };
    const std::vector<FilmRecord> own = {film({{Col::UserRating, u"4"_s}}), film({{Col::UserRating, u"5"_s}}),
                                         film({{Col::UserRating, u"5"_s}}), film({})};
    // The empty rating is left out: 4, 5 and 5 average 4.67, shown as five stars.
    EXPECT_EQ(line(own, u"Moje"_s), u"Moje průměrné hodnocení: *****"_s);
    const std::vector<FilmRecord> twoThree = {film({{Col::UserRating, u"2"_s}}),
                                              film({{Col::UserRating, u"3"_s}})};
    // 2.5 rounds to the even neighbour, two stars.
    EXPECT_EQ(line(twoThree, u"Moje"_s), u"Moje průměrné hodnocení: **"_s);

    std::vector<FilmRecord> seven(7, film({}));
    for (int i = 0; i < 3; ++i)
        seven[std::size_t(i)][Col::Watched] = u"1"_s;
    // 3 of 7 is 42.86 %, which the test expects as 42.
    EXPECT_EQ(line(seven, u"Zhlédnuto"_s), u"Zhlédnuto: 3/7 (42%)"_s);
    // With no year in any row, the average year line is absent.
    EXPECT_EQ(line(seven, u"Průměrný"_s), u""_s);
    EXPECT_EQ(line(seven, u"Celková"_s), u"Celková délka: 0 (0) minut"_s);

    const std::vector<FilmRecord> numbers = {
        film({{Col::Year, u"2001"_s},
              {Col::MinLength, u"90"_s},
              {Col::MaxLength, u"95"_s},
              {Col::CsfdRating, u"81"_s},
              {Col::ImdbRating, u"75"_s}}),
        film({{Col::Year, u"2004"_s},
              {Col::MinLength, u"95"_s},
              {Col::MaxLength, u"120"_s},
              {Col::CsfdRating, u"84"_s}}),
        film({{Col::Year, u"<spa"_s}}),
    };
    // The third row's <spa year and its missing lengths and ratings are not counted, so every
    // average here is over at most two rows.
    EXPECT_EQ(line(numbers, u"Průměrný rok"_s), u"Průměrný rok: 2002"_s); // 2002.5 -> 2002
    EXPECT_EQ(line(numbers, u"Celková"_s), u"Celková délka: 185 (215) minut"_s);
    EXPECT_EQ(line(numbers, u"Průměrná délka"_s), u"Průměrná délka: 92 (108) minut"_s); // 92.5, 107.5
    // (81 + 84) / 2 = 82.5 gives 82, while IMDb has a single rating, 75.
    EXPECT_EQ(line(numbers, u"Průměrné hodnocení na ČSFD"_s), u"Průměrné hodnocení na ČSFD: 82%"_s);
    EXPECT_EQ(line(numbers, u"Průměrné hodnocení na IMDb"_s), u"Průměrné hodnocení na IMDb: 75%"_s);
    // roundHalfEven divides the first argument by the second: 3.5 gives 4, 2.5 gives 2 and 4.67
    // gives 5.
    EXPECT_EQ(roundHalfEven(7, 2), 4);
    EXPECT_EQ(roundHalfEven(5, 2), 2);
    EXPECT_EQ(roundHalfEven(14, 3), 5);
}

TEST(Statistics, FrequencyTables)
{
    const std::vector<FilmRecord> rows = {
        film({{Col::Genres, u"Drama, Krimi"_s},
              {Col::Country, u"Česko, USA"_s},
              {Col::Director, u"Jan Svěrák"_s},
              {Col::Year, u"1996"_s}}),
        film({{Col::Genres, u"Komedie, Drama"_s},
              {Col::Country, u"Česko"_s},
              {Col::Director, u"Jan Hřebejk, Jan Svěrák"_s},
              {Col::Year, u"1999"_s}}),
        film({{Col::Genres, u"Western"_s}, {Col::Country, u"Chile,Austrálie"_s}, {Col::Year, u"1996"_s}}),
    };
    // Cells split at commas with or without a blank, each table sorts by count, highest first,
    // then by name in Czech order, and the summary counts distinct names.
    const Statistics stats = computeStatistics(pointers(rows), TriState::Grey, TriState::Grey);
    EXPECT_EQ(stats.genres,
              (FrequencyTable{{u"Drama"_s, 2}, {u"Komedie"_s, 1}, {u"Krimi"_s, 1}, {u"Western"_s, 1}}));
    EXPECT_EQ(stats.countries,
              (FrequencyTable{{u"Česko"_s, 2}, {u"Austrálie"_s, 1}, {u"Chile"_s, 1}, {u"USA"_s, 1}}));
    // A film with no director adds nothing.
    EXPECT_EQ(stats.directors, (FrequencyTable{{u"Jan Svěrák"_s, 2}, {u"Jan Hřebejk"_s, 1}}));
    EXPECT_EQ(stats.years, (FrequencyTable{{u"1996"_s, 2}, {u"1999"_s, 1}}));
    EXPECT_EQ(stats.summary[3], u"Počet žánrů: 4"_s);
    EXPECT_EQ(stats.summary[4], u"Počet zemí: 4"_s);
    EXPECT_EQ(stats.summary[5], u"Počet režisérů: 2"_s);
}

TEST(Statistics, ActorTable)
{
    const std::vector<QString> cells = {
        u"Zdeněk Svěrák (1-zdenek-sveraka), Andrej Chalimon (2-andrej)"_s,
        u"Zdeněk Svěrák (1-zdenek-sveraka)"_s,
        u""_s,
        u"Libuše Šafránková (3-libuse), Andrej Chalimon (2-andrej), Čestmír Řanda (4-cestmir)"_s,
    };
    // Equal counts follow Czech order, so Čestmír precedes Libuše, Č sorting right after C.
    EXPECT_EQ(countActors(cells), (FrequencyTable{{u"Andrej Chalimon"_s, 2},
                                                  {u"Zdeněk Svěrák"_s, 2},
                                                  {u"Čestmír Řanda"_s, 1},
                                                  {u"Libuše Šafránková"_s, 1}}));
    // Keys dropped, names split at "," with one blank after a comma removed.
    const std::pair<const char16_t*, FrequencyTable> cases[] = {
        {u"Jan (1), Eva (2)", {{u"Eva"_s, 1}, {u"Jan"_s, 1}}},
        {u"A (1) , B (2)", {{u"A "_s, 1}, {u"B"_s, 1}}},
        {u" Sólo (3)", {{u" Sólo"_s, 1}}},
        {u"X (bez konce, Y", {{u"X"_s, 1}}},
        {u"A (1,2), B, , A", {{u"A"_s, 2}, {u"B"_s, 1}}},
        {u"A, (1)B", {{u"A"_s, 1}, {u"B"_s, 1}}},
    };
    for (const auto& [cell, table] : cases)
        EXPECT_EQ(countActors({QString::fromUtf16(cell)}), table) << QString::fromUtf16(cell).toStdString();
    // A thousand distinct actors give a thousand rows.
    QStringList many;
    // A thousand names in one cell check that none is lost in the splitting.
    for (int i = 0; i < 1000; ++i)
        many.append(u"Herec %1 (%1-herec)"_s.arg(i));
    EXPECT_EQ(countActors({many.join(u", "_s)}).size(), 1000u);
}

TEST(Statistics, TableFilterAndHeaderSorting)
{
    // Two names share count 2, so the order of the tie shows.
    const FrequencyTable table = {{u"Jan Svěrák"_s, 2}, {u"čestmír"_s, 2}, {u"Adam"_s, 1}, {u"Hana"_s, 3}};
    // The pattern matches anywhere in the name, ignoring case, with * for any run and ? for one
    // character; an empty pattern keeps every row.
    EXPECT_EQ(filterTable(table, u"SVĚ*k"_s), (FrequencyTable{{u"Jan Svěrák"_s, 2}}));
    EXPECT_EQ(filterTable(table, u"a?a"_s), (FrequencyTable{{u"Adam"_s, 1}, {u"Hana"_s, 3}}));
    EXPECT_EQ(filterTable(table, u""_s), table);

    FrequencyTable rows = table;
    sortTableByCount(rows, true);
    EXPECT_EQ(rows,
              (FrequencyTable{{u"Hana"_s, 3}, {u"čestmír"_s, 2}, {u"Jan Svěrák"_s, 2}, {u"Adam"_s, 1}}));
    // Ascending by count still orders the tie by name ascending, čestmír before Jan Svěrák.
    sortTableByCount(rows, false);
    EXPECT_EQ(rows,
              (FrequencyTable{{u"Adam"_s, 1}, {u"čestmír"_s, 2}, {u"Jan Svěrák"_s, 2}, {u"Hana"_s, 3}}));
    // By name in Czech order ignoring case, čestmír falls between Adam and Hana.
    sortTableByName(rows, false);
    EXPECT_EQ(rows,
              (FrequencyTable{{u"Adam"_s, 1}, {u"čestmír"_s, 2}, {u"Hana"_s, 3}, {u"Jan Svěrák"_s, 2}}));
    sortTableByName(rows, true);
    EXPECT_EQ(rows.front().first, u"Jan Svěrák"_s);
}

// The table order against a plain comparison of the collator's keys, over names that begin with
// letters differing by accent or case, with "ch", and with characters outside the ranked letters.
TEST(Statistics, TableOrderEqualsTheCollatorsOrder)
{
    // A fixed seed gives the same 3000 names on every run.
    std::mt19937 rng(7);
    const QStringList starts = {u"A"_s, u"á"_s, u"Ch"_s, u"cH"_s, u"C"_s, u"č"_s, u"H"_s,
                                u"h"_s, u"I"_s, u"ř"_s,  u"R"_s,  u"s"_s, u"Š"_s, u"Ž"_s,
                                u"z"_s, u"É"_s, u"ě"_s,  u"Ø"_s,  u"Ł"_s, u"ů"_s, u"U"_s};
    const QStringList rest = {u"a"_s, u"á"_s, u"ch"_s, u"c"_s, u"h"_s, u"ř"_s,
                              u"r"_s, u" "_s, u"-"_s,  u"ě"_s, u"e"_s, u"E"_s};
    const QStringList odd = {u"ßa"_s, u"Æon"_s, u"'Abdul"_s, u"1. herec"_s, u"e\u0301va"_s, u"Ωmega"_s};
    const auto pick = [&](const QStringList& from) {
        return from[std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(rng)];
    };
    for (const bool withOdd : {false, true}) {
        FrequencyTable table;
        QSet<QString> seen;
        while (table.size() < 3000) {
            QString name = pick(starts);
            for (int i = 0, n = std::uniform_int_distribution<int>(0, 4)(rng); i < n; ++i)
                name += pick(rest);
            // Every hundredth row gets a name from outside the ranked letters as a prefix; a
            // repeated name leaves the size unchanged, so the next try is prefixed too.
            if (withOdd && table.size() % 100 == 0)
                name = pick(odd) + name;
            if (!seen.contains(name)) {
                seen.insert(name);
                table.emplace_back(name, std::uniform_int_distribution<int>(1, 3)(rng));
            }
        }
        // The expected order is a stable sort by count, highest first, then by the Czech collator
        // ignoring case; sortByCount must match it row for row.
        FrequencyTable expected = table;
        QCollator collator(QLocale(QLocale::Czech));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(expected.begin(), expected.end(), [&](const FrequencyRow& a, const FrequencyRow& b) {
            if (a.second != b.second)
                return a.second > b.second;
            return collator.compare(a.first, b.first) < 0;
        });
        FrequencyTable actual = table;
        sortByCount(actual);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "row " << i << (withOdd ? " with odd names" : "");
    }
}

// The worker, held at a known point by a counting step that waits for the test.
class ActorWorkerTest : public ::testing::Test
{
protected:
    // Creates one QCoreApplication for the suite if none exists, for the worker's signals and the
    // event loop; argc and argv are static because QCoreApplication keeps referring to them.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "browsing_statistics_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    // Each call announces its start on m_started, then blocks on m_gate until the test releases
    // it, so the worker is held in the middle of a count.
    Tcetnosti_hercu::CountFn gatedCount()
    {
        return [this](const std::vector<QString>& cells) {
            m_started.release();
            m_gate.acquire();
            return countActors(cells);
        };
    }

    // Runs the event loop in 10 ms slices until done holds or ten seconds pass, so results posted
    // by the worker reach the connected lambdas; returns the final check.
    bool waitFor(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // Both semaphores start at zero, and each release lets one count start or finish.
    QSemaphore m_started;
    QSemaphore m_gate;
};

TEST_F(ActorWorkerTest, DeliversTheTableOfTheCurrentOpening)
{
    Tcetnosti_hercu worker(gatedCount());
    std::vector<FrequencyTable> delivered;
    QObject::connect(&worker, &Tcetnosti_hercu::actorTable,
                     [&](const FrequencyTable& t) { delivered.push_back(t); });

    // Opening starts a count, and the test waits until the counting step has begun.
    worker.windowOpened({u"A (1)"_s});
    ASSERT_TRUE(m_started.tryAcquire(1, 10000));
    EXPECT_TRUE(worker.isRunning());
    // Opened again while running: the worker counts once more with the new rows, and only that
    // result reaches the window.
    worker.windowClosed();
    EXPECT_EQ(worker.request(), Tcetnosti_hercu::Cancel);
    worker.windowOpened({u"B (2), C (3)"_s});
    EXPECT_EQ(worker.request(), Tcetnosti_hercu::Again);
    // Releasing the first count lets it end; the worker then starts a second count with the new
    // rows, which the test releases in turn.
    m_gate.release();
    ASSERT_TRUE(m_started.tryAcquire(1, 10000));
    m_gate.release();
    ASSERT_TRUE(waitFor([&] { return !worker.isRunning() && !delivered.empty(); }));
    // One more pass of events, so a second, stray delivery would show in the size check.
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], (FrequencyTable{{u"B"_s, 1}, {u"C"_s, 1}}));
    // After the delivery no request is pending.
    EXPECT_EQ(worker.request(), Tcetnosti_hercu::None);
}

TEST_F(ActorWorkerTest, ClosedWindowGetsNothingAndTheNextOpeningStartsAfresh)
{
    Tcetnosti_hercu worker(gatedCount());
    int deliveries = 0;
    FrequencyTable last;
    QObject::connect(&worker, &Tcetnosti_hercu::actorTable, [&](const FrequencyTable& t) {
        ++deliveries;
        last = t;
    });
    worker.windowOpened({u"A (1)"_s});
    ASSERT_TRUE(m_started.tryAcquire(1, 10000));
    // Closing during the count marks its result to be dropped.
    worker.windowClosed();
    m_gate.release();
    ASSERT_TRUE(waitFor([&] { return !worker.isRunning(); }));
    QCoreApplication::processEvents();
    // The finished count reached nobody, and the cancel request has been cleared.
    EXPECT_EQ(deliveries, 0);
    EXPECT_EQ(worker.request(), Tcetnosti_hercu::None);

    // Released ahead of time, so the next gated count passes without waiting.
    m_gate.release();
    worker.windowOpened({u"D (4)"_s});
    ASSERT_TRUE(waitFor([&] { return deliveries == 1; }));
    // The new opening counts only its own rows.
    EXPECT_EQ(last, (FrequencyTable{{u"D"_s, 1}}));
}

} // namespace
