// The ČSFD client, the update client and the sync client behind a proxy whose network resets,
// stalls, trickles, truncates, answers 500 and lies about lengths. Every run ends, with the
// right question or report, and leaves each row, file and list as it was or whole and new.

#include "CraftedPages.h"
#include "FakeUpdateHost.h"
#include "TestKeys.h"
#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "core/FilmList.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "csfd/FilmLoader.h"
#include "csfd/Retry.h"
#include "support/FakeHttpServer.h"
#include "support/FilmBuilder.h"
#include "support/InlineUiDispatcher.h"
#include "support/NetFaultProxy.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "sync/SyncChain.h"
#include "update/Taktualizace.h"
#include "update/UpdateTexts.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::NetFaultProxy;
using Fault = NetFaultProxy::Fault;

namespace {

// Declines every question (no retry, ignore) and keeps their texts.
struct DecliningPrompter final : Prompter
{
    // ask locks the mutex, so questions asked from several threads are added to texts one at a
    // time.
    std::mutex mutex;
    QStringList texts;
    int ask(const Question& q) override
    {
        std::lock_guard lock(mutex);
        texts << q.text;
        // A retry question is answered Ignore and a yes/no question No. Any other question gets 0.
        if (q.buttons == ButtonSet::AbortRetryIgnore)
            return Answer::Ignore;
        return q.buttons == ButtonSet::YesNo ? Answer::No : 0;
    }
};

// One row of the fault table: the fault the proxy injects, how many exchanges it harms, and
// whether the client is expected to succeed despite it.
struct NetRow
{
    Fault fault;
    int times; // -1: every exchange
    bool recovers;
};

// A row {fault, 2, ...} is named "<fault name> x2"; a row with times -1 is named "<fault name>
// always".
std::string rowName(const NetRow& row)
{
    return std::string(test::faultName(row.fault)) +
           (row.times < 0 ? std::string(" always") : " x" + std::to_string(row.times));
}

// Faults that come and go are outlasted by the clients' own repetitions; lasting ones end in the
// question. A stall or a trickle costs a whole read timeout per attempt: those rows hit once where
// the client's timeouts are fixed at ten seconds and more.
const NetRow Passing[] = {
    {Fault::Reset, 2, true},        {Fault::Stall, 1, true},      {Fault::Trickle, 1, true},
    {Fault::Truncate, 2, true},     {Fault::Error500, 3, true},   {Fault::LongLength, 2, true},
    {Fault::Reset, -1, false},      {Fault::Truncate, -1, false}, {Fault::Error500, -1, false},
    {Fault::LongLength, -1, false},
};

// Paths are relative to root and sorted, so the poster check below can join them back onto the
// data folder.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

const QString PosterRoute = u"/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"_s;

// ČSFD, IMDb and the images on one local server, reached through the proxy.
struct CsfdSite
{
    test::FakeHttpServer server;
    // The proxy forwards to the local server's port. The server's own address is never handed to
    // the client.
    NetFaultProxy proxy{QUrl(server.base()).port()};
    Endpoints endpoints;

    CsfdSite()
    {
        // All three bases point at the proxy, so every page, image and IMDb request passes through
        // the injected faults.
        endpoints.csfdBase = endpoints.csfdImageBase = endpoints.imdbBase = proxy.base();
        test::CraftedFilm film;
        film.actors.clear();
        // The IMDb address also goes through the proxy, so the rating request can be harmed like
        // the film page.
        film.imdbAddress = proxy.base() + u"/title/tt1/combined"_s;
        server.page(u"/film/1"_s, test::craftedFilmPage(film).toUtf8());
        // The poster body is 3000 bytes of 'P', the exact content the test requires of any .jpg on
        // disk.
        server.page(PosterRoute, QByteArray(3000, 'P'));
        server.page(u"/title/tt1/"_s, "<script>{\"aggregateRating\":{\"ratingValue\":7.8}}</script>");
    }

    // An update of a film that has its values from an earlier load.
    FilmRecord original() const
    {
        // The row starts with values that differ from the crafted page, so an untouched row and a
        // fully updated row can be told apart.
        FilmRecord row = test::film({{Col::Url, proxy.base() + u"/film/1"_s},
                                     {Col::Title, u"Pelíšky (starý název)"_s},
                                     {Col::CsfdRating, u"80"_s},
                                     {Col::Poster, u"starý.jpg"_s}});
        row.marked = true;
        return row;
    }

    csfd::FilmLoadResult load(FilmRecord& row, const QString& dataDir, DecliningPrompter& prompter)
    {
        test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
        ErrorLog log{dataDir + u"chyby.log"_s, clock};
        // The abort flag is never set, so only the fault or its outcome can end a load.
        std::atomic_bool abort{false};
        csfd::RetryEnvironment env{prompter, &log, {}, &abort};
        // Both rules leave the row unchanged.
        const csfd::FilmFileRules rules{[](FilmRecord&) {},
                                        [](FilmRecord&) {
                                        }};
        csfd::FilmLoader loader(endpoints, dataDir, env, rules, {});
        csfd::ConnectionHandle connection =
            csfd::HttpConnection::open(csfd::HttpConnection::Kind::Csfd, endpoints);
        // The first attempt's read limit; the client's own repetitions set theirs.
        connection->setReadTimeoutMs(1000);
        return loader.load(row, connection,
                           csfd::FilmLoadRequest{csfd::LoadMode::Update, false, false, {}, {}});
    }
};

} // namespace

TEST(NetworkFaults, TheCsfdClientKeepsTheRowOrLoadsItWhole)
{
    CsfdSite site;
    FilmRecord reference = site.original();
    {
        QTemporaryDir data;
        DecliningPrompter prompter;
        // A fault-free load first gives the reference row, the fully updated result the rows below
        // are compared with.
        ASSERT_TRUE(site.load(reference, data.path() + u'/', prompter).loaded);
        ASSERT_TRUE(prompter.texts.isEmpty());
    }
    // Without a visible change, the old-or-new check below could not tell a kept row from a loaded
    // one.
    ASSERT_NE(reference.cells, site.original().cells);

    std::vector<NetRow> rows(std::begin(Passing), std::end(Passing));
    rows.push_back({Fault::ShortLength, -1, false});
    for (const NetRow& row : rows) {
        const std::string where = rowName(row);
        QTemporaryDir data;
        DecliningPrompter prompter;
        FilmRecord film = site.original();
        // The harm counter is read before the row, so the check below proves this row's fault
        // actually hit an exchange.
        const int harmedBefore = site.proxy.harmed();
        site.proxy.set(row.fault, row.times);
        QElapsedTimer timer;
        timer.start();
        const csfd::FilmLoadResult result = site.load(film, data.path() + u'/', prompter);
        // The fault is cleared before the checks, so a later row starts on a sound network.
        site.proxy.set(Fault::None, 0);
        // A hang detector, not a speed target: the read limits add up to well under this.
        EXPECT_LT(timer.elapsed(), 90000) << where;
        EXPECT_GT(site.proxy.harmed(), harmedBefore) << where;
        std::printf("csfd, %s: %lld ms\n", where.c_str(), static_cast<long long>(timer.elapsed()));
        if (row.recovers) {
            EXPECT_TRUE(result.loaded) << where;
            EXPECT_TRUE(prompter.texts.isEmpty())
                << where << ": " << prompter.texts.join(u" | "_s).toStdString();
        } else {
            EXPECT_FALSE(result.loaded) << where;
            // When the fault lasts, the retry question must have been asked and declined.
            EXPECT_TRUE(
                prompter.texts.contains(u"Nepodařilo se stáhnout data z ČSFD. Přejete si to zkusit znovu?"_s))
                << where << ": " << prompter.texts.join(u" | "_s).toStdString();
        }
        // The row is the old one or the whole new one, never a half-read page.
        EXPECT_TRUE(film.cells == site.original().cells || film.cells == reference.cells) << where;
        // A poster on disk is the whole picture.
        for (const QString& file : filesUnder(data.path())) {
            // Only .jpg files are checked. Each must be the whole 3000-byte body, never a cut-off
            // part.
            if (file.endsWith(u".jpg"_s)) {
                EXPECT_EQ(test::readFile(data.filePath(file)), QByteArray(3000, 'P')) << where;
            }
        }
    }
}

TEST(NetworkFaults, TheUpdateClientWritesTheWholeProgramOrAsks)
{
    test::TestKeyPair keys;
    // The program is a little over 100 KiB, large enough to span many reads, so truncation and
    // trickling have room to act.
    const QByteArray program = QByteArray(100 * 1024, '\x5a') + "the new program";
    test::FakeUpdateHost host({"2701010", program, keys.sign(program), -1, 0});
    NetFaultProxy proxy(QUrl(host.base()).port());
    std::vector<NetRow> rows(std::begin(Passing), std::end(Passing));
    // Its limits are short enough for lasting stalls and trickles too.
    rows.push_back({Fault::Stall, -1, false});
    rows.push_back({Fault::Trickle, -1, false});
    rows.push_back({Fault::ShortLength, -1, false});
    for (const NetRow& row : rows) {
        const std::string where = rowName(row);
        QTemporaryDir dir;
        // An earlier download already sits at the target name. On failure it must stay byte for
        // byte.
        const QString file = dir.filePath(u"Vidorka.tmp"_s);
        test::writeFile(file, "the earlier download");
        update::DownloadSettings settings{
            {{proxy.base(), proxy.base()}}, 0, dir.path(), *update::ReleaseKey::fromPem(keys.publicPem())};
        // The one-second connect limit and one-second low-speed limit let lasting stalls and
        // trickles end well within the 60-second check.
        settings.connectMs = 1000;
        settings.lowSpeedSeconds = 1;
        DecliningPrompter prompter;
        std::atomic_bool closePending{false};
        proxy.set(row.fault, row.times);
        QElapsedTimer timer;
        timer.start();
        const update::DownloadResult result =
            update::Taktualizace(settings, prompter, closePending, nullptr).run();
        proxy.set(Fault::None, 0);
        EXPECT_LT(timer.elapsed(), 60000) << where;
        std::printf("update, %s: %lld ms\n", where.c_str(), static_cast<long long>(timer.elapsed()));
        if (row.recovers) {
            EXPECT_TRUE(result.written) << where << ": " << result.reason.toStdString();
            EXPECT_EQ(test::readFile(file), program) << where;
            EXPECT_TRUE(prompter.texts.isEmpty()) << where;
        } else {
            EXPECT_FALSE(result.written) << where;
            EXPECT_FALSE(result.reason.isEmpty()) << where;
            // A lasting fault yields exactly one question, the retry text, and it is declined.
            EXPECT_EQ(prompter.texts, QStringList{update::Texts::DownloadFailedRetry.toString()}) << where;
            EXPECT_EQ(test::readFile(file), "the earlier download") << where;
        }
        // No partial or temporary file is left next to the download.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Vidorka.tmp"_s}) << where;
    }
}

namespace {

const QString Password = u"tajné heslo"_s;

// vidorka-web on 127.0.0.1, with one account.
struct Service
{
    Service()
    {
        store = web::WebStore::open(dir.filePath(u"web.sqlite"_s), nullptr, {64, 1});
        store->addAccount(u"eva"_s, sync::passwordDigest(Password));
        web::WebServer::Options options;
        options.runLease = std::chrono::milliseconds(50);
        server = std::make_unique<web::WebServer>(*store, options);
        // Port 0 lets the system pick a free port, and bind returns the one chosen.
        port = server->bind(u"127.0.0.1"_s, 0);
        thread = std::thread([this] { server->listen(); });
        // The constructor waits until the server runs, so the first synchronisation does not reach
        // a port that is not yet served.
        while (!server->isRunning())
            std::this_thread::yield();
    }
    ~Service()
    {
        // stop must come before join, or the listening thread would never return.
        server->stop();
        thread.join();
    }
    // Returns the csfdId of every film the service holds in that list for the one account.
    std::set<QString> ids(const QString& list)
    {
        std::set<QString> out;
        for (const web::StoredFilm& f : store->films(store->listId(store->accountId(u"eva"_s), list)))
            out.insert(f.csfdId);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread thread;
    int port = 0;
};

struct Computer
{
    QTemporaryDir dir;
    test::TestClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 0))};
    FilmList films{clock};
    test::InlineUiDispatcher ui;
    DecliningPrompter prompter;
    Endpoints endpoints;
    QString error;

    explicit Computer(const QString& list) { films.setPath(list); }
    // Each call aims the client at base and runs one chain. It keeps the chain's error text and
    // writes its memory when it produced one, so the next call starts from it.
    bool sync(const QString& base)
    {
        endpoints.webBase = base;
        sync::SyncEnvironment env{films, ui, prompter, clock, endpoints, dir.path() + u'/', nullptr};
        sync::SyncChain chain(env, {u"eva"_s, sync::passwordDigest(Password)});
        const bool ok = chain.run();
        error = chain.error();
        if (chain.memory()) {
            EXPECT_TRUE(sync::writeSyncMemory(syncMemoryPath(dir.path(), films.path()), *chain.memory()));
        }
        return ok;
    }
    void add(const QString& id)
    {
        // The fixed Changed stamp and the address carrying id give each added film a distinct
        // identity on the service.
        films.appendFilm(test::film({{Col::Title, u"Film "_s + id},
                                     {Col::Url, u"https://www.csfd.cz/film/"_s + id},
                                     {Col::Changed, u"20240101120000"_s}}));
    }
};

} // namespace

TEST(NetworkFaults, TheSyncClientLosesNoFilmAndReportsTheFailure)
{
    Service service;
    NetFaultProxy proxy(service.port);
    int listNumber = 0;
    std::vector<NetRow> rows(std::begin(Passing), std::end(Passing));
    rows.push_back({Fault::ShortLength, -1, false});
    for (const NetRow& row : rows) {
        const std::string where = rowName(row);
        // A list of its own for each row.
        const QString list = u"/home/eva/Filmy/Seznam %1.xls"_s.arg(++listNumber);
        Computer computer(list);
        computer.add(u"1"_s);
        // Films already on the service from an earlier synchronisation stay there.
        ASSERT_TRUE(computer.sync(proxy.base())) << qPrintable(computer.error);
        const std::set<QString> before = service.ids(list);
        // Film 2 exists only on the computer, so the faulted synchronisation has something new to
        // send.
        computer.add(u"2"_s);
        const std::vector<FilmRecord> inMemory = computer.films.films();

        // Harm is counted from here, so the check below proves the fault reached this
        // synchronisation.
        const int harmedBefore = proxy.harmed();
        proxy.set(row.fault, row.times);
        QElapsedTimer timer;
        timer.start();
        const bool ok = computer.sync(proxy.base());
        proxy.set(Fault::None, 0);
        EXPECT_LT(timer.elapsed(), 90000) << where;
        EXPECT_GT(proxy.harmed(), harmedBefore) << where;
        std::printf("sync, %s: %lld ms\n", where.c_str(), static_cast<long long>(timer.elapsed()));
        if (row.recovers) {
            EXPECT_TRUE(ok) << where << ": " << qPrintable(computer.error);
        } else {
            EXPECT_FALSE(ok) << where;
            EXPECT_FALSE(computer.error.isEmpty()) << where;
            EXPECT_FALSE(computer.prompter.texts.isEmpty()) << where;
            // A failed synchronisation must not drop or add films in memory.
            EXPECT_EQ(computer.films.films().size(), inMemory.size()) << where;
        }
        // Nothing the service or the computer held is gone.
        const std::set<QString> after = service.ids(list);
        // Every film the service held before the faulted run must still be there.
        for (const QString& id : before)
            EXPECT_TRUE(after.count(id)) << where << " lost film " << id.toStdString();
        EXPECT_GE(computer.films.filmCount(), 2) << where;
        // A synchronisation on a sound network brings both sides together.
        EXPECT_TRUE(computer.sync(proxy.base())) << where << ": " << qPrintable(computer.error);
        EXPECT_TRUE(service.ids(list).count(u"2"_s)) << where;
    }
}
