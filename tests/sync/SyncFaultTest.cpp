// Synchronisations cut at any request, and two computers synchronising one list at once, against
// vidorka-web on 127.0.0.1.
#include "FaultProxy.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "support/FilmBuilder.h"
#include "support/InlineUiDispatcher.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "sync/SyncChain.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace vidorka;
using namespace vidorka::sync;
using test::FaultProxy;

namespace {

const QString ListPath = QStringLiteral("/home/eva/Filmy/Moje.xls");
const QString Password = QStringLiteral("tajné heslo");

QByteArray posterBytes(const QString& id)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + id.toLatin1();
}

// Gives up every request that keeps failing (as a person closing the question would) and
// acknowledges every message.
class GiveUpPrompter final : public Prompter
{
public:
    int ask(const Question& q) override { return q.buttons == ButtonSet::YesNo ? Answer::No : Answer::Ok; }
};

struct Computer
{
    explicit Computer(int port)
    {
        endpoints.webBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
        films.setPath(ListPath);
    }

    bool sync()
    {
        SyncEnvironment env{films, ui, prompter, clock, endpoints, dir.path() + u'/', nullptr};
        SyncChain chain(env, {QStringLiteral("eva"), passwordDigest(Password)});
        const bool ok = chain.run();
        counts = chain.counts();
        error = chain.error();
        // The list is saved at once, and its memory with it.
        if (chain.memory())
            writeSyncMemory(syncMemoryPath(dir.path(), ListPath), *chain.memory());
        return ok;
    }
    void add(const QString& id, bool poster, const QString& changed)
    {
        FilmRecord f = test::film({{Col::Title, QStringLiteral("Film ") + id},
                                   {Col::Url, QStringLiteral("https://www.csfd.cz/film/") + id},
                                   {Col::Changed, changed}});
        if (poster) {
            f[Col::Poster] = id + QStringLiteral(".jpg");
            test::writeFile(posterPath(f[Col::Poster]), posterBytes(id));
        }
        films.appendFilm(f);
    }
    int row(const QString& id) const
    {
        return films.findInUrls(QStringLiteral("https://www.csfd.cz/film/") + id);
    }
    void rate(const QString& id, const QString& rating, const QString& changed)
    {
        ASSERT_GT(row(id), 0) << id.toStdString();
        films.setCell(row(id), Col::UserRating, rating);
        films.setCell(row(id), Col::Changed, changed);
    }
    std::set<QString> ids() const
    {
        std::set<QString> out;
        for (const FilmRecord& f : films.films())
            out.insert(f[Col::Url].section(u'/', -1));
        return out;
    }
    QString posterPath(const QString& name) const { return dir.filePath(QStringLiteral("obrázky/") + name); }

    QTemporaryDir dir;
    test::TestClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 0))};
    FilmList films{clock};
    test::InlineUiDispatcher ui;
    GiveUpPrompter prompter;
    Endpoints endpoints;
    SyncCounts counts;
    QString error;
};

class Service
{
public:
    explicit Service(web::WebServer::Options options)
    {
        // Cheap hashes: these tests log in hundreds of times.
        store = web::WebStore::open(dir.filePath(QStringLiteral("web.sqlite")), nullptr, {64, 1});
        store->addAccount(QStringLiteral("eva"), passwordDigest(Password));
        server = std::make_unique<web::WebServer>(*store, options);
        port = server->bind(QStringLiteral("127.0.0.1"), 0);
        thread = std::thread([this] { server->listen(); });
        while (!server->isRunning())
            std::this_thread::yield();
    }
    ~Service()
    {
        server->stop();
        thread.join();
    }
    std::map<QString, web::StoredFilm> films()
    {
        std::map<QString, web::StoredFilm> out;
        for (web::StoredFilm& f :
             store->films(store->listId(store->accountId(QStringLiteral("eva")), ListPath)))
            out.emplace(f.csfdId, std::move(f));
        return out;
    }
    std::set<QString> ids()
    {
        std::set<QString> out;
        for (const auto& [id, film] : films())
            out.insert(id);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread thread;
    int port = 0;
};

// A service whose stopped runs free their list quickly, so that the test need not wait.
web::WebServer::Options quickLeases()
{
    web::WebServer::Options options;
    options.runLease = std::chrono::milliseconds(50);
    options.busyWait = std::chrono::milliseconds(3000);
    return options;
}

// Every computer holds what the service holds, with the posters the service has.
void expectConverged(Service& service, const std::vector<Computer*>& computers, const std::string& where)
{
    const std::map<QString, web::StoredFilm> held = service.films();
    for (const Computer* c : computers) {
        EXPECT_EQ(c->ids(), service.ids()) << where;
        for (const auto& [id, film] : held) {
            const int row = c->row(id);
            if (row == 0 || !film.hasPoster)
                continue;
            const QString poster = c->films.cell(row, Col::Poster);
            EXPECT_FALSE(poster.isEmpty()) << where << " film " << id.toStdString();
            EXPECT_EQ(test::readFile(c->posterPath(poster)), posterBytes(id))
                << where << " film " << id.toStdString();
        }
    }
}

struct CutCase
{
    FaultProxy::Cut where;
    double share;
    bool dead;
    const char* name;
};

} // namespace

std::set<QString> idSet(std::initializer_list<const char*> ids)
{
    std::set<QString> out;
    for (const char* id : ids)
        out.insert(QString::fromLatin1(id));
    return out;
}

// Computer a has synchronised four films. Then a removes one, adds one and rates another, and a new computer
// b with a film of its own joins; both synchronise through the proxy, which cuts one exchange. The service
// keeps every film it held, and the next complete synchronisations of both bring everything together. Returns
// the number of exchanges of the two synchronisations.
int cutScenario(const CutCase* cut, int k)
{
    const std::string where = cut ? std::string(cut->name) + " at exchange " + std::to_string(k) : "no cut";
    Service service(quickLeases());
    FaultProxy proxy(service.port);
    Computer a(proxy.port());
    for (const char* id : {"1", "2", "3", "4"})
        a.add(QString::fromLatin1(id), id[0] <= '2', QStringLiteral("20240101120000"));
    EXPECT_TRUE(a.sync()) << qPrintable(a.error);
    a.films.removeFilm(a.row(QStringLiteral("4")));
    a.add(QStringLiteral("5"), true, QStringLiteral("20240501120000"));
    a.rate(QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("20240502120000"));
    Computer b(proxy.port());
    b.add(QStringLiteral("6"), true, QStringLiteral("20240503120000"));

    const std::size_t before = proxy.seen().size();
    if (cut)
        proxy.arm(int(before) + k, cut->where, cut->share, cut->dead);
    const bool scenarioOk = a.sync() && b.sync();
    // A cut that is not repeated is made good by the program's own repetition.
    EXPECT_TRUE((cut && cut->dead) || scenarioOk) << where << qPrintable(a.error) << qPrintable(b.error);
    const int exchanges = int(proxy.seen().size() - before);
    proxy.disarm();
    const std::set<QString> onService = service.ids();
    for (const char* id : {"1", "2", "3"})
        EXPECT_TRUE(onService.count(QString::fromLatin1(id))) << where << " lost " << id;

    for (Computer* c : {&a, &b, &a})
        EXPECT_TRUE(c->sync()) << where << ": " << qPrintable(c->error);
    EXPECT_EQ(service.ids(), idSet({"1", "2", "3", "5", "6"})) << where; // 4 was removed on a
    expectConverged(service, {&a, &b}, where);
    const int rated = b.row(QStringLiteral("3"));
    EXPECT_TRUE(rated > 0 && b.films.cell(rated, Col::UserRating) == u"5") << where;
    return exchanges;
}

TEST(SyncFaults, ACutAtAnyRequestLosesNoFilm)
{
    const int exchanges = cutScenario(nullptr, 0);
    EXPECT_GE(exchanges, 12); // logins, checks, uploads, download, posters, run ends
    const CutCase cuts[] = {
        {FaultProxy::Cut::Request, 0.5, true, "request cut, program closed"},
        {FaultProxy::Cut::Reply, 0.5, true, "reply cut, program closed"},
        {FaultProxy::Cut::Reply, 0.3, false, "reply cut once, repeated"},
    };
    for (const CutCase& cut : cuts) {
        for (int k = 0; k < exchanges; ++k)
            cutScenario(&cut, k);
    }
}

// Two computers add and rate films and synchronise the same list at the same moment, round after
// round. The service never holds fewer films than before, and in the end all three agree.
TEST(SyncFaults, TwoComputersSynchronisingAtOnceNeverInterleave)
{
    web::WebServer::Options options;
    options.busyWait = std::chrono::milliseconds(5000);
    Service service(options);
    Computer a(service.port);
    Computer b(service.port);
    std::size_t held = 0;
    for (int round = 0; round < 8; ++round) {
        const QString stamp = QStringLiteral("202402%1").arg(round + 10) + QStringLiteral("120000");
        a.add(QString::number(100 + round), true, stamp);
        b.add(QString::number(200 + round), round % 2 == 0, stamp);
        if (round > 0)
            a.rate(QString::number(100 + round - 1), QStringLiteral("4"), stamp);
        // a's film of two rounds ago has reached b whichever went first; b rates it later.
        if (round > 1)
            b.rate(QString::number(100 + round - 2), QStringLiteral("2"),
                   stamp.left(12) + QStringLiteral("30"));
        bool okA = false;
        bool okB = false;
        std::thread first([&] { okA = a.sync(); });
        std::thread second([&] { okB = b.sync(); });
        first.join();
        second.join();
        EXPECT_TRUE(okA) << round << qPrintable(a.error);
        EXPECT_TRUE(okB) << round << qPrintable(b.error);
        const std::size_t now = service.ids().size();
        EXPECT_GE(now, held) << "round " << round;
        held = now;
    }
    ASSERT_TRUE(a.sync());
    ASSERT_TRUE(b.sync());
    EXPECT_EQ(service.ids().size(), 16u);
    expectConverged(service, {&a, &b}, "end");
    // The later rating wins everywhere.
    for (const Computer* c : {&a, &b})
        EXPECT_EQ(c->films.cell(c->row(QStringLiteral("105")), Col::UserRating), QStringLiteral("2"));
}
