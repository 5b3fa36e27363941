#include "csfd/SiteCheck.h"

#include "csfd/HttpConnection.h"
#include "support/FakeCheckSite.h"
#include "support/FakeHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka::csfd;
using vidorka::test::FakeCheckSite;
using vidorka::test::FakeHttpServer;
using Mode = FakeCheckSite::Mode;

namespace {

const QByteArray Content = "<h1>Matrix</h1> the page";

struct Site
{
    FakeHttpServer server;
    FakeCheckSite check{server};

    Site()
    {
        server.page(QStringLiteral("/film/9499-matrix/"), Content);
        server.page(QStringLiteral("/hledat/"), Content);
    }
    QString url(const char* path = "/film/9499-matrix/") const { return server.base() + QLatin1String(path); }
    int passRequests() const { return server.hits(QLatin1String(FakeCheckSite::PassPath)); }
};

TEST(SiteCheck, EachKindOfCheckIsAnsweredOrRefusedAsItSays)
{
    struct Case
    {
        const char* name;
        Mode mode;
        int difficulty;
        QString error; // empty: the page arrives
        int passRequests;
    };
    // clang-format off
    const Case cases[] = {
        {"fast 0",          Mode::Fast,              0, {}, 1},
        {"fast 4",          Mode::Fast,              4, {}, 1},
        {"slow 3",          Mode::Slow,              3, {}, 1},
        {"meta tag",        Mode::MetaRefreshTag,    1, {}, 1},
        {"refresh header",  Mode::MetaRefreshHeader, 0, {}, 1},
        {"preact",          Mode::Preact,            3, {}, 1},
        {"unknown",         Mode::Unknown,           1, CheckTexts::Unknown, 0},
        {"null",            Mode::Null,              1, CheckTexts::Denied + QStringLiteral(": Přístup byl odepřen & zablokován."), 0},
        {"403",             Mode::Invalid,           1, CheckTexts::NotPassed + QStringLiteral(": invalid response"), 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.check.setDifficulty(c.difficulty);
        site.check.plan({c.mode});
        HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
        const HttpConnection::Response r = conn.get(site.url());
        if (c.error.isEmpty()) {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(r.body, Content);
            EXPECT_EQ(conn.checksAnswered(), 1);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.checkFailed);
            EXPECT_FALSE(r.giveUp);
            EXPECT_EQ(r.error, c.error);
            EXPECT_EQ(conn.checksAnswered(), 0);
        }
        const FakeCheckSite::Stats stats = site.check.stats();
        EXPECT_EQ(site.passRequests(), c.passRequests);
        EXPECT_EQ(stats.rejections.size(), c.mode == Mode::Invalid ? 1 : 0)
            << stats.rejections.join(u',').toStdString();
        EXPECT_EQ(stats.trapHits, 0);
        // The page asked for and the pass, nothing else.
        EXPECT_EQ(site.server.requests().size(), 1 + c.passRequests + (c.error.isEmpty() ? 1 : 0));
    }
}

TEST(SiteCheck, AFormAnsweredByACheckIsSentAgainAfterThePass)
{
    Site site;
    site.server.page(QStringLiteral("/login"), Content);
    site.check.setDifficulty(2);
    site.check.plan({Mode::Fast});
    HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
    const HttpConnection::Response r = conn.post(site.url("/login?service=x"), "nick=eva&password=tajne",
                                                 "application/x-www-form-urlencoded");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body, Content);
    EXPECT_EQ(conn.checksAnswered(), 1);
    EXPECT_EQ(site.passRequests(), 1);
    EXPECT_TRUE(site.check.stats().rejections.isEmpty());
    const FakeHttpServer::Request last = site.server.requests().back();
    EXPECT_EQ(last.method, "POST");
    EXPECT_EQ(last.body, "nick=eva&password=tajne");
}

TEST(SiteCheck, WaitingChecksWaitAsLongAsTheyAsk)
{
    Site site;
    site.check.setDifficulty(1);
    site.check.plan({Mode::MetaRefreshHeader, Mode::Preact});
    HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(conn.get(site.url()).ok);
    EXPECT_GE(timer.elapsed(), 1000); // the refresh's second, more than 1 × 800 ms
    timer.restart();
    ASSERT_TRUE(conn.get(site.url()).ok);
    EXPECT_GE(timer.elapsed(), 80);
    EXPECT_TRUE(site.check.stats().rejections.isEmpty());
}

TEST(SiteCheck, APassThatIsNotAcceptedStopsEveryFurtherRequest)
{
    Site site;
    site.check.plan({Mode::Refuse});
    auto session = std::make_shared<CheckSession>();
    HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
    conn.setCheckSession(session);
    const HttpConnection::Response r = conn.get(site.url());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.giveUp);
    EXPECT_EQ(r.error, CheckTexts::PassRefused);
    EXPECT_EQ(session->stopMessage(), CheckTexts::PassRefused);
    EXPECT_EQ(site.passRequests(), 1);

    site.server.clearRequests();
    HttpConnection creator(HttpConnection::Kind::Creator, site.server.base());
    creator.setCheckSession(session);
    EXPECT_TRUE(creator.get(site.url("/hledat/")).giveUp);
    EXPECT_TRUE(site.server.requests().isEmpty());
}

TEST(SiteCheck, AtMostTwentySolvesARun)
{
    Site site;
    site.check.setDifficulty(0);
    site.check.checkEvery(1, {Mode::Fast});
    HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
    for (int i = 0; i < CheckSession::MaxSolves; ++i)
        ASSERT_TRUE(conn.get(site.url()).ok) << i;
    const HttpConnection::Response r = conn.get(site.url());
    EXPECT_TRUE(r.giveUp);
    EXPECT_EQ(r.error, CheckTexts::TooMany.arg(CheckSession::MaxSolves));
    EXPECT_EQ(conn.checksAnswered(), CheckSession::MaxSolves);
    EXPECT_EQ(site.passRequests(), CheckSession::MaxSolves);
}

TEST(SiteCheck, TooHardAChallengeIsRefusedWithoutWork)
{
    Site site;
    site.check.setDifficulty(7);
    site.check.plan({Mode::Fast});
    HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
    const HttpConnection::Response r = conn.get(site.url());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, CheckTexts::TooHard.arg(7));
    EXPECT_EQ(site.passRequests(), 0);
}

TEST(SiteCheck, ThePassCookieIsKeptInTheDataFolderUntilItExpires)
{
    QTemporaryDir data;
    Site site;
    site.check.setDifficulty(1);
    site.check.plan({Mode::Fast});
    QList<bool> shown;
    {
        auto session = std::make_shared<CheckSession>(data.path());
        session->setShowChecking([&](bool on) { shown << on; });
        HttpConnection conn(HttpConnection::Kind::Csfd, site.server.base());
        conn.setCheckSession(session);
        ASSERT_TRUE(conn.get(site.url()).ok);
    }
    EXPECT_EQ(shown, (QList<bool>{true, false}));

    // The next run (a new session on another connection kind) sends the kept cookie at once.
    QFile kept(QDir(data.path()).filePath(QStringLiteral("ověření ČSFD.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray lines = kept.readAll();
    kept.close();
    EXPECT_TRUE(lines.contains("fake-check-auth-x7"));
    EXPECT_FALSE(lines.contains("verification"));
    site.server.clearRequests();
    HttpConnection next(HttpConnection::Kind::Creator, site.server.base());
    next.setCheckSession(std::make_shared<CheckSession>(data.path()));
    ASSERT_TRUE(next.get(site.url()).ok);
    EXPECT_TRUE(site.server.requests().value(0).cookie.contains("fake-check-auth-x7="));

    // An expired cookie is not sent.
    QByteArray expired = lines;
    const QList<QByteArray> fields = lines.trimmed().split('\t');
    ASSERT_GE(fields.size(), 7);
    expired.replace(fields[4], "1000000000");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(expired);
    kept.close();
    site.server.clearRequests();
    HttpConnection late(HttpConnection::Kind::Csfd, site.server.base());
    late.setCheckSession(std::make_shared<CheckSession>(data.path()));
    ASSERT_TRUE(late.get(site.url()).ok);
    EXPECT_FALSE(site.server.requests().value(0).cookie.contains("fake-check-auth-x7="));
}

TEST(SiteCheck, ReadsTheChallengeWithAJsonParser)
{
    struct Case
    {
        const char* script;
        bool denied, readable;
        const char* algorithm;
        int difficulty;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"rules":{"algorithm":"fast","difficulty":4},"challenge":{"id":"a","randomData":"b"}})", false, true, "fast", 4},
        {R"({"challenge":{"randomData":"b</p>","id":"a"},"rules":{"algorithm":"preact"}})", false, true, "preact", 0},
        {" null ", true, true, "", 0},
        {R"({"rules":{"algorithm":"fast","difficulty":4},"challenge":"6f1c"})", false, false, "fast", 4},
        {R"({"rules":{"algorithm":"fast","difficulty":-1},"challenge":{"id":"a","randomData":"b"}})", false, false, "fast", -1},
        {R"({"rules":{"algorithm":"fast",)", false, false, "", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QByteArray page =
            QByteArray("<html><script type=\"application/json\" id=\"anubis_challenge\">") + c.script +
            "</script><p>Why</p></html>";
        const std::optional<CheckPage> check = readCheckPage(page);
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->denied, c.denied);
        EXPECT_EQ(check->readable, c.readable);
        EXPECT_EQ(check->algorithm, QLatin1String(c.algorithm));
        EXPECT_EQ(check->difficulty, c.difficulty);
        EXPECT_EQ(check->reason, u"Why");
    }
    EXPECT_FALSE(readCheckPage("<h1>Matrix</h1> anubis_challenge in the text").has_value());

    // The check's own prefix may only add a path: the pass stays on the page's host.
    const QByteArray challenge =
        R"(<script id="anubis_challenge" type="application/json">)"
        R"({"rules":{"algorithm":"fast"},"challenge":{"id":"a","randomData":"b"}}</script>)";
    const std::pair<const char*, bool> prefixes[] = {{R"("")", true},
                                                     {R"("/anubis")", true},
                                                     {R"("/a/b-c")", true},
                                                     {R"("@evil.example")", false},
                                                     {R"("//evil.example")", false},
                                                     {R"("/x?y")", false}};
    for (const auto& [prefix, readable] : prefixes) {
        const std::optional<CheckPage> check = readCheckPage(
            challenge + R"(<script id="anubis_base_prefix" type="application/json">)" + prefix + "</script>");
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->readable, readable) << prefix;
    }
}

TEST(SiteCheck, TheProofIsTheFirstNonceThatFits)
{
    const ProofOfWork easy = solveProofOfWork("abc", 0, 1000, nullptr);
    ASSERT_TRUE(easy.found);
    EXPECT_EQ(easy.nonce, 0u);
    EXPECT_EQ(easy.hash, sha256Hex("abc0"));

    const ProofOfWork odd = solveProofOfWork("abc", 3, 10000, nullptr);
    ASSERT_TRUE(odd.found);
    EXPECT_EQ(odd.hash, sha256Hex("abc" + QByteArray::number(odd.nonce)));
    EXPECT_TRUE(odd.hash.startsWith("000"));
    for (quint64 n = 0; n < odd.nonce; ++n)
        ASSERT_FALSE(sha256Hex("abc" + QByteArray::number(n)).startsWith("000")) << n;

    std::atomic_bool abort{true};
    EXPECT_FALSE(solveProofOfWork("abc", 6, 10000, &abort).found);
}

} // namespace
