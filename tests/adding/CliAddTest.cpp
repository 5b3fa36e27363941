/*
 * Runs the add command end to end against a temporary folder of video files, a starting list and a
 * fake HTTP server that stands in for the film site. SetUp serves a search page with two results
 * but only the first result's film page, writes three files, and records one of them in the list.
 * The add helper gives every run the same paths and points the program at the server through the
 * environment. Each test reads the printed JSON report, then the output list.
 */
#include "CraftedPages.h"
#include "cli/CliRunner.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "support/FakeHttpServer.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::cli;
using test::CliRun;

namespace {

class CliAdd : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    test::FakeHttpServer server;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Results keep this order, so result index 0 leads to /film/1 and index 1 to /film/2; the
        // chosen indexes checked below refer to these positions.
        server.page(u"/hledat/"_s,
                    test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s},
                                             {u"2-vetrelec"_s, u"Vetřelec"_s, u"Alien"_s, u"1979"_s}})
                        .toUtf8());
        server.page(u"/film/1"_s, test::craftedFilmPage(test::CraftedFilm()).toUtf8());
        // "/film/2" answers 404: its download is given up.
        test::writeFile(at(u"Filmy/Alien.1979.mkv"_s), "12345");
        test::writeFile(at(u"Filmy/Pelisky.avi"_s), "123");
        // Terminator.avi is already listed with its size, so the command reports it as skipped
        // under this title instead of searching for it.
        FilmRecord listed;
        listed[Col::Title] = u"Terminátor"_s;
        listed[Col::Files] = at(u"Filmy/Terminator.avi (2)|"_s);
        test::writeFile(at(u"Filmy/Terminator.avi"_s), "12");
        ASSERT_TRUE(writeListFile(at(u"in.xls"_s), {listed}));
    }

    QString at(const QString& relative) const { return dir.path() + u'/' + relative; }

    CliRun add(const QStringList& more)
    {
        return cli(QStringList{u"add"_s, at(u"Filmy"_s), u"--list"_s, at(u"in.xls"_s), u"--out"_s,
                               at(u"out.xls"_s), u"--offline"_s, u"--no-wait"_s, u"--data-dir"_s,
                               at(u"data"_s)} +
                       more,
                   {{u"VIDORKA_CSFD_BASE"_s, server.base()}});
    }
};

TEST_F(CliAdd, SearchesChoosesAndAddsWhatItCan)
{
    const CliRun run = add({});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    // QJsonObject keeps its keys sorted, so this also proves that no other key appears in the
    // report.
    EXPECT_EQ(json.keys(), (QStringList{u"added"_s, u"failed"_s, u"rows"_s, u"skipped"_s}));
    const QJsonArray rows = json[u"rows"_s].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject alien = rows[0].toObject();
    EXPECT_EQ(alien[u"title"_s].toString(), u"Alien.1979"_s);
    EXPECT_EQ(alien[u"shown"_s].toString(), u"Alien (1979)"_s);
    // Alien matches the second result, whose film page answers 404, so only Pelíšky is added and
    // one row is reported as failed.
    EXPECT_EQ(alien[u"chosen"_s].toInt(), 1);
    EXPECT_EQ(alien[u"shoda"_s].toDouble(), 1.0);
    EXPECT_EQ(alien[u"colour"_s].toString(), u"#00ff00"_s);
    EXPECT_EQ(rows[1].toObject()[u"shown"_s].toString(), u"Pelíšky (1999)"_s);
    const QJsonArray skipped = json[u"skipped"_s].toArray();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].toObject()[u"film"_s].toString(), u"Terminátor"_s);
    EXPECT_EQ(json[u"added"_s].toInt(), 1);
    EXPECT_EQ(json[u"failed"_s].toArray(), QJsonArray{1});

    const std::optional<LoadedList> out = readListFile(at(u"out.xls"_s));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->films.size(), 2u);
    // The new row follows the listed Terminátor, takes its address from the server base and
    // records Pelisky.avi with its 3-byte size.
    EXPECT_EQ(out->films[1][Col::Url], server.base() + u"/film/1"_s);
    EXPECT_EQ(out->films[1][Col::Files], at(u"Filmy/Pelisky.avi (3)|"_s));
}

TEST_F(CliAdd, AChosenResultReplacesThePreselectedOne)
{
    // Both rows then name the same film: the second file joins the first's row.
    const CliRun run = add({u"--choose"_s, u"1:0"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    // "1:0" sets the first reported row to result 0; both rows then use /film/1, so nothing fails
    // and one film is added.
    EXPECT_EQ(json[u"rows"_s].toArray()[0].toObject()[u"chosen"_s].toInt(), 0);
    EXPECT_EQ(json[u"added"_s].toInt(), 1);
    EXPECT_TRUE(json[u"failed"_s].toArray().isEmpty());
    const std::optional<LoadedList> out = readListFile(at(u"out.xls"_s));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->films.size(), 2u);
    EXPECT_EQ(out->films[1][Col::Files].count(u'|'), 2);

    // A result index past the two results and a value without the row:index form both end with
    // exit code 2.
    EXPECT_EQ(add({u"--choose"_s, u"1:3"_s}).exitCode, 2);
    EXPECT_EQ(add({u"--choose"_s, u"x"_s}).exitCode, 2);
}

} // namespace
