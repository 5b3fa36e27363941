#include "csfd/Search.h"

#include "CraftedPages.h"
#include "RealPages.h"
#include "csfd/HttpConnection.h"
#include "csfd/Retry.h"
#include "support/FakeHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using namespace Qt::StringLiterals;
using vidorka::test::FakeHttpServer;
using vidorka::test::realPage;

namespace {

const QString Base = QStringLiteral("https://csfd.example");

using Result = vidorka::test::CraftedResult;
using vidorka::test::craftedSearchPage;

QString resultsPage(const QList<Result>& results)
{
    return craftedSearchPage(results);
}

QList<Result> numbered(int n)
{
    QList<Result> results;
    for (int i = 1; i <= n; ++i)
        results.append({QStringLiteral("%1-film-%1").arg(i), QStringLiteral("Film %1").arg(i), QString(),
                        QString::number(2000 + i)});
    return results;
}

AddRow rowWithQuery(const QString& cleaned)
{
    AddRow row;
    row.query = cleaned;
    return row;
}

TEST(SearchQuery, BuildsTheAddress)
{
    struct Case
    {
        const char16_t* cleaned;
        const char* query;
    };
    // clang-format off
    const Case cases[] = {
        {u"Čtvrtý díl",            "Ctvrty+dil"},
        {u"Tom & Jerry",           "Tom+%26+Jerry"},
        {u"Spider-Man_2.část",     "Spider+Man+2+cast"},
        {u"Ålesund",               "%C3%85lesund"},     // outside the folding table: UTF-8 encoded
        {u"100% vlk?#x=1/2",       "100%25+vlk%3F%23x%3D1%2F2"},
        {u"Romeo + Julie",         "Romeo+++Julie"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const SearchQuery q = buildSearchQuery(QString::fromUtf16(c.cleaned), Base);
        EXPECT_EQ(q.query, QString::fromLatin1(c.query));
        EXPECT_EQ(q.address, Base + QStringLiteral("/hledat/?q=") + QString::fromLatin1(c.query));
    }
}

TEST(SearchPage, TwoResultsFillTwoSlotsAndClearTheRest)
{
    AddRow row = rowWithQuery(QStringLiteral("Pelisky"));
    for (SearchResult& slot : row.results)
        slot = {u"old"_s, u"old"_s, u"old"_s, u"old"_s};
    row.rest = QStringLiteral("old rest");
    const QString page =
        resultsPage({{QStringLiteral("1-pelisky"), QStringLiteral("Pelíšky &amp; spol."),
                      QStringLiteral("Cosy Dens"), QStringLiteral("1999")},
                     {QStringLiteral("2-b"), QStringLiteral("Ocean&#039;s"), QString(), QString()}});
    ASSERT_TRUE(parseSearchPage(page, row, Base));
    EXPECT_EQ(row.results[0],
              (SearchResult{u"Pelíšky & spol."_s, u"Cosy Dens"_s, u"1999"_s, Base + u"/film/1-pelisky/"_s}));
    // no info span left on the page
    EXPECT_EQ(row.results[1], (SearchResult{u"Ocean's"_s, {}, {}, Base + u"/film/2-b/"_s}));
    EXPECT_EQ(row.results[2], SearchResult{});
    EXPECT_EQ(row.results[3], SearchResult{});
    EXPECT_TRUE(row.rest.isEmpty());
    EXPECT_EQ(row.chosen, 0);
}

TEST(SearchPage, ResultWithoutInfoTakesTheNextInfo)
{
    AddRow row = rowWithQuery(QStringLiteral("x"));
    ASSERT_TRUE(parseSearchPage(
        resultsPage({{QStringLiteral("1-a"), QStringLiteral("A"), QString(), QString()},
                     {QStringLiteral("2-b"), QStringLiteral("B"), QString(), QStringLiteral("1984")}}),
        row, Base));
    EXPECT_EQ(row.results[0].info, u"1984");
    EXPECT_EQ(row.results[1].info, u"1984");
}

TEST(SearchPage, PreselectsTheLastSlotWhoseYearIsInTheTitle)
{
    AddRow row = rowWithQuery(QStringLiteral("Film 2010"));
    QList<Result> results = numbered(3);
    results[0].info = QStringLiteral("2009");
    results[1].info = QStringLiteral("2010");
    results[2].info = QStringLiteral("1990");
    ASSERT_TRUE(parseSearchPage(resultsPage(results), row, Base));
    EXPECT_EQ(row.chosen, 1);
}

TEST(SearchPage, OtherPagesLeaveTheRowUnchanged)
{
    AddRow row = rowWithQuery(QStringLiteral("x"));
    row.results[0].title = QStringLiteral("kept");
    const AddRow before = row;
    EXPECT_FALSE(parseSearchPage(u"<html>Ujišťujeme se, že nejste robot!</html>", row, Base));
    EXPECT_FALSE(parseSearchPage(vidorka::test::craftedFilmPage({}), row, Base));
    // The real film page too, where it is at hand.
    if (const QString film = realPage("film-535121-na-spatne-strane-2026-03.html"); !film.isEmpty()) {
        EXPECT_FALSE(parseSearchPage(film, row, Base));
    }
    EXPECT_EQ(row, before);
}

TEST(SearchPage, MoreResultsAreKeptForDalsiVysledky)
{
    AddRow row = rowWithQuery(QStringLiteral("Film"));
    ASSERT_TRUE(parseSearchPage(resultsPage(numbered(9)), row, Base));
    EXPECT_EQ(row.results[0].title, u"Film 1");
    EXPECT_EQ(row.results[3].title, u"Film 4");
    ASSERT_FALSE(row.rest.isEmpty());

    row.chosen = 3;
    EXPECT_TRUE(Dalsi_vysledky(row, Base));
    EXPECT_EQ(row.results[0], (SearchResult{u"Film 5"_s, {}, u"2005"_s, Base + u"/film/5-film-5/"_s}));
    EXPECT_EQ(row.results[3].title, u"Film 8");
    EXPECT_EQ(row.chosen, 0);

    EXPECT_FALSE(Dalsi_vysledky(row, Base));
    EXPECT_EQ(row.results[0].title, u"Film 9");
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_EQ(row.results[k], SearchResult{}) << k;
    EXPECT_TRUE(row.rest.isEmpty());
}

TEST(SearchPage, RealPages)
{
    struct Expected
    {
        const char16_t* title;
        const char16_t* info;
        const char16_t* path;
    };
    struct Case
    {
        const char* file;
        Expected expected[4];
        bool more;
    };
    // clang-format off
    const Case cases[] = {
        {"search-matrix-2026-03.html", {
            {u"Matrix", u"1999", u"9499-matrix/prehled/"},
            {u"Matrix Revolutions", u"2003", u"9498-matrix-revolutions/prehled/"},
            {u"Matrix Reloaded", u"2003", u"9497-matrix-reloaded/prehled/"},
            {u"Matrix", u"2019", u"799868-matrix/prehled/"}}, true},
        {"search-pokus-2021-11.html", {
            {u"Pokus o vraždu", u"1973", u"8317-pokus-o-vrazdu/"},
            {u"Pokus o duchovní nápravu opraváře televizí Josefa Lávičky v devíti obrazech", u"2008",
             u"257284-pokus-o-duchovni-napravu-opravare-televizi-josefa-lavicky-v-deviti-obrazech/"},
            {u"Pokus", u"2006", u"228863-pokus/"},
            {u"Pokus o lietanie", u"1987", u"295680-pokus-o-lietanie/"}}, true},
    };
    // clang-format on
    QStringList absent;
    for (const Case& c : cases) {
        const QString page = realPage(c.file);
        if (page.isEmpty()) {
            absent.append(QString::fromUtf8(c.file));
            continue;
        }
        AddRow row = rowWithQuery(QStringLiteral("Matrix 2019"));
        ASSERT_TRUE(parseSearchPage(page, row, Base)) << c.file;
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(row.results[k],
                      (SearchResult{QString::fromUtf16(c.expected[k].title),
                                    {},
                                    QString::fromUtf16(c.expected[k].info),
                                    Base + u"/film/"_s + QString::fromUtf16(c.expected[k].path)}))
                << c.file << k;
        }
        EXPECT_EQ(!row.rest.isEmpty(), c.more);

        // As received: the bytes are read without decoding the page's head, to the same result.
        AddRow fromBytes = rowWithQuery(QStringLiteral("Matrix 2019"));
        ASSERT_TRUE(parseSearchPage(QByteArrayView(page.toUtf8()), fromBytes, Base)) << c.file;
        EXPECT_EQ(fromBytes.results, row.results) << c.file;
        EXPECT_EQ(fromBytes.rest, row.rest) << c.file;
        EXPECT_EQ(fromBytes.chosen, row.chosen) << c.file;
    }

    if (!absent.isEmpty())
        GTEST_SKIP() << "real pages absent: " << absent.join(u' ').toStdString();

    // The fifth and later results of the 2026 page, among them one shown with another name.
    AddRow row = rowWithQuery(QStringLiteral("Matrix"));
    ASSERT_TRUE(parseSearchPage(realPage("search-matrix-2026-03.html"), row, Base));
    EXPECT_EQ(row.chosen, 0);
    bool sawOtherName = false;
    while (Dalsi_vysledky(row, Base)) {
        for (const SearchResult& slot : row.results)
            sawOtherName = sawOtherName || slot.title == u"Situace: Ohrožení";
    }
    for (const SearchResult& slot : row.results)
        sawOtherName = sawOtherName || slot.title == u"Situace: Ohrožení";
    EXPECT_TRUE(sawOtherName);
}

TEST(SearchPage, OtherNameOfARealResult)
{
    const QString page = realPage("search-matrix-2026-03.html");
    if (page.isEmpty())
        GTEST_SKIP() << "real page absent: search-matrix-2026-03.html";
    const qsizetype at = page.indexOf(QStringLiteral("/film/135819-situace-ohrozeni/prehled/"));
    ASSERT_GT(at, 0);
    AddRow row = rowWithQuery(QStringLiteral("Matrix"));
    // The result as the only one on a page.
    const QString single = resultsPage({}).left(9200) + page.mid(at - 120, 3000);
    ASSERT_TRUE(parseSearchPage(single, row, Base));
    EXPECT_EQ(row.results[0].title, u"Situace: Ohrožení");
    EXPECT_EQ(row.results[0].otherName, u"Matrix: Možná hrozba");
    EXPECT_EQ(row.results[0].info, u"2003");
}

TEST(BatchSearch, EqualTitlesCostOneRequest)
{
    FakeHttpServer server;
    server.page(QStringLiteral("/hledat/"), resultsPage(numbered(2)).toUtf8());
    ConnectionHandle conn = std::make_unique<HttpConnection>(HttpConnection::Kind::Csfd, server.base());
    vidorka::test::ScriptedPrompter prompter;
    RetryEnvironment env{prompter, nullptr, {}, nullptr};

    std::vector<AddRow> table(4);
    const QString titles[] = {QStringLiteral("Kolja"), QStringLiteral("Kolja"), QStringLiteral("Kolja"),
                              QStringLiteral("Obecná škola")};
    for (int r = 0; r < 4; ++r) {
        table[std::size_t(r)].title = titles[r];
        table[std::size_t(r)].waiting = true;
        table[std::size_t(r)].marked = true;
    }
    int waiting = 4;
    QList<int> resolved;
    int last = -1;
    for (;;) {
        if (last >= 0)
            waiting -= copyEqualTitles(table, last, [&](int r) { resolved.append(r); });
        int next = -1;
        for (int r = last + 1; r < int(table.size()) && next < 0; ++r)
            if (table[std::size_t(r)].waiting)
                next = r;
        if (next < 0)
            break;
        AddRow& row = table[std::size_t(next)];
        ASSERT_TRUE(searchRow(row, row.title, {}, conn, env, server.base()));
        row.waiting = false;
        --waiting;
        last = next;
    }
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(server.hits(QStringLiteral("/hledat/")), 2);
    EXPECT_EQ(resolved, (QList<int>{1, 2}));
    EXPECT_EQ(table[2].results, table[0].results);
    EXPECT_EQ(table[2].results[0].title, u"Film 1");
    EXPECT_FALSE(table[2].waiting);
    EXPECT_FALSE(table[2].marked);
    EXPECT_EQ(table[3].query, u"Obecná škola");
    EXPECT_EQ(server.requests().last().target, u"/hledat/?q=Obecna+skola");
}

TEST(BatchSearch, CleansTheTitleAndKeepsTheRowWhenGivenUp)
{
    FakeHttpServer server;
    FakeHttpServer::Route down;
    down.status = 503;
    server.route(QStringLiteral("/hledat/"), down);
    ConnectionHandle conn = std::make_unique<HttpConnection>(HttpConnection::Kind::Csfd, server.base());
    vidorka::test::ScriptedPrompter prompter({Answer::Ignore});
    RetryEnvironment env{prompter, nullptr, {}, nullptr};
    AddRow row;
    row.results[0].title = QStringLiteral("kept");
    const auto clean = [](const QString& t) {
        return QString(t).remove(QStringLiteral("1080p")).trimmed();
    };
    EXPECT_FALSE(searchRow(row, QStringLiteral("Kolja 1080p"), clean, conn, env, server.base()));
    EXPECT_EQ(row.query, u"Kolja");
    EXPECT_EQ(row.results[0].title, u"kept");
    EXPECT_EQ(server.requests().value(0).target, u"/hledat/?q=Kolja");
    EXPECT_EQ(prompter.questions().size(), 1);
}

} // namespace
