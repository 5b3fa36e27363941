// Figures of the synchronisation: the first sync of 10,000 films with posters to a local
// vidorka-web, a sync with nothing to do, and the check over 50,000 films.
#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/UiDispatcher.h"
#include "sync/SyncChain.h"
#include "sync/SyncProtocol.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <thread>

using namespace vidorka;

namespace {

class Inline final : public UiDispatcher
{
public:
    // Runs the function at once on the calling thread, so work meant for the UI thread runs in the
    // benchmark's own thread.
    void runBlocking(const std::function<void()>& fn) override { fn(); }
};

class Quiet final : public Prompter
{
public:
    // Answers No to every question, so a sync never waits for input.
    int ask(const Question&) override { return Answer::No; }
};

FilmRecord filmRow(int id, bool poster)
{
    // Every row gets the same fields apart from the id; a poster name "<id>.jpg" is set only when
    // poster is true, which matches the files written in main.
    FilmRecord f;
    f[Col::Title] = QStringLiteral("Film číslo %1").arg(id);
    f[Col::OriginalTitle] = QStringLiteral("Original %1").arg(id);
    f[Col::Genres] = QStringLiteral("Drama, Komedie");
    f[Col::Year] = QStringLiteral("1999");
    f[Col::Actors] = QStringLiteral("Jan Novák (1-jan-novak), Eva Malá (2-eva-mala)");
    f[Col::Content] = QString(400, u'x');
    f[Col::Url] = QStringLiteral("https://www.csfd.cz/film/%1").arg(id);
    f[Col::Changed] = QStringLiteral("20240101120000");
    f[Col::Watched] = QStringLiteral("0");
    if (poster)
        f[Col::Poster] = QStringLiteral("%1.jpg").arg(id);
    return f;
}

} // namespace

int checkOnly(const Endpoints& endpoints);

int main(int argc, char* argv[])
{
    // "sync_bench check": only the check over 50,000 films.
    if (argc > 1 && QByteArray(argv[1]) == "check")
        return checkOnly(Endpoints());
    QTemporaryDir dir;
    // A numeric argument sets the number of films; a non-numeric one gives 0.
    const int films = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    // 4 + 20,480 bytes; the printout divides by 1024 with integers, so it shows 20 KiB.
    const QByteArray poster = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(20 * 1024, 'p');
    QDir().mkpath(dir.filePath(QStringLiteral("obrázky")));
    FilmList list(Clock::system());
    std::vector<FilmRecord> rows;
    for (int i = 1; i <= films; ++i) {
        rows.push_back(filmRow(i, true));
        QFile f(dir.filePath(QStringLiteral("obrázky/%1.jpg").arg(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(poster) != poster.size())
            return 1;
    }
    list.setFilms(rows);
    list.setPath(QStringLiteral("/home/eva/Filmy/Moje.xls"));

    std::unique_ptr<web::WebStore> store = web::WebStore::open(dir.filePath(QStringLiteral("web.sqlite")));
    store->addAccount(QStringLiteral("eva"), sync::passwordDigest(QStringLiteral("heslo123")));
    web::WebServer server(*store, {});
    // Binds to loopback with port 0, and the port returned by bind is used in webBase below.
    const int port = server.bind(QStringLiteral("127.0.0.1"), 0);
    // listen runs on its own thread, and the loop yields until isRunning, so the first sync does
    // not connect before the server is up.
    std::thread serving([&] { server.listen(); });
    while (!server.isRunning())
        std::this_thread::yield();

    Inline ui;
    Quiet prompter;
    Endpoints endpoints;
    endpoints.webBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
    sync::SyncEnvironment env{list, ui, prompter, Clock::system(), endpoints, dir.path() + u'/', nullptr};
    const sync::SyncAccount account{QStringLiteral("eva"), sync::passwordDigest(QStringLiteral("heslo123"))};

    // Wall time, and the processor time of client and service together (the machine may be busy).
    auto cpuMs = [] {
        // Converts clock ticks to milliseconds; for example, 2,500,000 ticks at a CLOCKS_PER_SEC
        // of 1,000,000 give 2500 ms.
        return (long long)(std::clock() * 1000.0 / CLOCKS_PER_SEC);
    };
    QElapsedTimer timer;
    timer.start();
    long long cpu = cpuMs();
    sync::SyncChain first(env, account);
    const bool ok = first.run();
    std::printf("first sync of %d films with %d KiB posters: %lld ms, %lld ms processor (%s, sent %d) %s\n",
                films, int(poster.size() / 1024), timer.elapsed(), cpuMs() - cpu, ok ? "ok" : "FAILED",
                first.counts().sent, qUtf8Printable(first.error()));

    int withPoster = 0;
    // Finds the list by account id and list path, then counts its stored films that have a poster.
    for (const web::StoredFilm& f : store->films(store->listId(store->accountId(account.user), list.path())))
        withPoster += f.hasPoster ? 1 : 0;
    std::printf("  the service holds %d posters\n", withPoster);

    timer.restart();
    cpu = cpuMs();
    // A new chain over the same list and service, run right after the first sync without any
    // change to the list.
    sync::SyncChain again(env, account);
    const bool ok2 = again.run();
    std::printf("second sync with nothing to do (%d films): %lld ms, %lld ms processor (%s)\n", films,
                timer.elapsed(), cpuMs() - cpu, ok2 ? "ok" : "FAILED");
    // The server is stopped and its thread joined before main returns; destroying a std::thread
    // that is still joinable terminates the program.
    server.stop();
    serving.join();
    // The check runs after the server has stopped and does not contact it. The exit code is 0 only
    // if the check, the first sync and the second sync all succeed.
    return checkOnly(endpoints) == 0 && ok && ok2 ? 0 : 1;
}

int checkOnly(const Endpoints& endpoints)
{
    // The check over 50,000 films: half the same, a quarter newer on each side.
    const int many = 50000;
    std::vector<FilmRecord> local;
    QJsonArray movies;
    for (int i = 1; i <= many; ++i) {
        local.push_back(filmRow(i, false));
        // i % 4 == 0 gives the first date, i % 4 == 1 the second, and the other two residues the
        // compact form "20240101".
        const char* date = i % 4 == 0   ? "2024-02-01 00:00:00"
                           : i % 4 == 1 ? "2023-12-01 00:00:00"
                                        : "20240101";
        // Every tenth id is moved past the local range: i = 10 becomes 50010, while the local row
        // for 10 keeps id 10.
        movies.append(QJsonObject{{QStringLiteral("csfdId"), QString::number(i + (i % 10 == 0 ? many : 0))},
                                  {QStringLiteral("date"), QString::fromLatin1(date)}});
    }
    const QByteArray reply = QJsonDocument(QJsonObject{{QStringLiteral("movies"), movies}}).toJson();
    QElapsedTimer timer;
    timer.start();
    // Only planCheck is timed, not the building of the 50,000 local rows and the JSON reply.
    const std::optional<sync::CheckPlan> plan =
        sync::planCheck(reply, local, endpoints.csfdDomain, QDateTime::currentDateTime());
    // If planCheck returns no plan, all three counts print as -1.
    std::printf("check over %d films: %lld ms (send %lld, remove %lld, fetch %lld)\n", many, timer.elapsed(),
                plan ? qlonglong(plan->sendList.size()) : -1LL,
                plan ? qlonglong(plan->removeList.size()) : -1LL,
                plan ? qlonglong(plan->fetchList.size()) : -1LL);
    return plan ? 0 : 1;
}
