// vidorka-web as a stranger on the internet meets it: logins, names, registration, big and slow
// requests, forms from other sites, and what its administrator sees. All on loopback; strangers
// come from other 127.0.0.x addresses.
#include "sync/SyncChain.h"
#include "web/AccountNames.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vidorka;
using sync::passwordDigest;

namespace {

// The account's password in clear. Only its digest from passwordDigest is given to the store and
// sent by the clients, so the log checks below can search for that digest.
const QString Password = QStringLiteral("tajné heslo");

// One HTTP connection from a chosen loopback address, written and read by hand.
class RawConnection final
{
public:
    // Binds to the chosen local address before connecting, so the service sees that 127.0.0.x as
    // the peer and each test can act as a separate stranger. The local port stays zero, so the
    // kernel picks one. Failure leaves connected() false, but the socket is still closed by the
    // destructor.
    RawConnection(const char* from, int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(uint16_t(port));
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        // The && means connect is tried only after bind succeeded; both must succeed for
        // connected() to be true.
        m_connected = ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      ::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    // Loops because ::send may write fewer bytes than asked. MSG_NOSIGNAL turns a write to a
    // connection the service has already closed into an error instead of SIGPIPE. A cut upload
    // therefore shows as false rather than killing the test.
    bool send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += std::size_t(n);
        }
        return true;
    }
    // Whether the service closed the connection (reading what it answered) within the time.
    bool closedWithin(std::chrono::milliseconds time)
    {
        // The deadline is fixed at the start, so data that keeps arriving never extends it. Each
        // pass waits only for what is left of it.
        const auto until = std::chrono::steady_clock::now() + time;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            // Returns false on timeout or a poll error. A service that answers but keeps the
            // connection open therefore counts as not closed.
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // recv gives 0 on an orderly close and negative on an error such as a reset. Both
            // count as closed.
            if (n <= 0)
                return true;
            m_received.append(buffer, std::size_t(n));
        }
    }
    // The whole answer of a request that closes its connection.
    std::string answer()
    {
        // Whether the close came within 10 s is ignored. Whatever arrived by then is the answer,
        // possibly partial or empty.
        closedWithin(std::chrono::seconds(10));
        return m_received;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_received;
};

// Builds a multipart/form-data body with the fixed boundary XYZ; values are not escaped. For
// example {{"a","1"}} gives "--XYZ\r\nContent-Disposition: form-data;
// name=\"a\"\r\n\r\n1\r\n--XYZ--\r\n".
std::string multipartBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--XYZ\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return body + "--XYZ--\r\n";
}

// Connection: close makes the service end the connection after answering, which is how answer()
// knows the reply is complete. extra must carry its own trailing \r\n, because the blank line
// ending the headers follows it directly.
std::string postRequest(const std::string& path, const std::string& body, const std::string& type,
                        const std::string& extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// Sends the digest of the password, the same form addAccount was given, so a right password
// matches.
std::string loginRequest(const std::string& user, const QString& password)
{
    return postRequest(
        "/external-login",
        multipartBody({{"username", user}, {"password", passwordDigest(password).toStdString()}}),
        "multipart/form-data; boundary=XYZ");
}

// Returns everything after the first blank line, with no chunked decoding. An answer without a
// header end gives an empty string.
std::string bodyOf(const std::string& answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// The status code starts at offset 9 of the status line. For "HTTP/1.1 429 Too Many Requests",
// atoi at offset 9 reads 429. An answer of 12 characters or fewer, such as an empty one from a cut
// connection, gives 0.
int statusOf(const std::string& answer)
{
    return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

// Resident memory of this whole process, which includes the service running on its thread. A line
// such as "VmRSS:\t  12345 kB" becomes "12345 kB" after mid and trimmed, and its first word gives
// 12345. Returns 0 if the file is unreadable or the line is missing.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

class WebService : public ::testing::Test
{
protected:
    // Each test gets a fresh SQLite database in its own temporary directory, holding only the
    // account eva.
    void SetUp() override
    {
        store = web::WebStore::open(dir.filePath(QStringLiteral("web.sqlite")));
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addAccount(QStringLiteral("eva"), passwordDigest(Password)));
    }
    // stop must come before join: listen blocks the server thread until the server is stopped.
    void TearDown() override
    {
        if (server)
            server->stop();
        if (thread.joinable())
            thread.join();
    }
    // Options are taken by value, and the spool directory is always forced into the test's
    // temporary directory. Port 0 lets the kernel choose a free port, and bind returns it. The
    // yield loop waits until the server is running, so the test's first request cannot race the
    // listener.
    void start(web::WebServer::Options options = {})
    {
        options.spoolDir = dir.path();
        // The log callback may run on the server's threads, so each append is guarded by logMutex.
        options.log = [this](const QString& line) {
            std::lock_guard lock(logMutex);
            log.append(line);
        };
        server = std::make_unique<web::WebServer>(*store, options);
        port = server->bind(QStringLiteral("127.0.0.1"), 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->listen(); });
        while (!server->isRunning())
            std::this_thread::yield();
    }
    // A case-sensitive substring filter over a snapshot taken under the lock.
    QStringList logLines(const QString& containing)
    {
        std::lock_guard lock(logMutex);
        return log.filter(containing);
    }
    // The access log's line is written after the answer has gone: waits a moment for count lines.
    QStringList awaitLogLines(const QString& containing, int count)
    {
        // Polls at most 100 times, 20 ms apart, so it gives up after about 2 s and returns
        // whatever matched.
        for (int i = 0; i < 100 && logLines(containing).size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return logLines(containing);
    }
    // The web view's page for a browser: its cookie header and its forms' token.
    std::pair<std::string, std::string> openPage(httplib::Client& client, const std::string& cookie = {})
    {
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        const httplib::Result page = client.Get("/", headers);
        EXPECT_TRUE(page);
        const QRegularExpressionMatch token =
            QRegularExpression(QStringLiteral("name=\"form\" value=\"([0-9a-f]+)\""))
                .match(QString::fromStdString(page->body));
        // get_header_value returns only the first Set-Cookie header.
        std::string formCookie = page->get_header_value("Set-Cookie");
        formCookie = formCookie.substr(0, formCookie.find(';'));
        if (formCookie.empty())
            formCookie = cookie;
        return {formCookie, token.captured(1).toStdString()};
    }

    // Members are destroyed in reverse order. server therefore goes before the store it refers to,
    // and the store before the directory holding its file. thread is destroyed before server, so
    // TearDown must already have joined it.
    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread thread;
    int port = 0;
    std::mutex logMutex;
    QStringList log;
};

} // namespace

// A stranger's wrong guesses use up the attempts of their own address only, and each is logged
// without what was typed.
TEST_F(WebService, AStrangersFailedLoginsDoNotLockTheOwnerOutAndAreLogged)
{
    // Each guess uses a new connection, because postRequest asks the service to close after
    // answering.
    start();
    std::string last;
    for (int i = 0; i < 6; ++i) {
        RawConnection stranger("127.0.0.2", port);
        ASSERT_TRUE(stranger.connected());
        ASSERT_TRUE(stranger.send(loginRequest("eva", QStringLiteral("hádám %1").arg(i))));
        last = bodyOf(stranger.answer());
    }
    EXPECT_EQ(last, "-");

    httplib::Client owner("127.0.0.1", port);
    const httplib::Result ok = owner.Post(
        "/external-login",
        httplib::MultipartFormDataItems{{"username", "eva", "", ""},
                                        {"password", passwordDigest(Password).toStdString(), "", ""}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->body, "OK");

    const QStringList failures = logLines(QStringLiteral("login failed"));
    EXPECT_EQ(failures.size(), 6);
    EXPECT_EQ(logLines(QStringLiteral("login failed account=\"eva\" address=127.0.0.2")).size(), 6);
    // Neither the guessed digests nor the real one may appear in any log line.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(logLines(passwordDigest(QStringLiteral("hádám %1").arg(i))).isEmpty());
    EXPECT_TRUE(logLines(passwordDigest(Password)).isEmpty());
}

// One address trying name after name waits longer after each failure past the first few; other
// addresses are not slowed down.
TEST_F(WebService, OneAddressTryingManyNamesWaitsLongerEachTime)
{
    // Works on the store directly with an explicit address: every attempt uses a different name
    // and only the address stays the same. Up to FreeFailuresPerAddress failures are answered
    // Wrong, and the next is Throttled with a 1 s wait. Another address logs in meanwhile.
    const QDate today = QDate::currentDate();
    const QString wrong = passwordDigest(QStringLiteral("špatně"));
    const QString attacker = QStringLiteral("192.0.2.7");
    for (int i = 0; i < web::WebStore::FreeFailuresPerAddress; ++i)
        ASSERT_EQ(store->login(QStringLiteral("jmeno%1").arg(i), wrong, today, attacker).kind,
                  web::LoginCheck::Wrong);
    web::LoginCheck check = store->login(QStringLiteral("dalsi"), wrong, today, attacker);
    EXPECT_EQ(check.kind, web::LoginCheck::Throttled);
    EXPECT_EQ(check.retryAfter, 1);
    EXPECT_EQ(
        store->login(QStringLiteral("eva"), passwordDigest(Password), today, QStringLiteral("192.0.2.8"))
            .kind,
        web::LoginCheck::Ok);

    // Sleeps just past the 1 s wait, so the next attempt is checked again, fails, and the one
    // after must wait 2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(store->login(QStringLiteral("dalsi"), wrong, today, attacker).kind, web::LoginCheck::Wrong);
    check = store->login(QStringLiteral("jeste"), wrong, today, attacker);
    EXPECT_EQ(check.kind, web::LoginCheck::Throttled);
    EXPECT_EQ(check.retryAfter, 2);

    // Over HTTP the program is told to come back later.
    start();
    int throttled = 0;
    for (int i = 0; i < web::WebStore::FreeFailuresPerAddress + 2; ++i) {
        RawConnection client("127.0.0.3", port);
        ASSERT_TRUE(client.send(loginRequest("nikdo" + std::to_string(i), QStringLiteral("x"))));
        const std::string answer = client.answer();
        if (statusOf(answer) == 429) {
            ++throttled;
            EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos);
        }
    }
    EXPECT_EQ(throttled, 2);
    EXPECT_EQ(logLines(QStringLiteral("address=127.0.0.3 throttled")).size(), 2);
}

TEST(AccountNames, LookAlikesMeetAndOnlyPlainNamesOfOneScriptAreTaken)
{
    using namespace std::literals;
    // Each row pairs a raw name with its expected key and with the problem checkAccountName must
    // find in that key, not in the raw name. Rows cover trimming, lowercasing and fullwidth
    // folding. They also cover mixed scripts, a name wholly in one other script, path, control and
    // invisible characters, a space, and lengths 2 and 33. A whitespace-only name becomes the
    // empty key.
    const struct
    {
        std::u16string_view name;
        std::u16string_view key;
        web::NameProblem problem;
    } cases[] = {
        {u"eva"sv, u"eva"sv, web::NameProblem::None},
        {u"  EVA "sv, u"eva"sv, web::NameProblem::None},
        {u"\uFF45\uFF56\uFF41"sv, u"eva"sv, web::NameProblem::None}, // fullwidth
        {u"Jiří.Novák_2-b"sv, u"jiří.novák_2-b"sv, web::NameProblem::None},
        {u"\u0435va"sv, u"\u0435va"sv, web::NameProblem::Scripts}, // Cyrillic е, Latin va
        {u"\u0418\u0432\u0430\u043D"sv, u"\u0438\u0432\u0430\u043D"sv, web::NameProblem::None},
        {u"../../etc/passwd"sv, u"../../etc/passwd"sv, web::NameProblem::Characters},
        {u"/root"sv, u"/root"sv, web::NameProblem::Characters},
        {u"ev\u200Ba"sv, u"ev\u200Ba"sv, web::NameProblem::Characters},       // zero-width space
        {u"\u202Eave"sv, u"\u202Eave"sv, web::NameProblem::Characters},       // right-to-left override
        {u"eva\nroot"sv, u"eva\nroot"sv, web::NameProblem::Characters},       // line break
        {u"eva\0x"sv, u"eva\0x"sv, web::NameProblem::Characters},             // NUL
        {u"eva nováková"sv, u"eva nováková"sv, web::NameProblem::Characters}, // space
        {u"ev"sv, u"ev"sv, web::NameProblem::Length},
        {u"abcdefghijklmnopqrstuvwxyz0123456"sv, u"abcdefghijklmnopqrstuvwxyz0123456"sv,
         web::NameProblem::Length},
        {u"   "sv, u""sv, web::NameProblem::Empty},
    };
    // Wraps the UTF-16 code units as QChars with an explicit size. The sv literals keep their full
    // length, so the embedded NUL of "eva\0x" reaches the checks instead of ending the string.
    auto text = [](std::u16string_view v) {
        return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size()));
    };
    for (const auto& c : cases) {
        const QString key = web::accountNameKey(text(c.name));
        EXPECT_EQ(key, text(c.key)) << qPrintable(text(c.name));
        EXPECT_EQ(web::checkAccountName(key), c.problem) << qPrintable(text(c.name));
    }
}

TEST_F(WebService, ANameIsUniqueAfterNormalisationAndLoginsNormaliseToo)
{
    const QString digest = passwordDigest(QStringLiteral("jiné heslo"));
    // Each is refused. EVA and the fullwidth form have the same key as eva. The mixed-script name
    // and the path-like name fail the name check.
    EXPECT_FALSE(store->addAccount(QStringLiteral("EVA"), digest));
    EXPECT_FALSE(store->addAccount(QString::fromUtf16(u"\uFF45\uFF56\uFF41"), digest));
    EXPECT_FALSE(store->addAccount(QString::fromUtf16(u"\u0435va"), digest));
    EXPECT_FALSE(store->addAccount(QStringLiteral("../../etc/passwd"), digest));
    EXPECT_TRUE(store->addAccount(QStringLiteral("Jiří"), digest));
    const QDate today = QDate::currentDate();
    // Login normalises the typed name too, so " EVA " finds eva. accountName returns the name as
    // it was registered, "Jiří", not its key.
    EXPECT_EQ(store->login(QStringLiteral(" EVA "), passwordDigest(Password), today).kind,
              web::LoginCheck::Ok);
    EXPECT_EQ(store->login(QStringLiteral("JIŘÍ"), digest, today).kind, web::LoginCheck::Ok);
    EXPECT_EQ(store->accountName(store->accountId(QStringLiteral("jiří"))), QStringLiteral("Jiří"));
}

// Accounts created before names were normalised keep logging in: each gets the key of its name,
// and one whose key an earlier account holds is found by its exact name.
TEST(WebServiceStore, NamesOfAnOlderDatabaseStayLoginable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.sqlite"));
    const QString evaDigest = passwordDigest(QStringLiteral("heslo eva"));
    const QString otherDigest = passwordDigest(QStringLiteral("heslo EVA"));
    const QString petrDigest = passwordDigest(QStringLiteral("heslo petr"));
    {
        std::unique_ptr<web::WebStore> store = web::WebStore::open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addAccount(QStringLiteral("eva"), evaDigest));
        ASSERT_TRUE(store->addAccount(QStringLiteral("druha"), otherDigest));
        ASSERT_TRUE(store->addAccount(QStringLiteral("petr"), petrDigest));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Makes the database look as if names were never normalised: no unique index and no keys.
    // druha is renamed EVA, whose key collides with eva's, and petr becomes "Petr Novák", which
    // holds a space that new names may not contain.
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP INDEX accounts_name_key; UPDATE accounts SET name_key = NULL; "
                           "UPDATE accounts SET name = 'EVA' WHERE name = 'druha'; "
                           "UPDATE accounts SET name = 'Petr Novák' WHERE name = 'petr';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Reopening must give every account a key again, since logins below go through keys.
    std::unique_ptr<web::WebStore> store = web::WebStore::open(path);
    ASSERT_TRUE(store);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(store->login(QStringLiteral("eva"), evaDigest, today).kind, web::LoginCheck::Ok);
    EXPECT_EQ(store->login(QStringLiteral("EVA"), otherDigest, today).kind, web::LoginCheck::Ok);
    // Trailing space and lowercase still find "Petr Novák": its key is built by the same
    // normalisation used when logging in.
    EXPECT_EQ(store->login(QStringLiteral("petr novák "), petrDigest, today).kind, web::LoginCheck::Ok);
    // eva and EVA stay two accounts, each still reachable by its own exact name.
    EXPECT_NE(store->accountId(QStringLiteral("eva")), store->accountId(QStringLiteral("EVA")));
}

TEST_F(WebService, RegistrationIsOffUnlessAskedForAndLimitedPerAddress)
{
    start();
    httplib::Client client("127.0.0.1", port);
    auto [cookie, token] = openPage(client);
    ASSERT_FALSE(token.empty());
    const httplib::Headers headers{{"Cookie", cookie}};
    // Each registration posts the page's token along with the cookie that came with it, because
    // forms without them are refused.
    auto registerAs = [&](const std::string& name) {
        return client.Post("/register", headers, "form=" + token + "&name=" + name + "&password=heslo12345",
                           "application/x-www-form-urlencoded");
    };
    EXPECT_FALSE(QString::fromStdString(client.Get("/")->body).contains(QStringLiteral("Registrace")));
    httplib::Result r = registerAs("jana");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    EXPECT_EQ(store->accountId(QStringLiteral("jana")), 0);
    // The server must be stopped and its thread joined before start runs again. start replaces
    // both, and assigning to a still-joinable std::thread would terminate the program.
    server->stop();
    thread.join();

    web::WebServer::Options options;
    options.registration = true;
    start(options);
    httplib::Client open("127.0.0.1", port);
    std::tie(cookie, token) = openPage(open);
    const httplib::Headers openHeaders{{"Cookie", cookie}};
    auto registerOpen = [&](const std::string& name) {
        return open.Post("/register", openHeaders, "form=" + token + "&name=" + name + "&password=heslo12345",
                         "application/x-www-form-urlencoded");
    };
    // The name arrives URL-encoded, so the service decodes it to ../../etc/passwd before checking
    // it.
    r = registerOpen("..%2F..%2Fetc%2Fpasswd");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_TRUE(QString::fromStdString(r->body).contains(QStringLiteral("jen písmena, číslice")));
    r = registerOpen("ev%E2%80%8Ba");
    EXPECT_TRUE(QString::fromStdString(r->body).contains(QStringLiteral("Login smí obsahovat")));
    r = registerOpen("");
    EXPECT_TRUE(QString::fromStdString(r->body).contains(QStringLiteral("Zadejte login.")));
    r = registerOpen("EVA");
    // EVA is refused as taken because its key equals eva's.
    EXPECT_EQ(r->status, 409);
    r = registerOpen("jana");
    EXPECT_EQ(r->status, 303);
    EXPECT_NE(store->accountId(QStringLiteral("jana")), 0);
    r = registerOpen("petr");
    // The five earlier attempts from this address count: the path-like name, the zero-width space,
    // the empty name, EVA and jana. Refused ones count as well as the successful one, so petr is
    // the sixth.
    EXPECT_EQ(r->status, 429) << "five attempts an hour from one address";
    EXPECT_EQ(store->accountId(QStringLiteral("petr")), 0);

    // An empty login name is told about the name.
    r = open.Post("/login", openHeaders, "form=" + token + "&name=%20&password=x",
                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_TRUE(QString::fromStdString(r->body).contains(QStringLiteral("Zadejte login.")));
}

// Forms of the web view carry the page's token: a form from another site, which cannot know it,
// changes nothing, whatever its headers say.
TEST_F(WebService, FormsWithoutThePagesTokenAreRefused)
{
    start();
    httplib::Client client("127.0.0.1", port);
    const std::string credentials = "&name=eva&password=tajn%C3%A9%20heslo";
    // 32 characters of 'a' look like a token but match no page, and no cookie is sent. The login
    // is refused with 403 and no session cookie is set even though the credentials are right.
    httplib::Result forged = client.Post("/login", "form=" + std::string(32, 'a') + credentials,
                                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403);
    EXPECT_EQ(forged->get_header_value("Set-Cookie").find("vidorka_session"), std::string::npos);

    const auto [formCookie, token] = openPage(client);
    const httplib::Result login =
        client.Post("/login", {{"Cookie", formCookie}}, "form=" + token + credentials,
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 303);
    std::string session = login->get_header_value("Set-Cookie");
    session = session.substr(0, session.find(';'));
    // Both cookies go in one Cookie header, as a browser would send them.
    const std::string cookies = formCookie + "; " + session;

    // Logging out from another site: the browser sends the cookies (or not), never the token.
    forged = client.Post("/logout", {{"Cookie", cookies}}, "", "application/x-www-form-urlencoded");
    EXPECT_EQ(forged->status, 403);
    // The session token is the cookie's value after '='.
    const QString token64 = QString::fromStdString(session.substr(session.find('=') + 1));
    EXPECT_NE(store->sessionAccount(token64), 0);
    const httplib::Result out =
        client.Post("/logout", {{"Cookie", cookies}}, "form=" + token, "application/x-www-form-urlencoded");
    EXPECT_EQ(out->status, 303);
    EXPECT_EQ(store->sessionAccount(token64), 0);
}

// Bodies larger than allowed are refused from their Content-Length; a request without a session
// may send only a little before its credentials. Memory stays near idle meanwhile.
TEST_F(WebService, BigUnauthenticatedUploadsAreRefusedBeforeTheyFillMemory)
{
    web::WebServer::Options options;
    // 64 MiB is 67,108,864 bytes.
    options.maxBodyBytes = 64 * 1024 * 1024;
    start(options);
    const qint64 idle = residentKiB();

    // 209,715,200 bytes is 200 MiB, over the limit. The 413 must come from the header alone, since
    // no body is ever sent.
    RawConnection declared("127.0.0.4", port);
    ASSERT_TRUE(declared.send("POST /import HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                              "boundary=XYZ\r\nContent-Length: 209715200\r\n\r\n"));
    const std::string refused = declared.answer();
    EXPECT_EQ(statusOf(refused), 413);

    // Four uploads that put a large poster before any credentials, sent at once: two are cut
    // after a little, two logins (which carry the upload's posters) are read past the poster.
    const std::string chunk(1024 * 1024, 'x');
    // All four uploads come from one address, 127.0.0.5. cut counts uploads that ended as each
    // kind is expected to end.
    std::vector<std::thread> uploads;
    std::atomic_int cut{0};
    std::atomic<qint64> peak{0};
    for (int i = 0; i < 4; ++i) {
        uploads.emplace_back([&, i] {
            RawConnection upload("127.0.0.5", port);
            const std::string poster = "--XYZ\r\nContent-Disposition: form-data; name=\"poster_0\"; "
                                       "filename=\"a.jpg\"\r\n\r\n";
            // The first two declare 60,000,000 bytes, under the limit, and send up to 32 MiB of
            // poster without any session. They count if sending fails because the service closed
            // the connection, or if the answer is 403.
            if (i < 2) {
                bool sending =
                    upload.send("POST /import HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                                "boundary=XYZ\r\nContent-Length: 60000000\r\n\r\n" +
                                poster);
                for (int mb = 0; sending && mb < 32; ++mb)
                    sending = upload.send(chunk);
                // Only the highest reading taken by any thread is kept.
                peak = std::max(peak.load(), residentKiB());
                if (!sending || statusOf(upload.answer()) == 403)
                    ++cut;
            } else {
                const std::string tail = "\r\n" + multipartBody({{"username", "eva"}, {"password", "x"}});
                // The exact length of the poster header, 24 MiB of data and the closing fields, so
                // the service reads the whole body to reach the credentials.
                const std::size_t length = poster.size() + 24 * chunk.size() + tail.size();
                bool sending = upload.send("POST /external-login HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                           "multipart/form-data; boundary=XYZ\r\nContent-Length: " +
                                           std::to_string(length) + "\r\n\r\n" + poster);
                for (int mb = 0; sending && mb < 24; ++mb)
                    sending = upload.send(chunk);
                sending = sending && upload.send(tail);
                peak = std::max(peak.load(), residentKiB());
                const std::string answer = upload.answer();
                // With the wrong password "x", success here means the login was read to its end
                // and answered with a one-character body.
                if (sending && statusOf(answer) == 200 && bodyOf(answer).size() == 1)
                    ++cut;
            }
        });
    }
    for (std::thread& t : uploads)
        t.join();
    EXPECT_EQ(cut.load(), 4);
    // The limit is in KiB: 100 × 1024 KiB is 100 MiB over the idle reading.
    EXPECT_LT(peak.load() - idle, 100 * 1024) << "KiB over idle";
    RecordProperty("peakKiBOverIdle", std::to_string(peak.load() - idle));
    // Nothing waits on the disk either.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("upload-*")}).isEmpty());
}

// Ten connections that trickle their headers take neither the workers nor the answer of a normal
// request; each is cut at the header deadline, and one address holds only so many connections.
TEST_F(WebService, TricklingClientsDoNotBlockANormalRequest)
{
    web::WebServer::Options options;
    // A request's header must be complete within 1.5 s.
    options.limits.headerDeadline = std::chrono::milliseconds(1500);
    start(options);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 10; ++i) {
        slow.push_back(std::make_unique<RawConnection>("127.0.0.6", port));
        // Only the request line is sent, so each of the ten connections stays waiting for the rest
        // of its header.
        ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\n"));
    }
    // Beyond the per-address cap the service closes at once.
    std::vector<RawConnection*> admitted;
    for (auto& c : slow) {
        // Connections over the per-address cap are closed within 300 ms. The ones left open must
        // number exactly connectionsPerAddress.
        if (!c->closedWithin(std::chrono::milliseconds(300)))
            admitted.push_back(c.get());
    }
    EXPECT_EQ(int(admitted.size()), options.limits.connectionsPerAddress);

    httplib::Client normal("127.0.0.1", port);
    // Short timeouts make the request fail quickly if the slow connections were holding all
    // workers.
    normal.set_connection_timeout(2);
    normal.set_read_timeout(2);
    const httplib::Result page = normal.Get("/healthz");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    // A header line now and then does not keep a connection past its deadline.
    for (int round = 0; round < 4; ++round) {
        // Four rounds of 400 ms are 1.6 s, past the 1.5 s deadline. A header line in each round
        // must not reset it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        for (RawConnection* c : admitted)
            c->send("X-Trickle: 1\r\n");
    }
    int cut = 0;
    for (RawConnection* c : admitted)
        cut += c->closedWithin(std::chrono::milliseconds(1000)) ? 1 : 0;
    EXPECT_EQ(cut, options.limits.connectionsPerAddress);
}

// A body that comes slower than the service's least rate is cut once its grace has passed.
TEST_F(WebService, ATricklingBodyIsCut)
{
    web::WebServer::Options options;
    // After a grace of 500 ms, a body arriving slower than the service's least rate is cut.
    options.limits.bodyGrace = std::chrono::milliseconds(500);
    start(options);
    RawConnection slow("127.0.0.9", port);
    // 100,000 bytes are declared but only the opening boundary is sent.
    ASSERT_TRUE(slow.send("POST /import HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                          "boundary=XYZ\r\nContent-Length: 100000\r\n\r\n--XYZ\r\n"));
    bool closed = false;
    // One byte about every 100 ms, for about 2 s at most. The connection must be closed before
    // then.
    for (int i = 0; i < 20 && !closed; ++i) {
        slow.send("x");
        closed = slow.closedWithin(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(closed);
}

TEST_F(WebService, HealthAndTheAccessLogWithoutQueries)
{
    start();
    httplib::Client client("127.0.0.1", port);
    const httplib::Result health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(health->body))
                  .object()
                  .value(u"database")
                  .toString(),
              QStringLiteral("ok"));
    // The query holds a marker value that must not reach the log. /poster gives 404 here.
    ASSERT_TRUE(client.Get("/poster?list=1&id=secret-value"));
    // Two log lines are expected: /healthz and /poster.
    ASSERT_EQ(awaitLogLines(QStringLiteral("127.0.0.1 GET"), 2).size(), 2) << qPrintable(log.join(u'\n'));
    // The lines come in the order the answers were done, not necessarily the requests'.
    const QStringList healthLines = logLines(QStringLiteral("/healthz"));
    ASSERT_EQ(healthLines.size(), 1);
    // One line per answer: an ISO timestamp in UTC and the client address, then the method and the
    // quoted path without its query. Then come the status, a number, a duration in milliseconds,
    // and an empty account for a request without a session.
    EXPECT_TRUE(healthLines[0].contains(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ 127.0.0.1 GET "
                                          "\"/healthz\" 200 \\d+ \\d+ms account=\"\"$"))))
        << qPrintable(healthLines[0]);
    EXPECT_EQ(logLines(QStringLiteral("\"/poster\" 404")).size(), 1);
    EXPECT_TRUE(logLines(QStringLiteral("secret")).isEmpty());
    server->stop();
    thread.join();

    // A quiet server writes no access log lines.
    web::WebServer::Options quiet;
    quiet.quiet = true;
    start(quiet);
    {
        // The log is cleared under the lock because the callback may run on other threads.
        // Clearing after start also drops any line written while starting.
        std::lock_guard lock(logMutex);
        log.clear();
    }
    httplib::Client again("127.0.0.1", port);
    ASSERT_TRUE(again.Get("/healthz"));
    // Waits the full 2 s, since one line never arrives.
    EXPECT_TRUE(awaitLogLines(QStringLiteral("GET"), 1).isEmpty());
}

// The administrator's commands work on the database of a running service.
TEST_F(WebService, TheAdministratorManagesAccountsAndBacksUpWhileServing)
{
    start();
    const QString db = dir.filePath(QStringLiteral("web.sqlite"));
    const qint64 eva = store->accountId(QStringLiteral("eva"));
    // eva gets one list with two films: the first with a 1000-byte poster, the second without one.
    // A session is created so that passwd can be shown to end it.
    web::WebStore::Upload upload;
    upload.films.push_back({QStringLiteral("1"),
                            R"({"title":"Kolja"})",
                            QStringLiteral("2024-01-01 10:00:00"),
                            web::StoredPoster{"image/jpeg", QByteArray(1000, 'p')},
                            {}});
    upload.films.push_back({QStringLiteral("2"),
                            R"({"title":"Obecná škola"})",
                            QStringLiteral("2024-01-01 10:00:00"),
                            std::nullopt,
                            {}});
    ASSERT_TRUE(store->storeUpload(store->listId(eva, QStringLiteral("/home/eva/Filmy.xls")), upload));
    const QString session = store->createSession(eva);

    // Runs the administrator program on the same database file the running service uses. Input is
    // written to its stdin and stdin is then closed. Returns its exit code and standard output.
    auto run = [&](const QStringList& args, const QByteArray& input = {}) {
        QProcess process;
        // args is a const reference, so it is copied before --db and the path are appended.
        process.start(QStringLiteral(VIDORKA_WEB_PATH), QStringList(args) << QStringLiteral("--db") << db);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    };
    EXPECT_EQ(run({QStringLiteral("adduser"), QStringLiteral("jan")}, "heslo jana\n").first, 0);
    EXPECT_EQ(run({QStringLiteral("adduser"), QStringLiteral("../jan")}, "heslo jana\n").first, 1);
    // JAN is refused because its key equals jan's.
    EXPECT_EQ(run({QStringLiteral("adduser"), QStringLiteral("JAN")}, "heslo jana\n").first, 1);

    auto [code, out] = run({QStringLiteral("users")});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\neva\t1\t2\t(\\d+)\t-\n"))))
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("\njan\t0\t0\t0\t-\n"))) << qPrintable(out);
    // The command normalises the name too, so EVA finds eva's list.
    std::tie(code, out) = run({QStringLiteral("lists"), QStringLiteral("EVA")});
    EXPECT_TRUE(out.contains(QStringLiteral("\n2\t/home/eva/Filmy.xls\n"))) << qPrintable(out);

    EXPECT_EQ(run({QStringLiteral("passwd"), QStringLiteral("eva")}, "nové heslo\n").first, 0);
    EXPECT_EQ(
        store
            ->login(QStringLiteral("eva"), passwordDigest(QStringLiteral("nové heslo")), QDate::currentDate())
            .kind,
        web::LoginCheck::Ok);
    // Changing the password ends eva's existing session.
    EXPECT_EQ(store->sessionAccount(session), 0);
    EXPECT_EQ(run({QStringLiteral("passwd"), QStringLiteral("nikdo")}, "nové heslo\n").first, 1);

    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    EXPECT_EQ(run({QStringLiteral("backup"), copy}).first, 0);
    // The second backup to the same path must fail rather than overwrite the first.
    EXPECT_EQ(run({QStringLiteral("backup"), copy}).first, 1) << "an existing file is never overwritten";
    // Neither group nor others may read the copy.
    EXPECT_EQ(QFile::permissions(copy) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    EXPECT_EQ(
        run({QStringLiteral("dellist"), QStringLiteral("eva"), QStringLiteral("/home/eva/Filmy.xls")}).first,
        0);
    EXPECT_TRUE(store->lists(eva).empty());
    EXPECT_EQ(run({QStringLiteral("deluser"), QStringLiteral("jan")}).first, 0);
    // Deleting an account that no longer exists fails with exit code 1.
    EXPECT_EQ(run({QStringLiteral("deluser"), QStringLiteral("jan")}).first, 1);
    EXPECT_EQ(store->accountId(QStringLiteral("jan")), 0);

    // The copy holds the moment it was taken: both accounts, eva's list and poster.
    std::unique_ptr<web::WebStore> restored = web::WebStore::open(copy);
    ASSERT_TRUE(restored);
    EXPECT_NE(restored->accountId(QStringLiteral("jan")), 0);
    const qint64 evaThen = restored->accountId(QStringLiteral("eva"));
    ASSERT_EQ(restored->lists(evaThen).size(), 1u);
    EXPECT_TRUE(restored->poster(restored->lists(evaThen)[0].id, QStringLiteral("1")));
}

// Behind a reverse proxy every connection comes from the proxy: the client is the one it names,
// and the proxy's connections are not capped as one address.
TEST_F(WebService, BehindATrustedProxyTheForwardedClientCounts)
{
    web::WebServer::Options options;
    // Only connections from this address may name the client in X-Forwarded-For.
    options.trustedProxy = QStringLiteral("127.0.0.7");
    start(options);
    std::vector<std::unique_ptr<RawConnection>> held;
    // Two more than the per-address cap, each with an incomplete header. None may be closed within
    // 200 ms, so the proxy is not capped as one address.
    for (int i = 0; i < options.limits.connectionsPerAddress + 2; ++i) {
        held.push_back(std::make_unique<RawConnection>("127.0.0.7", port));
        ASSERT_TRUE(held.back()->send("GET /healthz HTTP/1.1\r\n"));
    }
    for (auto& c : held)
        EXPECT_FALSE(c->closedWithin(std::chrono::milliseconds(200)));

    RawConnection proxied("127.0.0.7", port);
    ASSERT_TRUE(proxied.send(
        postRequest("/external-login", multipartBody({{"username", "eva"}, {"password", "x"}}),
                    "multipart/form-data; boundary=XYZ", "X-Forwarded-For: 10.1.1.1, 203.0.113.9\r\n")));
    EXPECT_EQ(bodyOf(proxied.answer()), "4");
    EXPECT_EQ(logLines(QStringLiteral("login failed account=\"eva\" address=203.0.113.9")).size(), 1);

    // Anyone else's X-Forwarded-For is ignored.
    RawConnection direct("127.0.0.8", port);
    ASSERT_TRUE(
        direct.send(postRequest("/external-login", multipartBody({{"username", "eva"}, {"password", "x"}}),
                                "multipart/form-data; boundary=XYZ", "X-Forwarded-For: 203.0.113.9\r\n")));
    EXPECT_EQ(bodyOf(direct.answer()), "4");
    EXPECT_EQ(logLines(QStringLiteral("address=127.0.0.8")).size(), 1);
}
