// The client's chain against a running vidorka-web on 127.0.0.1.
#include "core/ListNames.h"
#include "core/Settings.h"
#include "support/FakeHttpServer.h"
#include "support/FilmBuilder.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "sync/SyncChain.h"
#include "sync/WebSession.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace vidorka;
using namespace vidorka::sync;
using test::film;

namespace {

// Every Computer opens the list under this one path, so all of them meet on the same list of
// account eva on the service.
const QString ListPath = QStringLiteral("/home/eva/Filmy/Moje.xls");
const QString Password = QStringLiteral("tajné heslo");
// The explicit length keeps the embedded zero bytes, which the plain C-string constructor would
// stop at.
const QByteArray Jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00poster-bytes", 21);
// Holds quotes, a comment marker and an HTML tag, so the tests can check that a title reaches the
// service, a second computer and the web view unchanged in content and is escaped where shown.
const QString SqlTitle = QStringLiteral("Robert'); DROP TABLE films;-- \"uvozovky\" <b>");

// The same id always gives the same URL, and that is how findInUrls finds a film's row on any
// computer.
QString url(const QString& id)
{
    return QStringLiteral("https://www.csfd.cz/film/") + id;
}

// Passing an empty value for changed gives a film with no change time, which the second test uses
// to see the run stamp it with the clock's time.
FilmRecord row(const QString& id, const QString& title,
               const QString& changed = QStringLiteral("20240101120000"))
{
    return film({{Col::Title, title}, {Col::Url, url(id)}, {Col::Changed, changed}});
}

// Counts how often the chain asks the host to forget the stored password; the wrong-password test
// expects one call per refused login.
class RecordingHost final : public SyncHost
{
public:
    void clearStoredPassword() override { ++cleared; }
    int cleared = 0;
};

// One computer with Vidorka: its data folder, its list and the answers its user gives.
struct Computer
{
    explicit Computer(const QString& webBase)
    {
        endpoints.webBase = webBase;
        films.setPath(ListPath);
    }

    // A fresh SyncChain is built for every run, so only the list, the data folder and the sync
    // memory written below carry state from one run to the next.
    bool sync(const QString& user = QStringLiteral("eva"), const QString& password = Password)
    {
        // The data folder is passed with a trailing slash.
        SyncEnvironment env{films, ui, prompter, clock, endpoints, dir.path() + u'/', &host};
        // The service is given passwordDigest of the password, not the password itself.
        SyncChain chain(env, {user, passwordDigest(password)});
        const bool ok = chain.run();
        counts = chain.counts();
        error = chain.error();
        // The list is saved at once, and its memory with it.
        if (chain.memory()) {
            // Written even when the run failed, whenever the chain produced a memory.
            EXPECT_TRUE(writeSyncMemory(syncMemoryPath(dir.path(), ListPath), *chain.memory()));
        }
        return ok;
    }

    // Posters live in the subfolder obrázky of the computer's own data folder.
    QString posterPath(const QString& name) const { return dir.filePath(QStringLiteral("obrázky/") + name); }

    // Each Computer gets its own temporary data folder, so two computers in one test share nothing
    // but the service.
    QTemporaryDir dir;
    // Fixed at 2024-06-01 10:00, which is why a film without a change time ends up stamped
    // 20240601100000.
    test::TestClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 0))};
    // Declared after clock because the list is built with it, and members are initialised in
    // declaration order.
    FilmList films{clock};
    test::InlineUiDispatcher ui;
    test::ScriptedPrompter prompter;
    RecordingHost host;
    Endpoints endpoints;
    SyncCounts counts;
    QString error;
};

class SyncService : public ::testing::Test
{
protected:
    // Every test starts with account eva already on a fresh database in a temporary folder and a
    // running server with default options.
    void SetUp() override
    {
        store = web::WebStore::open(dir.filePath(QStringLiteral("web.sqlite")));
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addAccount(QStringLiteral("eva"), passwordDigest(Password)));
        start({});
    }
    void TearDown() override { stop(); }
    // The options are taken by value, so the fixed test settings below override whatever the
    // caller set for these fields.
    void start(web::WebServer::Options options)
    {
        options.busyWait = std::chrono::milliseconds(200);
        // Uploads are spooled into the test folder, which lets the large-poster test check that no
        // upload-* file is left behind.
        options.spoolDir = dir.path();
        options.quiet = true;
        // Swallows the server's log lines so test output stays clean.
        options.log = [](const QString&) {
        };
        server = std::make_unique<web::WebServer>(*store, options);
        // Port 0 lets the system choose a free port; the returned number is what base() and the
        // raw clients use.
        port = server->bind(QStringLiteral("127.0.0.1"), 0);
        ASSERT_GT(port, 0);
        // The server listens on its own thread, because the chain's requests in each test run on
        // the test thread.
        thread = std::thread([this] { server->listen(); });
        // Waits until the server is running, so the first request cannot arrive before it accepts
        // connections.
        while (!server->isRunning())
            std::this_thread::yield();
    }
    // The quota test calls stop and then start; the join here is needed before start assigns a new
    // std::thread, since assigning to a still-joinable thread calls std::terminate.
    void stop()
    {
        if (server)
            server->stop();
        if (thread.joinable())
            thread.join();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    // Goes from account name to account id, then to the id of the list at ListPath, then to its
    // stored films.
    std::vector<web::StoredFilm> serviceFilms()
    {
        return store->films(store->listId(store->accountId(QStringLiteral("eva")), ListPath));
    }
    static QString titleOf(const web::StoredFilm& f)
    {
        // Returns an empty string when the stored JSON has no title.
        return QJsonDocument::fromJson(f.json).object().value(QStringLiteral("title")).toString();
    }

    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread thread;
    int port = 0;
};

// Logs in on the web view as a browser does: the page first, then its login form with the page's
// token. The cookies to send afterwards.
httplib::Headers webLogin(httplib::Client& client, std::string* setCookie = nullptr)
{
    // The first page sets a form cookie; its value is also the token that the login form must
    // carry.
    const httplib::Result page = client.Get("/");
    EXPECT_TRUE(page);
    // Keeps only name=value by cutting at the first ';', dropping the cookie's attributes.
    const std::string formCookie =
        page->get_header_value("Set-Cookie").substr(0, page->get_header_value("Set-Cookie").find(';'));
    const std::string token = formCookie.substr(formCookie.find('=') + 1);
    // The password field is Password percent-encoded from its UTF-8 bytes, as a browser would send
    // it.
    const httplib::Result login = client.Post("/login", {{"Cookie", formCookie}},
                                              "form=" + token + "&name=eva&password=tajn%C3%A9%20heslo",
                                              "application/x-www-form-urlencoded");
    EXPECT_TRUE(login);
    // A successful login answers with a 303 redirect and the session cookie.
    EXPECT_EQ(login->status, 303);
    const std::string session = login->get_header_value("Set-Cookie");
    if (setCookie)
        *setCookie = session;
    // Both cookies are sent together, form cookie first; the logout test relies on that order to
    // read the form token back.
    return {{"Cookie", formCookie + "; " + session.substr(0, session.find(';'))}};
}

QString lastText(const test::ScriptedPrompter& p)
{
    // An empty string when no question has been asked, so a test that expects a message fails
    // instead of reading past the end.
    return p.questions().isEmpty() ? QString() : p.questions().constLast().text;
}

} // namespace

TEST_F(SyncService, TwoComputersConvergeWithPostersAndVerbatimTexts)
{
    Computer a(base());
    FilmRecord first = row(QStringLiteral("1"), SqlTitle);
    // A poster name plus the file written below makes the upload carry the poster.
    first[Col::Poster] = QStringLiteral("1.jpg");
    // Newline, both quote kinds, backslash and percent check that the content is stored verbatim.
    first[Col::Content] = QStringLiteral("Řádek\nDalší ' \" \\ %");
    a.films.appendFilm(first);
    a.films.appendFilm(row(QStringLiteral("2"), QStringLiteral("Druhý")));
    test::writeFile(a.posterPath(QStringLiteral("1.jpg")), Jpeg);
    // One queued Ok acknowledges the closing message of the run.
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync()) << qPrintable(a.error);
    // The '\r' separates the lines of the message; the counts line shows two films sent.
    EXPECT_EQ(lastText(a.prompter), QStringLiteral("Synchronizace dokončena.\rOdesláno filmů: 2, staženo: 0, "
                                                   "odebráno zde: 0, odebráno na Vidorka.com: 0."));
    EXPECT_EQ(a.counts.sent, 2);
    ASSERT_EQ(serviceFilms().size(), 2u);
    EXPECT_EQ(titleOf(serviceFilms()[0]), SqlTitle);
    EXPECT_TRUE(serviceFilms()[0].hasPoster);

    // A second computer with its own film and an empty data folder.
    Computer b(base());
    b.films.appendFilm(row(QStringLiteral("3"), QStringLiteral("Třetí")));
    b.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(b.sync()) << qPrintable(b.error);
    EXPECT_EQ(b.counts.sent, 1);
    // Films 1 and 2 come down from the service while film 3 goes up.
    EXPECT_EQ(b.counts.fetched, 2);
    ASSERT_EQ(b.films.filmCount(), 3);
    EXPECT_TRUE(b.films.listModified());
    const int r1 = b.films.findInUrls(url(QStringLiteral("1")));
    // findInUrls returns 0 for a film that is not there, so rows count from 1.
    ASSERT_GT(r1, 0);
    EXPECT_EQ(b.films.cell(r1, Col::Title), SqlTitle);
    EXPECT_EQ(b.films.cell(r1, Col::Content), first[Col::Content]);
    EXPECT_EQ(b.films.cell(r1, Col::Poster), QStringLiteral("1.jpg"));
    // The downloaded film keeps a's change time, not the time of b's clock.
    EXPECT_EQ(b.films.cell(r1, Col::Changed), QStringLiteral("20240101120000"));
    EXPECT_EQ(test::readFile(b.posterPath(QStringLiteral("1.jpg"))), Jpeg);
    // The films b asked for stay on the service although its upload listed them for deletion.
    EXPECT_EQ(serviceFilms().size(), 3u);

    // Back on the first computer: the third film arrives, nothing else moves.
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync()) << qPrintable(a.error);
    // a sends nothing, since none of its films changed after its previous run.
    EXPECT_EQ(a.counts.sent, 0);
    EXPECT_EQ(a.counts.fetched, 1);
    EXPECT_EQ(a.films.filmCount(), 3);

    // Nothing changed anywhere: only login and check, then the message.
    b.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(b.sync());
    // With every count at zero the message below has no counts line.
    EXPECT_EQ(b.counts.sent + b.counts.fetched + b.counts.removedHere + b.counts.removedThere, 0);
    EXPECT_EQ(lastText(b.prompter), QStringLiteral("Synchronizace dokončena."));
}

TEST_F(SyncService, ALaterLocalChangeGoesUpAndALaterServiceChangeComesDown)
{
    Computer a(base());
    a.films.appendFilm(row(QStringLiteral("1"), QStringLiteral("Původní")));
    a.films.appendFilm(row(QStringLiteral("2"), QStringLiteral("Původní 2")));
    // The empty change time makes this film take the time of the check.
    a.films.appendFilm(row(QStringLiteral("3"), QStringLiteral("Bez času"), {}));
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync());
    // A film without a change time takes the time of the check, in the table and on the service.
    EXPECT_EQ(a.films.cell(3, Col::Changed), QStringLiteral("20240601100000"));
    ASSERT_EQ(serviceFilms().size(), 3u);
    // The service shows the same moment in its own form, yyyy-MM-dd hh:mm:ss.
    EXPECT_EQ(serviceFilms()[2].date, QStringLiteral("2024-06-01 10:00:00"));

    Computer b(base());
    // b's film 1 is changed 2024-03-01, later than a's 2024-01-01, so b's version goes up; film 2
    // matches and does not move; film 3 comes down.
    b.films.appendFilm(
        row(QStringLiteral("1"), QStringLiteral("Změněno na b"), QStringLiteral("20240301000000")));
    b.films.appendFilm(row(QStringLiteral("2"), QStringLiteral("Původní 2")));
    b.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(b.sync());
    EXPECT_EQ(b.counts.sent, 1);
    EXPECT_EQ(b.counts.fetched, 1);

    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(a.counts.fetched, 1);
    // a takes b's newer title and b's change time with it.
    EXPECT_EQ(a.films.cell(1, Col::Title), QStringLiteral("Změněno na b"));
    EXPECT_EQ(a.films.cell(1, Col::Changed), QStringLiteral("20240301000000"));
}

TEST_F(SyncService, AFilmRemovedOnOneComputerGoesFromEveryComputerUnlessChangedLater)
{
    Computer a(base());
    for (const char* id : {"1", "2", "3", "4"})
        a.films.appendFilm(row(QString::fromLatin1(id), QStringLiteral("Film")));
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync());
    Computer b(base());
    b.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(b.sync());
    ASSERT_EQ(b.films.filmCount(), 4);

    // b changes 4 and synchronises; a, which has not seen that change, removes 2, 3 and 4.
    const int four = b.films.findInUrls(url(QStringLiteral("4")));
    // The new change time 20240201000000 is later than the 20240101120000 that a holds for film 4.
    b.films.setCell(four, Col::Changed, QStringLiteral("20240201000000"));
    b.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(b.sync());
    for (const char* id : {"2", "3", "4"})
        a.films.removeFilm(a.films.findInUrls(url(QString::fromLatin1(id))));
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync()) << qPrintable(a.error);
    // 4 changed since a last saw it: that change is newer, 4 comes back.
    EXPECT_EQ(a.counts.removedThere, 2);
    EXPECT_EQ(a.counts.fetched, 1);
    std::vector<web::StoredFilm> left = serviceFilms();
    ASSERT_EQ(left.size(), 2u);
    // The service keeps 1 and 4.
    EXPECT_EQ(left[0].csfdId, QStringLiteral("1"));
    EXPECT_EQ(left[1].csfdId, QStringLiteral("4"));

    // b rates 3 after the removal: 2 goes from b, 3 stays and goes back to the service.
    const int three = b.films.findInUrls(url(QStringLiteral("3")));
    b.films.setCell(three, Col::UserRating, QStringLiteral("5"));
    // 20240701000000 is later than the 2024-06-01 10:00 of both clocks, so b's rating counts as
    // newer than a's removal.
    b.films.setCell(three, Col::Changed, QStringLiteral("20240701000000"));
    b.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(b.sync()) << qPrintable(b.error);
    // b loses film 2, which it did not change, and sends film 3 back.
    EXPECT_EQ(b.counts.removedHere, 1);
    EXPECT_EQ(b.counts.sent, 1);
    EXPECT_EQ(b.films.findInUrls(url(QStringLiteral("2"))), 0);
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(a.films.cell(a.films.findInUrls(url(QStringLiteral("3"))), Col::UserRating),
              QStringLiteral("5"));
    // 1, 3 and 4 are on the service and on both computers.
    EXPECT_EQ(serviceFilms().size(), 3u);
    EXPECT_EQ(a.films.filmCount(), 3);
    EXPECT_EQ(b.films.filmCount(), 3);

    // An older copy of 2 from a computer that knows nothing of the removal stays removed.
    Computer old(base());
    // This copy of 2 carries the default 20240101120000 change time, older than the removal.
    old.films.appendFilm(row(QStringLiteral("2"), QStringLiteral("Film")));
    old.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(old.sync());
    // The removal wins, so the new computer drops its copy and the service keeps its three films.
    EXPECT_EQ(old.counts.removedHere, 1);
    EXPECT_EQ(serviceFilms().size(), 3u);
}

TEST_F(SyncService, ARunHoldsItsListFromTheCheckToItsEnd)
{
    httplib::Client client("127.0.0.1", port);
    // Speaks the protocol directly with an empty film list; run is left out when empty, and more
    // adds extra fields.
    auto post = [&](const char* path, const std::string& run,
                    std::initializer_list<std::pair<const char*, std::string>> more = {}) {
        httplib::MultipartFormDataItems form{{"username", "eva", "", ""},
                                             {"password", passwordDigest(Password).toStdString(), "", ""},
                                             {"listPath", ListPath.toStdString(), "", ""},
                                             {"data", R"({"movies":[],"moviesToDelete":[]})", "", ""}};
        if (!run.empty())
            form.push_back({"run", run, "", ""});
        for (const auto& [name, value] : more)
            form.push_back({name, value, "", ""});
        return client.Post(path, form);
    };
    // Two 32-character run ids that differ.
    const std::string first(32, 'a');
    const std::string second(32, 'b');
    // The first check claims the list for run first, and the reply names that run.
    httplib::Result r = post("/check", first);
    ASSERT_TRUE(r);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value(u"run").toString(),
              QString::fromStdString(first));

    // Another run is told to come back; an older program that names no run is refused; a request
    // of a run the service does not know is refused.
    r = post("/check", second);
    ASSERT_TRUE(r);
    // While first holds the list, another run gets busy in the reply instead of the list.
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value(u"busy").toBool());
    r = post("/export", {});
    ASSERT_TRUE(r);
    // A request without a run field is refused with 503.
    EXPECT_EQ(r->status, 503);
    r = post("/import", second, {{"end", "1"}});
    ASSERT_TRUE(r);
    // An import that names a run not holding the list is refused with 409.
    EXPECT_EQ(r->status, 409);

    // The check repeated by the run itself is its own; its end frees the list.
    r = post("/check", first);
    ASSERT_TRUE(r);
    // The same run may check again and is answered normally.
    EXPECT_EQ(r->status, 200);
    // end=1 closes the run and frees the list, after which run second gets it.
    r = post("/import", first, {{"end", "1"}});
    ASSERT_TRUE(r);
    EXPECT_TRUE(
        QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value(u"ended").toBool());
    r = post("/check", second);
    ASSERT_TRUE(r);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value(u"run").toString(),
              QString::fromStdString(second));
}

TEST_F(SyncService, WrongPasswordsCountDownPerAccountAndDayAndClearTheDigest)
{
    Computer a(base());
    a.films.appendFilm(row(QStringLiteral("1"), QStringLiteral("Jedna")));
    // After each wrong login the count of attempts left goes down by one, from 4 to 0, and the
    // sixth try finds the attempts used up.
    const QStringList expected{
        QStringLiteral("Neexistující účet či špatné heslo. Zbývají 4 pokusy."),
        QStringLiteral("Neexistující účet či špatné heslo. Zbývají 3 pokusy."),
        QStringLiteral("Neexistující účet či špatné heslo. Zbývají 2 pokusy."),
        QStringLiteral("Neexistující účet či špatné heslo. Zbývá 1 pokus."),
        QStringLiteral("Neexistující účet či špatné heslo. Zbývá 0 pokusů."),
        QStringLiteral("Všechny pokusy o přihlášení byly vyčerpány.\rVynulování proběhne o půlnoci."),
    };
    for (const QString& text : expected) {
        a.prompter.addAnswer(Answer::Ok);
        EXPECT_FALSE(a.sync(QStringLiteral("eva"), QStringLiteral("špatné heslo")));
        EXPECT_EQ(lastText(a.prompter), text);
        EXPECT_EQ(a.prompter.questions().constLast().icon, MessageIcon::Error);
    }
    // Six failures, one request to clear the stored password each.
    EXPECT_EQ(a.host.cleared, 6);
    // The right password is refused too until midnight; nothing was sent.
    a.prompter.addAnswer(Answer::Ok);
    // The right password is refused on the same day once the attempts are used up.
    EXPECT_FALSE(a.sync());
    EXPECT_TRUE(serviceFilms().empty());
    // A login dated tomorrow succeeds, so the count is kept per day.
    EXPECT_EQ(
        store->login(QStringLiteral("eva"), passwordDigest(Password), QDate::currentDate().addDays(1)).kind,
        web::LoginCheck::Ok);

    // An unknown account answers like a wrong password.
    Computer b(base());
    b.prompter.addAnswer(Answer::Ok);
    // nikdo has its own count, which is why it gets the first message.
    EXPECT_FALSE(b.sync(QStringLiteral("nikdo"), Password));
    EXPECT_EQ(lastText(b.prompter), expected[0]);
}

TEST_F(SyncService, APosterWhoseBytesAreNoImageIsRefused)
{
    Computer a(base());
    FilmRecord f = row(QStringLiteral("5"), QStringLiteral("Pět"));
    f[Col::Poster] = QStringLiteral("5.jpg");
    a.films.appendFilm(f);
    // The poster file holds HTML, not image bytes.
    test::writeFile(a.posterPath(QStringLiteral("5.jpg")), "<html><script>alert(1)</script></html>");
    a.prompter.addAnswer(Answer::Ok);
    // The run still succeeds; only the poster is left out.
    ASSERT_TRUE(a.sync());
    ASSERT_EQ(serviceFilms().size(), 1u);
    // The film is stored without a poster.
    EXPECT_FALSE(serviceFilms()[0].hasPoster);
}

TEST_F(SyncService, SettingsUploadStoresTheDisplaySettings)
{
    Computer a(base());
    Settings settings;
    settings.vlastni1 = true;
    settings.vlastni1_nazev = QStringLiteral("Půjčeno");
    // The settings upload uses the same environment as a synchronisation, without a SyncChain.
    SyncEnvironment env{a.films, a.ui, a.prompter, a.clock, a.endpoints, a.dir.path() + u'/', &a.host};
    a.prompter.addAnswer(Answer::Ok);
    TnahraniNastaveni upload(env, {QStringLiteral("eva"), passwordDigest(Password)}, settings);
    // One queued Ok acknowledges the confirmation message.
    ASSERT_TRUE(upload.run()) << qPrintable(upload.error());
    EXPECT_EQ(lastText(a.prompter), QStringLiteral("Nastavení nahráno."));
    const QJsonObject stored =
        QJsonDocument::fromJson(store->settings(store->accountId(QStringLiteral("eva")))).object();
    EXPECT_EQ(stored.value(QStringLiteral("custom_1_name")).toString(), QStringLiteral("Půjčeno"));
    // The true flag is stored as the string "1".
    EXPECT_EQ(stored.value(QStringLiteral("custom_1")).toString(), QStringLiteral("1"));
}

TEST_F(SyncService, TheWebViewShowsTheListEscaped)
{
    Computer a(base());
    // Angle brackets, apostrophes and ampersand must all come out as entities in the page.
    a.films.appendFilm(row(QStringLiteral("1"), QStringLiteral("<script>alert('x')</script> & spol.")));
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync());

    httplib::Client client("127.0.0.1", port);
    std::string cookie;
    const httplib::Headers cookies = webLogin(client, &cookie);
    // The session cookie carries Secure and HttpOnly even over this plain-http test connection.
    EXPECT_NE(cookie.find("Secure"), std::string::npos);
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    const httplib::Result page = client.Get("/", cookies);
    ASSERT_TRUE(page);
    // The page may not be framed, by header and by Content-Security-Policy both.
    EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
              std::string::npos);
    const QString html = QString::fromStdString(page->body);
    // The apostrophe is written as &#39; and the ampersand as &amp;.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; spol.")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    // The list's path is shown as it was synchronised.
    EXPECT_TRUE(html.contains(QStringLiteral("/home/eva/Filmy/Moje.xls")));

    // Sent without the Cookie header, so the list must not appear.
    const httplib::Result anonymous = client.Get("/");
    ASSERT_TRUE(anonymous);
    EXPECT_FALSE(QString::fromStdString(anonymous->body).contains(QStringLiteral("alert")));
}

// Logging out ends the session on the service: the old cookie shows nothing any more.
TEST_F(SyncService, LogoutEndsTheSessionAndTheCookieKnowsItsAge)
{
    Computer a(base());
    a.films.appendFilm(row(QStringLiteral("1"), QStringLiteral("Kolja")));
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync());

    httplib::Client client("127.0.0.1", port);
    std::string setCookie;
    const httplib::Headers cookie = webLogin(client, &setCookie);
    // The Set-Cookie line must carry a Max-Age of 2592000.
    EXPECT_NE(setCookie.find("Max-Age=2592000"), std::string::npos) << setCookie;
    // The form cookie comes first in the header built by webLogin; its 32 characters after '=' are
    // the form token.
    const std::string formToken = cookie.begin()->second.substr(cookie.begin()->second.find('=') + 1, 32);
    // The session token is the cookie value between '=' and the first ';'.
    const std::string token =
        setCookie.substr(setCookie.find('=') + 1, setCookie.find(';') - setCookie.find('=') - 1);
    // The store maps the raw token to eva's account.
    EXPECT_EQ(store->sessionAccount(QString::fromStdString(token)), store->accountId(QStringLiteral("eva")));
    // Kept by its digest only: the database's files never hold the token itself.
    for (const QString& file : {QStringLiteral("web.sqlite"), QStringLiteral("web.sqlite-wal")})
        EXPECT_FALSE(test::readFile(dir.filePath(file)).contains(QByteArray::fromStdString(token)))
            << qPrintable(file);
    // With the session cookie, the page shows the list.
    EXPECT_TRUE(QString::fromStdString(client.Get("/", cookie)->body).contains(QStringLiteral("Kolja")));

    // A form posted from another site changes nothing.
    httplib::Headers crossSite = cookie;
    // The cookie and the form token are both right; only the Sec-Fetch-Site header marks the
    // request as cross-site.
    crossSite.emplace("Sec-Fetch-Site", "cross-site");
    const httplib::Result forged =
        client.Post("/logout", crossSite, "form=" + formToken, "application/x-www-form-urlencoded");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403);
    // The refused logout leaves the session in place.
    EXPECT_EQ(store->sessionAccount(QString::fromStdString(token)), store->accountId(QStringLiteral("eva")));

    ASSERT_TRUE(client.Post("/logout", cookie, "form=" + formToken, "application/x-www-form-urlencoded"));
    EXPECT_FALSE(QString::fromStdString(client.Get("/", cookie)->body).contains(QStringLiteral("Kolja")));
    // After a logout, sessionAccount answers 0 for the token.
    EXPECT_EQ(store->sessionAccount(QString::fromStdString(token)), 0);
}

// The day's limit holds for logins run at once: each is counted before its slow check.
TEST_F(SyncService, ParallelWrongLoginsDoNotGetPastTheDaysLimit)
{
    // A fixed date, so the count cannot be affected by logins on the real day.
    const QDate today(2026, 12, 13);
    std::atomic_int checked{0};
    std::vector<std::thread> attempts;
    // Twelve threads try at once, more than the daily limit.
    for (int i = 0; i < 12; ++i) {
        attempts.emplace_back([&] {
            // Every answer other than Exhausted is counted as an attempt the store actually
            // checked.
            if (store->login(QStringLiteral("eva"), passwordDigest(QStringLiteral("špatné")), today).kind !=
                web::LoginCheck::Exhausted)
                ++checked;
        });
    }
    for (std::thread& t : attempts)
        t.join();
    // Exactly AttemptsPerDay of the twelve were checked.
    EXPECT_EQ(checked.load(), web::WebStore::AttemptsPerDay);
    // Once the day's attempts are used up, even the right password is refused that day.
    EXPECT_EQ(store->login(QStringLiteral("eva"), passwordDigest(Password), today).kind,
              web::LoginCheck::Exhausted);
}

// A poster larger than what a stranger may send before the credentials: the program's upload
// carries the session of its login, so its body is taken (through a file beside the database).
TEST_F(SyncService, ALargePosterTravelsWithTheSessionOfTheLogin)
{
    Computer a(base());
    FilmRecord f = row(QStringLiteral("7"), QStringLiteral("Velký plakát"));
    f[Col::Poster] = QStringLiteral("7.jpg");
    a.films.appendFilm(f);
    // The image bytes go first and 2 MiB of filler follows, so it is still taken as an image while
    // being too large to be sent before the credentials.
    const QByteArray big = Jpeg + QByteArray(2 * 1024 * 1024, 'p');
    test::writeFile(a.posterPath(QStringLiteral("7.jpg")), big);
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync()) << qPrintable(a.error);
    const std::optional<web::StoredPoster> stored =
        store->poster(store->listId(store->accountId(QStringLiteral("eva")), ListPath), QStringLiteral("7"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, big);
    // The spooled upload file is gone once the upload is stored.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("upload-*")}).isEmpty());
}

// The login carries the whole upload: a list whose data is far larger than a web form's fields
// still logs in and goes up.
TEST_F(SyncService, ABigListLogsInAndGoesUp)
{
    Computer a(base());
    for (int i = 1; i <= 120; ++i) {
        FilmRecord f = row(QString::number(i), QStringLiteral("Film %1").arg(i));
        // 120 films of 1500 characters 'ž', two bytes each in UTF-8, give 120 × 1500 × 2 = 360000
        // bytes of content alone.
        f[Col::Content] = QString(1500, u'ž');
        a.films.appendFilm(f);
    }
    a.prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(a.sync()) << qPrintable(a.error);
    EXPECT_EQ(serviceFilms().size(), 120u);
}

// An account's storage is bounded: an upload over it stores nothing, and the program says why.
TEST_F(SyncService, AnUploadOverTheQuotaIsRefusedAndThePersonIsToldInCzech)
{
    // The fixture's server is stopped so a new one can start with a quota.
    stop();
    web::WebServer::Options options;
    // Three films of 1500 'x' already need 4500 bytes of content, over the 4000-byte quota; one
    // short film fits.
    options.quotaBytes = 4000;
    // The refused run holds its list only briefly, so the next computer need not wait.
    options.runLease = std::chrono::milliseconds(300);
    start(options);
    Computer a(base());
    for (int i = 1; i <= 3; ++i) {
        FilmRecord f = row(QString::number(i), QStringLiteral("Film %1").arg(i));
        f[Col::Content] = QString(1500, u'x');
        a.films.appendFilm(f);
    }
    a.prompter.addAnswer(Answer::Ok);
    a.prompter.addAnswer(Answer::Ok);
    EXPECT_FALSE(a.sync());
    // The refused upload stores nothing, not even part of the list.
    EXPECT_TRUE(serviceFilms().empty());
    EXPECT_EQ(lastText(a.prompter),
              QStringLiteral("Na Vidorka.com již pro Váš účet není místo, data nebyla uložena.\rUvolněte "
                             "místo smazáním některého seznamu, nebo požádejte správce o větší prostor."));
    EXPECT_EQ(a.prompter.questions().constLast().icon, MessageIcon::Error);

    // One film fits.
    Computer b(base());
    b.films.appendFilm(row(QStringLiteral("1"), QStringLiteral("Malý")));
    b.prompter.addAnswer(Answer::Ok);
    EXPECT_TRUE(b.sync()) << qPrintable(b.error);
    EXPECT_EQ(serviceFilms().size(), 1u);
}

TEST(SyncClient, ARedirectIsAFailureAndTheCredentialsStayHome)
{
    test::FakeHttpServer elsewhere;
    test::FakeHttpServer service;
    test::FakeHttpServer::Route redirect;
    // The service answers the login with a redirect to another server.
    redirect.redirectTo = (elsewhere.base() + QStringLiteral("/external-login")).toUtf8();
    service.route(QStringLiteral("/external-login"), redirect);
    elsewhere.page(QStringLiteral("/external-login"), "OK");

    Computer a(service.base());
    // The one question, whether to try again, is answered No.
    a.prompter.addAnswer(Answer::No);
    EXPECT_FALSE(a.sync());
    ASSERT_EQ(a.prompter.questions().size(), 1);
    EXPECT_EQ(a.prompter.questions()[0].caption, QStringLiteral("Přihlášení na Vidorka.com"));
    EXPECT_EQ(a.prompter.questions()[0].text,
              QStringLiteral("Nepodařilo se odeslat data na Vidorka.com. Přejete si to zkusit znovu?"));
    // The login went to the service five times before the question, and none of them followed the
    // redirect to the other server.
    EXPECT_EQ(service.hits(QStringLiteral("/external-login")), 5);
    EXPECT_EQ(elsewhere.hits(QStringLiteral("/external-login")), 0);
}

TEST(SyncClient, TheDigestTravelsOnlyOverHttpsOrToThisMachine)
{
    const struct
    {
        const char* base;
        bool safe;
    } cases[] = {
        {"https://www.vidorka.com", true},  {"http://127.0.0.1:8080", true},
        {"http://localhost:1", true},       {"http://[::1]:8080", true},
        {"http://192.168.1.5:8080", false}, {"http://127.0.0.1.evil.com", false},
        {"ftp://127.0.0.1", false},         {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeWebBase(QString::fromLatin1(c.base)), c.safe) << c.base;
}

TEST(SyncClient, ACheckReplyThatIsNoListEndsTheChainWithoutUpload)
{
    test::FakeHttpServer service;
    service.page(QStringLiteral("/external-login"), "OK");
    // The check answers with text that is not a film list.
    service.page(QStringLiteral("/check"), "x");
    Computer a(service.base());
    a.films.appendFilm(row(QStringLiteral("1"), QStringLiteral("Jedna")));
    // No answers are queued, and none are needed: the chain ends without asking.
    EXPECT_FALSE(a.sync());
    EXPECT_TRUE(a.prompter.questions().isEmpty());
    // No upload follows the bad check.
    EXPECT_EQ(service.hits(QStringLiteral("/import")), 0);
}

// A home server's service keeps its database to itself and its port to itself.
TEST(WebServiceHost, TheDatabaseIsTheOwnersAndASecondServiceCannotShareThePort)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("web.sqlite"));
    std::unique_ptr<web::WebStore> store = web::WebStore::open(path);
    ASSERT_TRUE(store);
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Neither the group nor others may read or write the database file.
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());

    web::WebServer first(*store, web::WebServer::Options{});
    // Binding alone takes the port; this server never listens.
    const int port = first.bind(QStringLiteral("127.0.0.1"), 0);
    ASSERT_GT(port, 0);
    std::unique_ptr<web::WebStore> otherStore =
        web::WebStore::open(dir.filePath(QStringLiteral("other.sqlite")));
    web::WebServer second(*otherStore, web::WebServer::Options{});
    // A second server with its own database cannot bind the same port and gets -1.
    EXPECT_EQ(second.bind(QStringLiteral("127.0.0.1"), port), -1);
}
