/*
 * Drives the csfd subcommands of the command-line program against a local fake HTTP server, whose
 * base address is passed through VIDORKA_CSFD_BASE; a temporary data folder is passed through
 * --data-dir. The fixture writes an input list whose URLs point at that server, serves crafted
 * film pages or anti-bot pages per film, and reads back the list each run writes. The tests check
 * the JSON summary printed on stdout, how a failed page leaves its row untouched, that anti-bot
 * pages stop a run with exit code 2, that the site's checks are answered and counted, and that
 * usage errors write nothing.
 */
#include "CliRunner.h"
#include "CraftedPages.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "support/FakeCheckSite.h"
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::CliRun;
using vidorka::test::FakeHttpServer;

namespace {

class CliLoading : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    FakeHttpServer server;
    QString in = tmp.filePath(u"in.xls"_s);
    QString out = tmp.filePath(u"out.xls"_s);

    // Every run gets csfd in front of the caller's arguments, the temporary data folder after
    // them, and the server's base in the environment.
    CliRun cli(const QStringList& arguments)
    {
        return test::cli(QStringList{u"csfd"_s} + arguments + QStringList{u"--data-dir"_s, tmp.path()},
                         {{u"VIDORKA_CSFD_BASE"_s, server.base()}});
    }

    // Serves a crafted film page at /film/<id> with the given heading and genres, so a test can
    // check that those values reach the written row.
    void serveFilm(int id, const QString& heading, const QString& genres)
    {
        test::CraftedFilm film;
        film.heading = heading;
        film.genres = genres;
        server.page(u"/film/%1"_s.arg(id), test::craftedFilmPage(film).toUtf8());
    }

    // Writes count films numbered from 1, each pointing at /film/<id> on the server, with Poster
    // set to old.jpg and Serial set to 1. A test can then tell which cells a run overwrote.
    void writeList(int count)
    {
        std::vector<FilmRecord> films;
        for (int id = 1; id <= count; ++id) {
            FilmRecord film;
            film[Col::Title] = u"Film %1"_s.arg(id);
            film[Col::Url] = server.base() + u"/film/%1"_s.arg(id);
            film[Col::Poster] = u"old.jpg"_s;
            film[Col::Serial] = u"1"_s;
            films.push_back(film);
        }
        ASSERT_TRUE(writeListFile(in, films));
    }

    // Returns an empty vector when the output cannot be read, so a missing file shows up as a size
    // mismatch instead of a crash.
    std::vector<FilmRecord> written()
    {
        const std::optional<LoadedList> list = readListFile(out);
        return list ? list->films : std::vector<FilmRecord>{};
    }
};

TEST_F(CliLoading, UpdateReportsAFailedPageAndKeepsItsRow)
{
    writeList(3);
    serveFilm(1, u"Jedna"_s, u"Drama"_s);
    server.page(u"/film/2"_s, test::craftedAntiBotPage().toUtf8());
    serveFilm(3, u"Tři"_s, u"Komedie"_s);

    const CliRun all = cli({u"update"_s, in, out, u"--offline"_s});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Row 2's anti-bot page fails only that row. processed still counts all three rows, and failed
    // lists the row number, 2.
    EXPECT_EQ(all.json(),
              QJsonObject({{u"processed"_s, 3}, {u"failed"_s, QJsonArray{2}}, {u"checksAnswered"_s, 0}}));
    std::vector<FilmRecord> films = written();
    ASSERT_EQ(films.size(), 3u);
    // A loaded row gets the page's genres and has its Serial reset from 1 to 0.
    EXPECT_EQ(films[0][Col::Genres], u"Drama");
    EXPECT_EQ(films[0][Col::Serial], u"0");
    // The failed row keeps its empty genres, its Serial and its old poster.
    EXPECT_EQ(films[1][Col::Genres], QString());
    EXPECT_EQ(films[1][Col::Serial], u"1");
    EXPECT_EQ(films[1][Col::Poster], u"old.jpg");
    // The failing page was requested six times before its row was given up.
    EXPECT_EQ(server.hits(u"/film/2"_s), 6);

    server.clearRequests();
    // Only rows 3 and 1 are loaded, so row 2's page gets no request and nothing fails.
    const CliRun marked = cli({u"update"_s, in, out, u"--rows"_s, u"3,1"_s, u"--offline"_s});
    ASSERT_EQ(marked.exitCode, 0) << marked.err.toStdString();
    EXPECT_EQ(marked.json(),
              QJsonObject({{u"processed"_s, 2}, {u"failed"_s, QJsonArray{}}, {u"checksAnswered"_s, 0}}));
    EXPECT_EQ(server.hits(u"/film/2"_s), 0);
    films = written();
    // The output still holds all three rows, not just the two that were loaded.
    ASSERT_EQ(films.size(), 3u);
    EXPECT_EQ(films[2][Col::Genres], u"Komedie");
}

TEST_F(CliLoading, AddAddressesCountsQueuedAddedAndListed)
{
    writeList(1);
    serveFilm(5, u"Pět"_s, u"Drama"_s);
    // The text holds four addresses on different hosts and schemes: two name film 5, one names
    // film 1, which is already in the list, and one names film 6.
    const QString text = u"https://www.csfd.cz/film/5-pet/ %1/film/5/ a https://csfd.cz/film/1-film/ "
                         u"a http://csfd.cz/film/6"_s.arg(server.base());
    const CliRun run = cli({u"add-addresses"_s, in, out, u"--text"_s, text, u"--offline"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Film 6 has no page there: its download is given up.
    EXPECT_EQ(
        run.json(),
        QJsonObject({{u"queued"_s, 4}, {u"added"_s, 1}, {u"alreadyListed"_s, 1}, {u"checksAnswered"_s, 0}}));
    const std::vector<FilmRecord> films = written();
    ASSERT_EQ(films.size(), 2u);
    // The new row takes the page heading as its title and the server address as its Url.
    EXPECT_EQ(films[1][Col::Title], u"Pět");
    EXPECT_EQ(films[1][Col::Url], server.base() + u"/film/5"_s);
    // A newly added film starts unwatched.
    EXPECT_EQ(films[1][Col::Watched], u"0");
    // Film 5 is named twice but is fetched only once.
    EXPECT_EQ(server.hits(u"/film/5"_s), 1);
}

TEST_F(CliLoading, ThreeAntiBotPagesStopTheRunWithExitCode2)
{
    writeList(4);
    // Every one of the four films answers with the anti-bot page.
    for (int id = 1; id <= 4; ++id)
        server.page(u"/film/%1"_s.arg(id), test::craftedAntiBotPage().toUtf8());
    const CliRun run = cli({u"update"_s, in, out, u"--offline"_s});
    EXPECT_EQ(run.exitCode, 2);
    // The third anti-bot page stops the run. Rows 1 to 3 are listed as failed, row 4 is never
    // requested, and the summary is still printed even though the exit code is 2.
    EXPECT_EQ(
        run.json(),
        QJsonObject({{u"processed"_s, 2}, {u"failed"_s, QJsonArray{1, 2, 3}}, {u"checksAnswered"_s, 0}}));
    // stderr holds exactly one line, the message about the anti-bot protection.
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"ochranu proti robotům"_s)) << run.err.toStdString();
    EXPECT_EQ(server.hits(u"/film/4"_s), 0);
}

TEST_F(CliLoading, RunsAnswerTheSiteChecksAndCountThem)
{
    using Mode = test::FakeCheckSite::Mode;
    test::FakeCheckSite check(server);
    check.setDifficulty(2);
    writeList(3);
    for (int id = 1; id <= 3; ++id)
        serveFilm(id, u"Film %1"_s.arg(id), u"Drama"_s);
    // Three planned check modes across three films are expected to end with no failures and two
    // answered checks.
    check.plan({Mode::Fast, Mode::Page, Mode::Preact});
    const CliRun run = cli({u"update"_s, in, out, u"--offline"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.json(),
              QJsonObject({{u"processed"_s, 3}, {u"failed"_s, QJsonArray{}}, {u"checksAnswered"_s, 2}}));

    // The pass kept in the data folder is sent by the next run; a pass the site does not accept
    // stops that run with its message.
    server.clearRequests();
    // The next run gets a site that rejects the stored pass.
    check.plan({Mode::Refuse});
    const CliRun refused = cli({u"update"_s, in, out, u"--offline"_s});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(server.requests().value(0).cookie.contains("fake-check-auth-x7="))
        << server.requests().value(0).cookie.toStdString();
    EXPECT_TRUE(QString::fromUtf8(refused.err).contains(u"nepřijalo ověření"_s)) << refused.err.toStdString();
    // Even the refused run prints its summary, counting one answered check.
    EXPECT_EQ(refused.json()[u"checksAnswered"_s].toInt(), 1);
}

TEST_F(CliLoading, UsageErrors)
{
    writeList(2);
    // The misuses are add-addresses without --text, a --rows number past the two written rows,
    // update without an output path, and --text given to update.
    const QList<QStringList> cases = {
        {u"add-addresses"_s, in, out},
        {u"update"_s, in, out, u"--rows"_s, u"3"_s},
        {u"update"_s, in},
        {u"update"_s, in, out, u"--text"_s, u"x"_s},
    };
    for (const QStringList& c : cases) {
        const CliRun run = cli(c);
        EXPECT_EQ(run.exitCode, 2) << c.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // None of the refused runs may create the output list.
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
