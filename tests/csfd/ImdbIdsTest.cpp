/*
 * Tests ImdbIds, which looks up IMDb ids for ČSFD ids through a Wikidata SPARQL endpoint and keeps
 * its answers in a JSON file in a data folder. FakeSparql intercepts /sparql requests on a
 * FakeHttpServer, records them, and answers VALUES queries from a map of ČSFD ids to Wikidata
 * items. It can also answer with 429 throttling or with 500 errors. The tests check how answers
 * are classified, how they are cached and when the cache expires, how requests are batched, and
 * how failures are handled. A final test runs FilmLoader, which uses the looked-up id to fetch an
 * IMDb rating when the film page has no IMDb link.
 */
#include "csfd/ImdbIds.h"

#include "CraftedPages.h"
#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "core/FilmList.h"
#include "csfd/FilmLoader.h"
#include "csfd/Retry.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <mutex>

using namespace vidorka;
using namespace vidorka::csfd;
using vidorka::test::FakeHttpServer;
using Kind = ImdbIdAnswer::Kind;

namespace {

// Wikidata's query service for the VALUES queries: each ČSFD id has its items and IMDb ids.
class FakeSparql
{
public:
    // One Wikidata item bound to a ČSFD id. A film with two entries yields two result rows.
    struct Item
    {
        QString item, imdb; // imdb empty: the item has none
    };
    // Keyed by ČSFD id as a decimal string. Ids not in the map get no rows.
    std::map<QString, std::vector<Item>> films;
    int throttleFirst = 0; // the first answers are 429 with Retry-After: 1
    bool broken = false;   // answers 500

    // Handles only /sparql and returns false for other paths, so the server goes on to its own
    // routes.
    explicit FakeSparql(FakeHttpServer& server)
    {
        server.intercept([this](const FakeHttpServer::Request& r, FakeHttpServer::Reply& reply) {
            if (r.path != u"/sparql")
                return false;
            // The callback and seen() share m_seen, so both take m_mutex.
            std::lock_guard lock(m_mutex);
            m_seen.push_back(r);
            // Each of the first throttleFirst requests is recorded but answered with 429 and
            // Retry-After: 1. The counter then runs down to zero.
            if (throttleFirst > 0) {
                --throttleFirst;
                reply.status = 429;
                reply.headers.emplace_back("Retry-After", "1");
                return true;
            }
            if (broken) {
                reply.status = 500;
                return true;
            }
            // The ČSFD ids are read from the quoted numbers inside the query's VALUES ?csfd { ...
            // } clause.
            const QUrlQuery query(QUrl(r.target).query());
            const QString sparql = query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
            static const QRegularExpression values(QStringLiteral("VALUES \\?csfd \\{([^}]*)\\}"));
            static const QRegularExpression id(QStringLiteral("\"(\\d+)\""));
            QJsonArray bindings;
            const QString asked = values.match(sparql).captured(1);
            for (auto it = id.globalMatch(asked); it.hasNext();) {
                const QString film = it.next().captured(1);
                // operator[] returns an empty list for an unknown id, so such an id produces no
                // bindings.
                for (const Item& item : films[film]) {
                    QJsonObject b{
                        {QStringLiteral("csfd"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("literal")},
                                     {QStringLiteral("value"), film}}},
                        {QStringLiteral("item"), QJsonObject{{QStringLiteral("type"), QStringLiteral("uri")},
                                                             {QStringLiteral("value"), item.item}}}};
                    // An item without an IMDb id gets no imdb binding at all, as an unbound SPARQL
                    // variable would.
                    if (!item.imdb.isEmpty())
                        b.insert(QStringLiteral("imdb"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("literal")},
                                             {QStringLiteral("value"), item.imdb}});
                    bindings.append(b);
                }
            }
            // The reply follows the SPARQL JSON results layout: head.vars lists the variables and
            // results.bindings holds one object per row.
            const QJsonObject answer{
                {QStringLiteral("head"),
                 QJsonObject{
                     {QStringLiteral("vars"),
                      QJsonArray{QStringLiteral("csfd"), QStringLiteral("item"), QStringLiteral("imdb")}}}},
                {QStringLiteral("results"), QJsonObject{{QStringLiteral("bindings"), bindings}}}};
            reply.body = QJsonDocument(answer).toJson();
            reply.contentType = "application/sparql-results+json";
            return true;
        });
    }

    // Returns a copy taken under the lock, so callers can read it while requests keep arriving.
    std::vector<FakeHttpServer::Request> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    // The ČSFD ids of one request.
    static int idsIn(const FakeHttpServer::Request& r)
    {
        const QString sparql =
            QUrlQuery(QUrl(r.target).query()).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
        // Each id appears quoted once in the VALUES clause, so half the number of quote marks is
        // the id count. For example, "1" "2" has four quotes, which means 2 ids.
        return int(sparql.count(u'"')) / 2;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<FakeHttpServer::Request> m_seen;
};

// Prefix of Wikidata entity URIs. Item values are built by appending a number to it.
const QString Q = QStringLiteral("http://www.wikidata.org/entity/Q");

TEST(ImdbIds, OneItemWithOneIdOrNothing)
{
    FakeHttpServer server;
    FakeSparql sparql(server);
    // Cases: 2294 has one item with one tt id. 7 has two items. 8 has one item with two ids. 9 has
    // an item with no id. 10 has an id that does not start with "tt". 1 is not in the map at all.
    sparql.films[QStringLiteral("2294")] = {{Q + QStringLiteral("172241"), QStringLiteral("tt0111161")}};
    sparql.films[QStringLiteral("7")] = {{Q + QStringLiteral("1"), QStringLiteral("tt1")},
                                         {Q + QStringLiteral("2"), QStringLiteral("tt2")}};
    sparql.films[QStringLiteral("8")] = {{Q + QStringLiteral("3"), QStringLiteral("tt3")},
                                         {Q + QStringLiteral("3"), QStringLiteral("tt4")}};
    sparql.films[QStringLiteral("9")] = {{Q + QStringLiteral("4"), QString()}};
    sparql.films[QStringLiteral("10")] = {{Q + QStringLiteral("5"), QStringLiteral("nm0000001")}};
    QTemporaryDir data;
    // The arguments are the SPARQL base, the contact URL for the User-Agent, the folder that keeps
    // answers, and no abort flag.
    ImdbIds ids(server.base(), QStringLiteral("https://www.vidorka.com"), data.path(), nullptr);

    struct Case
    {
        const char* id;
        Kind kind;
        const char* imdb;
    };
    const Case cases[] = {
        {"2294", Kind::Found, "tt0111161"}, {"1", Kind::None, ""}, {"7", Kind::Ambiguous, ""},
        {"8", Kind::Ambiguous, ""},         {"9", Kind::None, ""}, {"10", Kind::None, ""},
    };
    QStringList asked;
    for (const Case& c : cases)
        asked << QLatin1String(c.id);
    // "x1" is not numeric, so it gets no entry: the map holds only the six cases.
    const std::map<QString, ImdbIdAnswer> answers = ids.lookUp(asked + QStringList{QStringLiteral("x1")});
    // Found needs exactly one item with exactly one tt id. Two items, two ids or two tt ids on one
    // item give Ambiguous. No item, no id, or a non-tt id gives None.
    EXPECT_EQ(answers.size(), std::size(cases));
    for (const Case& c : cases) {
        const ImdbIdAnswer& a = answers.at(QLatin1String(c.id));
        EXPECT_EQ(a.kind, c.kind) << c.id;
        EXPECT_EQ(a.imdbId, QLatin1String(c.imdb)) << c.id;
    }
    // One request, with our own User-Agent and the answer type asked for.
    ASSERT_EQ(sparql.seen().size(), 1u);
    const FakeHttpServer::Request r = sparql.seen().front();
    // The User-Agent starts with "Vidorka/" and ends with the contact URL in parentheses.
    EXPECT_TRUE(r.userAgent.startsWith("Vidorka/")) << r.userAgent.toStdString();
    EXPECT_TRUE(r.userAgent.endsWith(" (https://www.vidorka.com)")) << r.userAgent.toStdString();
    EXPECT_EQ(r.accept, "application/sparql-results+json");
    EXPECT_EQ(QUrlQuery(QUrl(r.target).query()).queryItemValue(QStringLiteral("format")), u"json");

    // Every answer, "none" too, is kept: a new source on the same folder asks nothing.
    ImdbIds again(server.base(), QString(), data.path(), nullptr);
    EXPECT_EQ(again.lookUp(QStringLiteral("1")).kind, Kind::None);
    EXPECT_EQ(again.lookUp(QStringLiteral("2294")).imdbId, u"tt0111161");
    EXPECT_EQ(again.lookUp(QStringLiteral("7")).kind, Kind::Ambiguous);
    EXPECT_EQ(sparql.seen().size(), 1u);
}

TEST(ImdbIds, KeptAnswersExpireAfterThirtyDays)
{
    FakeHttpServer server;
    FakeSparql sparql(server);
    sparql.films[QStringLiteral("5")] = {{Q + QStringLiteral("5"), QStringLiteral("tt5")}};
    QTemporaryDir data;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QFile kept(QDir(data.path()).filePath(QStringLiteral("imdb z wikidat.json")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    // Each kept answer stores its time in epoch seconds under "at", and "imdb" is null for none.
    // Id 5 is 31 days old, so it has expired; id 6 is 29 days old, so it is still valid.
    kept.write(QStringLiteral("{\"5\":{\"at\":%1,\"imdb\":null},\"6\":{\"at\":%2,\"imdb\":\"tt6\"}}")
                   .arg(now - 31 * 24 * 3600)
                   .arg(now - 29 * 24 * 3600)
                   .toUtf8());
    kept.close();
    ImdbIds ids(server.base(), QString(), data.path(), nullptr);
    // 6 comes from the file without a request. 5 has expired, so it is asked again and the fresh
    // tt5 replaces the stored null.
    EXPECT_EQ(ids.lookUp(QStringLiteral("6")).imdbId, u"tt6");
    EXPECT_TRUE(sparql.seen().empty());
    EXPECT_EQ(ids.lookUp(QStringLiteral("5")).imdbId, u"tt5");
    EXPECT_EQ(sparql.seen().size(), 1u);
}

TEST(ImdbIds, ManyIdsGoInBatchesAndThrottlingIsHonoured)
{
    FakeHttpServer server;
    FakeSparql sparql(server);
    // Only the first request is throttled. Its Retry-After: 1 must be waited out, hence the at
    // least 900 ms below.
    sparql.throttleFirst = 1;
    QStringList many;
    for (int id = 1; id <= 450; ++id)
        many << QString::number(id);
    ImdbIds ids(server.base(), QString(), QString(), nullptr);
    QElapsedTimer timer;
    timer.start();
    const std::map<QString, ImdbIdAnswer> answers = ids.lookUp(many);
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_EQ(answers.size(), 450u);
    EXPECT_EQ(answers.at(QStringLiteral("450")).kind, Kind::None);
    const std::vector<FakeHttpServer::Request> seen = sparql.seen();
    // 450 ids go out in batches of at most 200: 200, 200, 50. The throttled first batch is sent
    // again, which makes four requests.
    ASSERT_EQ(seen.size(), 4u); // the throttled one, then 200, 200 and 50
    EXPECT_EQ(FakeSparql::idsIn(seen[1]), 200);
    EXPECT_EQ(FakeSparql::idsIn(seen[3]), 50);
}

TEST(ImdbIds, AFailureIsNoAnswerAndIsNotKept)
{
    FakeHttpServer server;
    FakeSparql sparql(server);
    sparql.broken = true;
    QTemporaryDir data;
    ImdbIds ids(server.base(), QString(), data.path(), nullptr);
    // A 500 gives Failed, which is different from None.
    EXPECT_EQ(ids.lookUp(QStringLiteral("3")).kind, Kind::Failed);
    // The rest of the run does not wait for a service that failed.
    EXPECT_EQ(ids.lookUp(QStringLiteral("4")).kind, Kind::Failed);
    EXPECT_EQ(sparql.seen().size(), 1u);
    sparql.broken = false;
    sparql.films[QStringLiteral("3")] = {{Q + QStringLiteral("3"), QStringLiteral("tt3")}};
    // Failed answers were not written to the folder, so a new instance asks again and gets tt3.
    ImdbIds next(server.base(), QString(), data.path(), nullptr);
    EXPECT_EQ(next.lookUp(QStringLiteral("3")).imdbId, u"tt3");
    // With no data folder and an address that refuses connections, the lookup also ends in Failed.
    EXPECT_EQ(ImdbIds(FakeHttpServer::refusedBase(), QString(), QString(), nullptr)
                  .lookUp(QStringLiteral("3"))
                  .kind,
              Kind::Failed);
}

TEST(ImdbIds, AFilmPageWithoutAnImdbLinkGetsItsRatingThroughWikidata)
{
    FakeHttpServer server;
    FakeSparql sparql(server);
    sparql.films[QStringLiteral("1")] = {{Q + QStringLiteral("1"), QStringLiteral("tt0111161")}};
    sparql.films[QStringLiteral("2")] = {{Q + QStringLiteral("2"), QStringLiteral("tt2")},
                                         {Q + QStringLiteral("3"), QStringLiteral("tt3")}};
    // The crafted page has no IMDb link, so the loader must get the IMDb id through Wikidata.
    server.page(QStringLiteral("/film/1"), vidorka::test::craftedFilmPage({}).toUtf8());
    server.page(QStringLiteral("/film/2"), vidorka::test::craftedFilmPage({}).toUtf8());
    // A minimal IMDb title page with just an aggregateRating value for the loader to read.
    server.page(QStringLiteral("/title/tt0111161/"),
                "<script>{\"aggregateRating\":{\"ratingValue\":9.3}}</script>");
    Endpoints endpoints;
    // Every base points at the one fake server. webBase keeps its default and is passed below as
    // the contact URL.
    endpoints.csfdBase = endpoints.csfdImageBase = endpoints.imdbBase = endpoints.wikidataBase =
        server.base();
    QTemporaryDir root;
    vidorka::test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    ErrorLog log{root.filePath(QStringLiteral("chyby.log")), clock};
    vidorka::test::ScriptedPrompter prompter;
    std::atomic_bool abort{false};
    RetryEnvironment env{prompter, &log, {}, &abort};
    FilmLoader loader(endpoints, root.path(), env, {}, {});
    ImdbIds ids(endpoints.wikidataBase, endpoints.webBase, root.path(), &abort);
    loader.setImdbIds(&ids);
    // Only the IMDb step is under test.
    server.page(QStringLiteral("/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"),
                "P");

    FilmRecord row;
    row[Col::Url] = server.base() + QStringLiteral("/film/1");
    ConnectionHandle csfd = HttpConnection::open(HttpConnection::Kind::Csfd, endpoints);
    const FilmLoadResult result = loader.load(row, csfd, {});
    ASSERT_TRUE(result.loaded);
    EXPECT_TRUE(result.imdbRatingStored);
    // A rating of 9.3 is stored as "93", that is, multiplied by ten.
    EXPECT_EQ(row[Col::ImdbRating], u"93");
    // The IMDb title URL is appended to the row's URL column after a semicolon.
    EXPECT_EQ(row[Col::Url], server.base() + QStringLiteral("/film/1;") + server.base() +
                                 QStringLiteral("/title/tt0111161/"));

    // Ambiguous: no rating, no IMDb request, a note in the log; nothing is asked.
    FilmRecord other;
    other[Col::Url] = server.base() + QStringLiteral("/film/2");
    server.clearRequests();
    // Film 2 is ambiguous, so no rating is stored and the URL stays unchanged.
    EXPECT_FALSE(loader.load(other, csfd, {}).imdbRatingStored);
    EXPECT_EQ(other[Col::Url], server.base() + QStringLiteral("/film/2"));
    for (const FakeHttpServer::Request& r : server.requests())
        EXPECT_FALSE(r.path.startsWith(u"/title/")) << r.path.toStdString();
    QFile logFile(log.filePath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // The ambiguity is written to the error log with the ČSFD id, and no question is asked.
    EXPECT_TRUE(QString::fromUtf8(logFile.readAll()).contains(u"ČSFD id: 2"));
    EXPECT_TRUE(prompter.questions().isEmpty());

    // Offline: Wikidata is not asked.
    loader.setOffline(true);
    FilmRecord third;
    third[Col::Url] = server.base() + QStringLiteral("/film/3");
    server.page(QStringLiteral("/film/3"), vidorka::test::craftedFilmPage({}).toUtf8());
    const size_t before = sparql.seen().size();
    ASSERT_TRUE(loader.load(third, csfd, {}).loaded);
    // In offline mode the film still loads, but the Wikidata request count does not change.
    EXPECT_EQ(sparql.seen().size(), before);
}

} // namespace
