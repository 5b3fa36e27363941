/*
 * Tests HttpConnection and the retry helpers against a local FakeHttpServer that records every
 * request it receives. The first tests cover each connection Kind: its timeouts, headers, gzip
 * handling, redirects, cookies, and what Reset_pripojeni keeps or replaces. The DownloadRetry
 * fixture then runs downloadWithRetry with a ScriptedPrompter, a TestClock-stamped ErrorLog and a
 * shared abort flag, and checks attempt counts, questions, log entries and progress states. Later
 * tests cover the doubling web-service timeouts, environment overrides of Endpoints, Retry-After
 * parsing, and waits for throttled answers.
 */
#include "csfd/HttpConnection.h"

#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "csfd/Retry.h"
#include "support/FakeCheckSite.h"
#include "support/FakeHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace vidorka;
using namespace vidorka::csfd;
using vidorka::test::FakeHttpServer;
using vidorka::test::ScriptedPrompter;

namespace {

// Each row lists what one Kind must report through its getters and what it must actually send. The
// same server page is fetched once per kind, so the headers come from a real request.
TEST(HttpConnection, KindsCarryTheirSettings)
{
    struct Case
    {
        HttpConnection::Kind kind;
        int connectMs, readMs;
        bool redirects, compressed, referer;
        const char* userAgent;
    };
    // clang-format off
    const Case cases[] = {
        {HttpConnection::Kind::Csfd,       5000, 10000, true,  true,  true,  "curl/7.53.1"},
        {HttpConnection::Kind::Creator,    5000, 10000, true,  true,  true,  "curl/7.53.1"},
        {HttpConnection::Kind::Imdb,       5000, 10000, true,  false, false, "Mozilla/5.0 (compatible; Vidorka)"},
        {HttpConnection::Kind::WebService,  500, 30000, false, false, false, "Mozilla/5.0 (compatible; Vidorka)"},
    };
    // clang-format on
    FakeHttpServer server;
    server.page(QStringLiteral("/a"), "x");
    for (const Case& c : cases) {
        HttpConnection conn(c.kind, server.base());
        EXPECT_EQ(conn.connectTimeoutMs(), c.connectMs);
        EXPECT_EQ(conn.readTimeoutMs(), c.readMs);
        EXPECT_EQ(conn.followsRedirects(), c.redirects);
        EXPECT_EQ(conn.acceptsCompressed(), c.compressed);

        // Clearing first makes requests().value(0) the request of this kind alone, not one left
        // over from the previous row.
        server.clearRequests();
        ASSERT_TRUE(conn.get(server.base() + QStringLiteral("/a")).ok);
        const FakeHttpServer::Request sent = server.requests().value(0);
        // Only the ČSFD-style kinds send a Referer, and it equals the base URL given to the
        // constructor. Kinds without one must send no header at all, which shows up here as an
        // empty QByteArray.
        EXPECT_EQ(sent.referer, c.referer ? server.base().toUtf8() : QByteArray());
        EXPECT_EQ(sent.userAgent, QByteArray(c.userAgent));
        // Accept-Encoding must name gzip exactly when acceptsCompressed() is true. This ties the
        // getter to the header really sent.
        EXPECT_EQ(sent.acceptEncoding.contains("gzip"), c.compressed);
    }
}

TEST(HttpConnection, DecodesGzipOnlyWhereCompressionIsAccepted)
{
    FakeHttpServer server;
    // The Czech diacritics make any charset or decompression error visible as changed text, not
    // just as a length mismatch.
    const QByteArray page = QStringLiteral("<h1>Příliš žluťoučký kůň</h1>").toUtf8();
    FakeHttpServer::Route gz;
    gz.body = page;
    gz.gzip = true;
    server.route(QStringLiteral("/gz"), gz);

    HttpConnection csfd(HttpConnection::Kind::Csfd, server.base());
    const auto r = csfd.get(server.base() + QStringLiteral("/gz"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.body), QString::fromUtf8(page));

    HttpConnection imdb(HttpConnection::Kind::Imdb, QString());
    // The route sends gzip whatever the client asked for. An Imdb connection does not accept
    // compression, so it must hand back the compressed bytes unchanged rather than decode them.
    EXPECT_EQ(imdb.get(server.base() + QStringLiteral("/gz")).body, vidorka::test::gzipped(page));
}

TEST(HttpConnection, RedirectsFollowedExceptForTheWebService)
{
    FakeHttpServer server;
    FakeHttpServer::Route moved;
    moved.redirectTo = (server.base() + QStringLiteral("/new")).toUtf8();
    server.route(QStringLiteral("/old"), moved);
    server.page(QStringLiteral("/new"), "target");

    HttpConnection csfd(HttpConnection::Kind::Csfd, server.base());
    EXPECT_EQ(csfd.get(server.base() + QStringLiteral("/old")).body, "target");

    // WebService does not follow redirects, so the caller sees the 302 itself.
    HttpConnection web(HttpConnection::Kind::WebService, QString());
    const auto r = web.get(server.base() + QStringLiteral("/old"));
    EXPECT_EQ(r.status, 302);
    // The single hit on /new comes from the Csfd connection above. The web connection stopping at
    // /old adds none.
    EXPECT_EQ(server.hits(QStringLiteral("/new")), 1);
}

TEST(HttpConnection, PostSendsItsBodyAndTheNextGetIsAGetAgain)
{
    FakeHttpServer server;
    server.page(QStringLiteral("/check"), "{\"ok\":true}");
    HttpConnection web(HttpConnection::Kind::WebService, QString());
    const QByteArray json("{\"films\":[]}");
    EXPECT_EQ(web.post(server.base() + QStringLiteral("/check"), json, "application/json").body,
              "{\"ok\":true}");
    // The GET after a POST must go out as a plain GET with no body. Method and payload state from
    // post() must not carry over to later calls.
    EXPECT_TRUE(web.get(server.base() + QStringLiteral("/check")).ok);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].contentType, "application/json");
    EXPECT_EQ(sent[0].body, json);
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_TRUE(sent[1].body.isEmpty());
}

TEST(HttpConnection, FailuresCarryAMessage)
{
    FakeHttpServer server;
    FakeHttpServer::Route slow;
    slow.body = "late";
    // The 2500 ms delay outlasts the 1000 ms read timeout set below, but not by so much that the
    // test drags on.
    slow.delayMs = 2500;
    server.route(QStringLiteral("/slow"), slow);

    HttpConnection conn(HttpConnection::Kind::Csfd, server.base());
    const auto missing = conn.get(server.base() + QStringLiteral("/missing"));
    EXPECT_FALSE(missing.ok);
    // A 404 is not ok, and its error text names the status code.
    EXPECT_TRUE(missing.error.contains(u"404")) << missing.error.toStdString();

    // refusedBase() gives an address that refuses connections, so this checks a transport failure
    // rather than an HTTP status.
    const auto refused = conn.get(FakeHttpServer::refusedBase() + QStringLiteral("/x"));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());

    // The read timeout is lowered from the default 10000 ms so the slow route reliably times out.
    conn.setReadTimeoutMs(1000);
    const auto late = conn.get(server.base() + QStringLiteral("/slow"));
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.error.isEmpty());
}

TEST(HttpConnection, ResetKeepsCookiesAndRefererAndMakesACsfdConnection)
{
    FakeHttpServer server;
    FakeHttpServer::Route login;
    login.body = "ok";
    login.setCookie = "session=abc123; Path=/";
    server.route(QStringLiteral("/login"), login);
    FakeHttpServer::Route inside;
    inside.body = "member";
    inside.requireCookie = "session=abc123";
    server.route(QStringLiteral("/inside"), inside);

    // The connection is held in a ConnectionHandle because Reset_pripojeni takes the handle and
    // may replace the object inside it.
    ConnectionHandle conn = std::make_unique<HttpConnection>(HttpConnection::Kind::Csfd, server.base());
    // The /inside route demands the session cookie, so it fails until /login has set it.
    EXPECT_FALSE(conn->get(server.base() + QStringLiteral("/inside")).ok);
    ASSERT_TRUE(conn->get(server.base() + QStringLiteral("/login")).ok);
    EXPECT_EQ(conn->get(server.base() + QStringLiteral("/inside")).body, "member");

    // The second argument is in seconds: 7 gives 7000 ms. The cookie jar and the Referer both
    // survive the reset, as the next lines check.
    Reset_pripojeni(conn, 7);
    EXPECT_EQ(conn->readTimeoutMs(), 7000);
    EXPECT_EQ(conn->referer(), server.base());
    server.clearRequests();
    EXPECT_EQ(conn->get(server.base() + QStringLiteral("/inside")).body, "member");
    EXPECT_EQ(server.requests().value(0).referer, server.base().toUtf8());

    // A web-service connection comes back as one of the ČSFD kind, without a Referer of its own.
    ConnectionHandle web = std::make_unique<HttpConnection>(HttpConnection::Kind::WebService, QString());
    ASSERT_TRUE(web->get(server.base() + QStringLiteral("/login")).ok);
    // A reset with 0 seconds leaves a read timeout of 0 ms. It also turns the web-service
    // connection into a Csfd one with Csfd's connect timeout, redirects and User-Agent. The cookie
    // set by /login survives the change, so /inside still answers.
    Reset_pripojeni(web, 0);
    EXPECT_EQ(web->kind(), HttpConnection::Kind::Csfd);
    EXPECT_EQ(web->connectTimeoutMs(), 5000);
    EXPECT_EQ(web->readTimeoutMs(), 0);
    EXPECT_TRUE(web->followsRedirects());
    EXPECT_EQ(web->userAgent(), u"curl/7.53.1");
    EXPECT_EQ(web->get(server.base() + QStringLiteral("/inside")).body, "member");
}

// Members are initialised in declaration order, and this order matters. dir comes before log,
// whose file lives in it; clock comes before log; states comes before env, whose lambda appends to
// it; server comes before conn, which needs server.base().
class DownloadRetry : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // A fixed clock makes the timestamp at the head of each log entry predictable.
    vidorka::test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7))};
    ErrorLog log{dir.filePath(QStringLiteral("chyby.log")), clock};
    ScriptedPrompter prompter;
    std::atomic_bool abort{false};
    QList<ProgressState> states;
    // env collects every ProgressState in order and exposes abort, so a test can see both what the
    // retry loop reported and whether it asked the run to stop.
    RetryEnvironment env{prompter, &log, [this](ProgressState s) { states.append(s); }, &abort};
    FakeHttpServer server;
    ConnectionHandle conn = std::make_unique<HttpConnection>(HttpConnection::Kind::Csfd, server.base());

    QString url(const char* path) const { return server.base() + QString::fromUtf8(path); }
    QString logText() const
    {
        QFile f(log.filePath());
        // A missing log file reads as an empty string. The no-log tests rely on this.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The route fails its first `failures` requests and then serves `body`.
    void failing(const char* path, int failures, QByteArray body = "page")
    {
        FakeHttpServer::Route r;
        r.body = std::move(body);
        r.failFirst = failures;
        server.route(QString::fromUtf8(path), r);
    }
};

TEST_F(DownloadRetry, SixFailuresThenOneLogEntryAndOneQuestion)
{
    // Six failures use up the automatic attempts, so one question is asked. The scripted Retry
    // allows a seventh attempt, which succeeds: 6 + 1 = 7 hits.
    failing("/film/1/", 6);
    prompter.addAnswer(Answer::Retry);
    const auto body =
        downloadWithRetry(conn, url("/film/1/"), DownloadTarget::FilmPage, env, url("/film/1/"));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, "page");
    EXPECT_EQ(server.hits(QStringLiteral("/film/1/")), 7);
    ASSERT_EQ(prompter.questions().size(), 1);
    const Question& q = prompter.questions().front();
    EXPECT_EQ(q.caption, u"Stahování dat");
    EXPECT_EQ(q.text, u"Nepodařilo se stáhnout data z ČSFD. Přejete si to zkusit znovu?");
    EXPECT_EQ(q.buttons, ButtonSet::AbortRetryIgnore);
    EXPECT_EQ(q.icon, MessageIcon::Error);
    const QString entry = logText();
    // Each log entry starts with the clock's timestamp, then a line naming the target, then
    // "adresa: " and the URL, all separated by CRLF.
    EXPECT_TRUE(
        entry.startsWith(QStringLiteral("2026-03-14 09:05:07\r\nstahování informací z ČSFD\r\nadresa: ") +
                         url("/film/1/") + QStringLiteral("\r\n")))
        << entry.toStdString();
    // The timestamp appears once, so the six failures were logged as one entry, not one entry per
    // attempt.
    EXPECT_EQ(entry.count(u"2026-03-14"), 1);
    EXPECT_TRUE(states.contains(ProgressState::Error));
    // Progress shows Error while the question is open, and ends back at Normal once the download
    // succeeds.
    EXPECT_EQ(states.last(), ProgressState::Normal);
    // After a retry the connection was reset to a 10-second read timeout.
    EXPECT_EQ(conn->readTimeoutMs(), 10000);
}

TEST_F(DownloadRetry, RetryAllowsSixMoreAttemptsThenIgnoreGivesUp)
{
    failing("/hledat/", 1000);
    prompter.addAnswer(Answer::Retry);
    prompter.addAnswer(Answer::Ignore);
    const auto body =
        downloadWithRetry(conn, url("/hledat/?q=x"), DownloadTarget::SearchPage, env, url("/hledat/?q=x"));
    EXPECT_FALSE(body.has_value());
    // Two rounds of six failed attempts, with a question after each: Retry after the first, Ignore
    // after the second. That gives 12 hits, 2 questions and 2 log entries.
    EXPECT_EQ(server.hits(QStringLiteral("/hledat/")), 12);
    EXPECT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(logText().count(QStringLiteral("vyhledávání\r\nadresa: ") + url("/hledat/?q=x")), 2);
    // Ignore gives up on this download only: the shared abort flag stays clear and progress
    // returns to Normal.
    EXPECT_FALSE(abort.load());
    EXPECT_EQ(states.last(), ProgressState::Normal);
}

TEST_F(DownloadRetry, AbortStopsTheRun)
{
    failing("/imdb/", 1000);
    prompter.addAnswer(Answer::Abort);
    EXPECT_FALSE(
        downloadWithRetry(conn, url("/imdb/"), DownloadTarget::ImdbPage, env, url("/imdb/")).has_value());
    // Abort, unlike Ignore, sets the shared flag, and progress is left at Error.
    EXPECT_TRUE(abort.load());
    EXPECT_EQ(prompter.questions().front().text,
              u"Nepodařilo se stáhnout data z IMDb. Přejete si to zkusit znovu?");
    EXPECT_TRUE(logText().contains(QStringLiteral("stahování informací z IMDb\r\nadresa: ") + url("/imdb/")));
    EXPECT_EQ(states.last(), ProgressState::Error);
}

TEST_F(DownloadRetry, PosterAsksYesNoAndLogsThePath)
{
    // The path passed as the last argument is what gets logged for a poster. It is written after
    // "http:", which gives "http:/1/2/p.jpg" here.
    failing("/poster.jpg", 1000);
    prompter.addAnswer(Answer::Yes);
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(
        downloadWithRetry(conn, url("/poster.jpg"), DownloadTarget::Poster, env, QStringLiteral("/1/2/p.jpg"))
            .has_value());
    // Yes behaves like Retry and No like Ignore: two rounds of six attempts, 12 hits.
    EXPECT_EQ(server.hits(QStringLiteral("/poster.jpg")), 12);
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions().front().buttons, ButtonSet::YesNo);
    EXPECT_TRUE(
        logText().contains(QStringLiteral("stahování obrázku z ČSFD\r\nadresa: http:/1/2/p.jpg\r\n")));
}

TEST_F(DownloadRetry, LoginPageAsksWithoutLogging)
{
    failing("/prihlaseni/", 6);
    prompter.addAnswer(Answer::Retry);
    EXPECT_TRUE(
        downloadWithRetry(conn, url("/prihlaseni/"), DownloadTarget::LoginPage, env, url("/prihlaseni/"))
            .has_value());
    EXPECT_EQ(prompter.questions().size(), 1);
    // A login-page failure still asks, but writes nothing to the error log.
    EXPECT_TRUE(logText().isEmpty());
}

TEST_F(DownloadRetry, FewFailuresAndEmptyBodiesNeedNoQuestion)
{
    // Five failures stay within the automatic attempts, so the sixth succeeds without a question.
    failing("/film/2/", 5);
    EXPECT_EQ(*downloadWithRetry(conn, url("/film/2/"), DownloadTarget::FilmPage, env, url("/film/2/")),
              "page");
    EXPECT_EQ(server.hits(QStringLiteral("/film/2/")), 6);

    server.page(QStringLiteral("/film/3/"), QByteArray());
    const auto empty =
        downloadWithRetry(conn, url("/film/3/"), DownloadTarget::FilmPage, env, url("/film/3/"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    // An empty body counts as a success: one hit, with no retry, question or log entry.
    EXPECT_EQ(server.hits(QStringLiteral("/film/3/")), 1);
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_TRUE(logText().isEmpty());
}

TEST(WebServiceRetry, TimeoutsDoubleThenTheUserDecides)
{
    FakeHttpServer server;
    FakeHttpServer::Route broken;
    broken.status = 500;
    server.route(QStringLiteral("/check"), broken);
    // The prompter answers Yes to the first question and No to the second.
    ScriptedPrompter prompter({Answer::Yes, Answer::No});

    ConnectionHandle http = std::make_unique<HttpConnection>(HttpConnection::Kind::WebService, QString());
    QList<int> timeouts;
    QList<int> counts;
    WebRetryDecision decision;
    // The loop does what a caller of Zkouset_stazeni_znovu does. It passes back the previous
    // zopakovano, records the read timeout in seconds before each try, and stops when zopakovat
    // turns false.
    do {
        timeouts.append(http->readTimeoutMs() / 1000);
        if (http->get(server.base() + QStringLiteral("/check")).ok)
            break;
        // 4 is the number of silent repeats allowed before asking. 500 is where the read timeout,
        // in seconds, restarts after the user says Yes.
        decision = Zkouset_stazeni_znovu(http, decision.zopakovano, QStringLiteral("Synchronizace"),
                                         QStringLiteral("a se synchronizace"), 500, 4, prompter);
        counts.append(decision.zopakovano);
    } while (decision.zopakovat);

    // Starting from 30 s, the timeout doubles on each silent repeat: 30, 60, 120, 240, 480. After
    // the Yes it restarts at 500 and doubles again: 1000, 2000, 4000, 8000. That makes 10 requests
    // in all.
    EXPECT_EQ(timeouts, (QList<int>{30, 60, 120, 240, 480, 500, 1000, 2000, 4000, 8000}));
    // The count starts again after each question.
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
    // After the final No, chyba reports the failure and zopakovat stops the loop.
    EXPECT_TRUE(decision.chyba);
    EXPECT_FALSE(decision.zopakovat);
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[0].caption, u"Synchronizace");
    EXPECT_EQ(prompter.questions()[0].text, u"Nepodařila se synchronizace. Přejete si to zkusit znovu?");
    EXPECT_EQ(prompter.questions()[0].buttons, ButtonSet::YesNo);
    EXPECT_EQ(server.hits(QStringLiteral("/check")), 10);
}

TEST(Endpoints, EnvironmentOverridesEachBase)
{
    // The CSFD value has a trailing slash, to check that it is stripped. VIDORKA_WEB_BASE is
    // unset, so the web base must keep its default.
    qputenv("VIDORKA_CSFD_BASE", "http://127.0.0.1:1234/");
    qputenv("VIDORKA_IMDB_BASE", "http://127.0.0.1:5678");
    qunsetenv("VIDORKA_WEB_BASE");
    const Endpoints e = Endpoints::fromEnvironment();
    // The variables are removed right after reading so they cannot leak into later tests.
    qunsetenv("VIDORKA_CSFD_BASE");
    qunsetenv("VIDORKA_IMDB_BASE");
    EXPECT_EQ(e.csfdBase, u"http://127.0.0.1:1234");
    EXPECT_EQ(e.imdbBase, u"http://127.0.0.1:5678");
    EXPECT_EQ(e.webBase, Endpoints().webBase);
    EXPECT_EQ(Endpoints().csfdBase, u"https://www.csfd.cz");
}

TEST(Throttling, RetryAfterInSecondsOrAsADate)
{
    // Fixed UTC time that the date-form Retry-After values are measured against.
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 0, 0), Qt::UTC);
    struct Case
    {
        long status;
        const char* retryAfter;
        std::optional<int> seconds;
    };
    // clang-format off
    const Case cases[] = {
        {429, "5", 5},
        {503, "0", 0},
        {429, "86400", MaxThrottleSeconds},
        {429, "Sat, 14 Mar 2026 09:00:30 GMT", 30},
        {503, "Sat, 14 Mar 2026 08:00:00 GMT", 0},
        {429, "Sat, 21 Mar 2026 09:00:00 GMT", MaxThrottleSeconds},
        {500, "5", std::nullopt},
        {429, "", std::nullopt},
        {429, "soon", std::nullopt},
        {429, "-3", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        HttpConnection::Response r;
        r.status = c.status;
        // An empty value stands for no header at all. The header name is stored in lower case.
        if (*c.retryAfter)
            r.headers.emplace_back("retry-after", c.retryAfter);
        EXPECT_EQ(throttleSeconds(r, now), c.seconds) << c.status << " " << c.retryAfter;
    }
}

TEST_F(DownloadRetry, AThrottledAnswerIsWaitedOutWithoutCountingAnAttempt)
{
    using Mode = vidorka::test::FakeCheckSite::Mode;
    vidorka::test::FakeCheckSite site(server);
    server.page(QStringLiteral("/film/1/"), "page");
    // More throttled answers than the automatic repetitions: none of them counts.
    site.setRetryAfter("0");
    // The site answers AutomaticRetries + 2 times with 429 and Retry-After 0, more than the
    // automatic attempts allow, and yet no question follows. So throttled answers do not use up
    // attempts.
    site.plan(std::vector<Mode>(AutomaticRetries + 2, Mode::Throttled));
    EXPECT_EQ(downloadWithRetry(conn, url("/film/1/"), DownloadTarget::FilmPage, env, url("/film/1/")),
              "page");
    EXPECT_EQ(site.stats().throttled, AutomaticRetries + 2);
    EXPECT_TRUE(prompter.questions().isEmpty());

    // The wait lasts what the site asks and counts down.
    QList<int> left;
    // From here on, the throttled callback records each countdown value the wait reports.
    env.throttled = [&](int seconds) {
        left << seconds;
    };
    site.setRetryAfter("2");
    site.plan({Mode::Throttled});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(downloadWithRetry(conn, url("/film/1/"), DownloadTarget::FilmPage, env, url("/film/1/")),
              "page");
    EXPECT_GE(timer.elapsed(), 1900);
    // A 2-second Retry-After is waited out in full (about 1900 ms at least, allowing for timer
    // slack), with the countdown reported as 2, 1, 0.
    EXPECT_EQ(left, (QList<int>{2, 1, 0}));

    // An abort ends the wait and gives the download up.
    site.setRetryAfter("300");
    site.plan({Mode::Throttled});
    // Setting abort from another thread after 200 ms must end the 300-second wait early.
    // downloadWithRetry then gives up without a value and without asking anything.
    std::thread aborter([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abort = true;
    });
    timer.restart();
    EXPECT_FALSE(downloadWithRetry(conn, url("/film/1/"), DownloadTarget::FilmPage, env, url("/film/1/")));
    aborter.join();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(prompter.questions().isEmpty());
}

} // namespace
