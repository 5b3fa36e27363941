// Adds 1,000 films through a local ČSFD stand-in that answers at once: the batch search of 1,000
// add-dialog rows and the add run that makes their rows and loads their pages (offline: no posters,
// photos or IMDb pages; no forced wait). Prints films per second, requests per film and the UI
// thread's time per film (the work the run hands over through the dispatcher) with an empty list
// and with a list already holding 10,000 films. Then fetches the same search and film pages with one
// curl process over a kept-alive connection, for comparison; both figures are the cost of the
// difference between two run sizes, so start-up and saving cancel out.
//
//
// With --real DIR (the folder of saved real pages) every film page is the saved 2026 film page and
// every search page is padded to the size of the saved 2026 search page: real-size pages.
//
//   loading_bench [FILMS] [--real DIR]
#include "CraftedPages.h"
#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/UiDispatcher.h"
#include "csfd/LoadingRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <thread>

using namespace vidorka;
using namespace vidorka::csfd;

namespace {

// Search pages name the film of the query ("Film 17" finds /film/17-film-17/); every film page is
// the crafted page lengthened to about 100 kB like a real one.
class Site final
{
public:
    explicit Site(const QString& realPages)
    {
        test::CraftedFilm film;
        m_filmPage = test::craftedFilmPage(film).toUtf8();
        m_filmPage.insert(m_filmPage.indexOf("</body>"), QByteArray(100000 - m_filmPage.size(), ' '));
        if (!realPages.isEmpty()) {
            QFile filmPage(realPages + QStringLiteral("/film-535121-na-spatne-strane-2026-03.html"));
            QFile searchPage(realPages + QStringLiteral("/search-matrix-2026-03.html"));
            if (filmPage.open(QIODevice::ReadOnly) && searchPage.open(QIODevice::ReadOnly)) {
                m_filmPage = filmPage.readAll();
                m_searchSize = searchPage.size();
            } else {
                std::fprintf(stderr, "the saved pages are not in %s\n", qUtf8Printable(realPages));
                std::exit(2);
            }
        }
        m_server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            ++m_requests;
            const QString path = QString::fromStdString(req.path);
            if (path == u"/hledat/") {
                // The query "Film+17" arrives decoded ("Film 17").
                const QString q = QString::fromStdString(req.get_param_value("q"));
                const QString id = q.mid(std::max(q.lastIndexOf(u'+'), q.lastIndexOf(u' ')) + 1);
                const QString page = test::craftedSearchPage({{id + QStringLiteral("-film-") + id,
                                                               QStringLiteral("Film ") + id,
                                                               {},
                                                               QStringLiteral("2001")}});
                std::string body = page.toStdString();
                if (std::size_t(m_searchSize) > body.size())
                    body.append(std::size_t(m_searchSize) - body.size(), ' ');
                res.set_content(body, "text/html; charset=utf-8");
                return;
            }
            if (path.startsWith(u"/film/")) {
                res.set_content(m_filmPage.constData(), std::size_t(m_filmPage.size()),
                                "text/html; charset=utf-8");
                return;
            }
            res.status = 404;
        });
        m_server.set_tcp_nodelay(true);
        m_server.set_keep_alive_max_count(1000000);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Site()
    {
        m_server.stop();
        m_thread.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    long requests() const { return m_requests; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic_long m_requests{0};
    QByteArray m_filmPage;
    qint64 m_searchSize = 0;
};

class NoPrompter final : public Prompter
{
public:
    int ask(const Question& q) override { return q.cancelButton < 0 ? 0 : q.cancelButton; }
};

// Runs the handed-over work at once and adds up the time it takes: the UI thread's share.
class TimingDispatcher final : public UiDispatcher
{
public:
    void runBlocking(const std::function<void()>& fn) override
    {
        QElapsedTimer t;
        t.start();
        fn();
        m_ns += t.nsecsElapsed();
        ++m_calls;
    }
    qint64 m_ns = 0;
    long m_calls = 0;
};

struct Figures
{
    double seconds = 0;
    long requests = 0;
    double uiNs = 0;
    long handOvers = 0;
    int added = 0;
};

Figures addFilms(Site& site, int count, int listed, int offset)
{
    Endpoints endpoints;
    endpoints.csfdBase = endpoints.csfdLoginBase = endpoints.csfdImageBase = endpoints.imdbBase = site.base();
    NoPrompter prompter;
    TimingDispatcher dispatcher;
    FilmList films(Clock::system());
    std::vector<FilmRecord> rows(static_cast<std::size_t>(listed));
    for (int i = 0; i < listed; ++i) {
        rows[std::size_t(i)][Col::Title] = QStringLiteral("Listed %1").arg(i);
        rows[std::size_t(i)][Col::Url] = site.base() + QStringLiteral("/film/%1").arg(1000000 + i);
    }
    films.setFilms(std::move(rows));
    QTemporaryDir data;
    LoadingSetup setup;
    setup.endpoints = &endpoints;
    setup.dataDir = data.path() + u'/';
    setup.prompter = &prompter;
    setup.dispatcher = &dispatcher;
    setup.clock = &Clock::system();
    setup.films = &films;
    setup.offline = true;
    setup.forcedWaitEvery = 0;
    LoadingRun run(setup, false);
    bool done = false;
    QObject::connect(&run, &LoadingRun::finished, [&] { done = true; });

    std::vector<AddRow> table(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        table[std::size_t(i)].title = QStringLiteral("Film %1").arg(offset + i);
        table[std::size_t(i)].fileEntry =
            QStringLiteral("/filmy/Film %1.mkv (%2)").arg(offset + i).arg(1000 + i);
        table[std::size_t(i)].waiting = true;
    }
    const long requestsBefore = site.requests();
    QElapsedTimer timer;
    timer.start();
    SearchJob job;
    job.table = &table;
    run.startBatchSearch(job, count);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 uiSearch = dispatcher.m_ns;
    done = false;

    DialogLoadRequest request;
    for (int i = 0; i < count; ++i) {
        const AddRow& row = table[std::size_t(i)];
        request.items.push_back({i, row.fileEntry, row.chosenResult().address, row.chosenResult().title,
                                 row.chosenResult().title});
    }
    dispatcher.m_ns = 0;
    dispatcher.m_calls = 0;
    run.startAddFromDialog(request, {});
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Figures f;
    // Both runs wait 600 ms for their finish step.
    f.seconds = double(timer.nsecsElapsed()) / 1e9 - 2 * LoadingRun::FinishDelayMs / 1000.0;
    f.requests = site.requests() - requestsBefore;
    f.uiNs = double(dispatcher.m_ns + uiSearch);
    f.handOvers = dispatcher.m_calls;
    f.added = run.state().added;
    return f;
}

// One curl process fetching the search and film page of each film over one connection.
double curlSeconds(Site& site, int count, int offset)
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("urls")));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    for (int i = 0; i < count; ++i) {
        const int id = offset + i;
        config.write(QStringLiteral("url = \"%1/hledat/?q=Film+%2\"\noutput = \"/dev/null\"\n"
                                    "url = \"%1/film/%2-film-%2/\"\noutput = \"/dev/null\"\n")
                         .arg(site.base())
                         .arg(id)
                         .toUtf8());
    }
    config.close();
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    // Accepting what the program accepts: offered brotli, the stand-in would compress with it.
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("--compressed"), QStringLiteral("-H"),
                QStringLiteral("Accept-Encoding: deflate, gzip"), QStringLiteral("-K"), config.fileName()});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int films = 1000;
    QString realPages;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--real" && i + 1 < arguments.size())
            realPages = arguments[++i];
        else
            films = std::max(100, arguments[i].toInt());
    }
    const int small = films / 10;
    Site site(realPages);

    // The cost of (films - small) more films: start-up, the index of the listed films and the finish
    // steps cancel out. The machine may be busy with other work: each figure is the best of three.
    addFilms(site, 20, 0, 900000); // warm-up
    const auto best = [&](int count, int listed, int offset) {
        Figures b;
        for (int round = 0; round < 3; ++round) {
            const Figures f = addFilms(site, count, listed, offset + round * 10000);
            if (round == 0 || f.seconds < b.seconds)
                b.seconds = f.seconds;
            if (round == 0 || f.uiNs < b.uiNs)
                b.uiNs = f.uiNs;
            b.requests = f.requests;
            b.handOvers = f.handOvers;
            b.added = f.added;
        }
        return b;
    };
    const Figures emptySmall = best(small, 0, 0);
    const Figures empty = best(films, 0, 100000);
    const Figures fullSmall = best(small, 10000, 200000);
    const Figures full = best(films, 10000, 300000);
    const int more = films - small;
    const double ourRate = more / (empty.seconds - emptySmall.seconds);

    std::printf("films added: %d (of %d)\n", empty.added, films);
    std::printf("films per second: %.1f (%.2f ms per film)\n", ourRate, 1000.0 / ourRate);
    std::printf("requests per film: %.2f\n", double(empty.requests) / films);
    // The UI thread's share, one-off work of a run included (with 10,000 films: their key index).
    std::printf("UI thread per film, empty list: %.1f us (%ld hand-overs per film in the add run)\n",
                empty.uiNs / films / 1000, empty.handOvers / films);
    std::printf("UI thread per film, 10,000 films listed: %.1f us\n", full.uiNs / films / 1000);
    std::printf("films per second with 10,000 films listed: %.1f\n",
                more / (full.seconds - fullSmall.seconds));

    double curlSmall = -1;
    double curlFull = -1;
    for (int round = 0; round < 3; ++round) {
        const double a = curlSeconds(site, small, 400000 + round * 10000);
        const double b = curlSeconds(site, films, 500000 + round * 10000);
        curlSmall = round == 0 ? a : std::min(curlSmall, a);
        curlFull = round == 0 ? b : std::min(curlFull, b);
    }
    if (curlSmall < 0 || curlFull < 0) {
        std::printf("curl: not available\n");
        return 0;
    }
    const double curlRate = more / (curlFull - curlSmall);
    std::printf("curl, same pages over one connection: %.1f films per second\n", curlRate);
    std::printf("ratio: %.0f %% of curl\n", 100.0 * ourRate / curlRate);
    return 0;
}
