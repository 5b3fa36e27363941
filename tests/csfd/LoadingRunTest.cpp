#include "csfd/LoadingRun.h"

#include "CraftedPages.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/UiDispatcher.h"
#include "csfd/PageKinds.h"
#include "support/FakeCheckSite.h"
#include "support/FakeHttpServer.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::csfd;
using vidorka::test::CraftedFilm;
using vidorka::test::CraftedResult;
using vidorka::test::FakeHttpServer;

namespace {

TEST(PastedAddresses, RecognisedOnBothHostsAndNormalised)
{
    const QString base = QStringLiteral("http://127.0.0.1:8080");
    const QString domain = QStringLiteral("csfd.cz");
    struct Case
    {
        const char* text;
        QStringList expected;
    };
    const QString b = base + QStringLiteral("/film/");
    const Case cases[] = {
        {"https://www.csfd.cz/film/9499-matrix/prehled/", {b + QStringLiteral("9499")}},
        {"http://csfd.cz/film/12/ a https://CSFD.cz/film/34-x/",
         {b + QStringLiteral("12"), b + QStringLiteral("34")}},
        {"http://127.0.0.1:8080/film/5 https://www.127.0.0.1:8080/film/6-y",
         {b + QStringLiteral("5"), b + QStringLiteral("6")}},
        {"https://www.csfd.cz/film/1-a/7-epizoda/", {b + QStringLiteral("1")}},
        {"https://www.csfd.cz/tvurce/1-x/ https://www.csfd.cz/film/abc", {}},
        {"https://notcsfd.cz/film/1 https://www.csfd.cz.evil.org/film/2 http://127.0.0.1:9/film/3", {}},
        {"ftp://www.csfd.cz/film/1 https://www.csfd.sk/film/2", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csfdFilmAddresses(QString::fromUtf8(c.text), base, domain), c.expected) << c.text;
    // The real site's own base keeps its addresses.
    EXPECT_EQ(csfdFilmAddresses(QStringLiteral("http://csfd.cz/film/8"),
                                QStringLiteral("https://www.csfd.cz"), domain),
              QStringList{QStringLiteral("https://www.csfd.cz/film/8")});
}

TEST(PastedAddresses, StoredAddressesAreUpdatedFromTheAddressInUse)
{
    const QString base = QStringLiteral("http://127.0.0.1:8080");
    const QString domain = QStringLiteral("csfd.cz");
    const std::pair<const char*, QString> cases[] = {
        {"https://www.csfd.cz/film/9499-matrix/", base + QStringLiteral("/film/9499-matrix/")},
        {"http://csfd.cz/film/12", base + QStringLiteral("/film/12")},
        {"http://127.0.0.1:8080/film/5-x/", base + QStringLiteral("/film/5-x/")},
        {"https://www.csfd.cz.evil.org/film/2", QStringLiteral("https://www.csfd.cz.evil.org/film/2")},
        {"https://www.imdb.com/title/tt1/", QStringLiteral("https://www.imdb.com/title/tt1/")},
        {"u/9", QStringLiteral("u/9")},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(rebaseCsfdAddress(QString::fromUtf8(stored), base, domain), expected) << stored;
}

TEST(PageKinds, AnAntiBotPageIsNoPageOfAnyKind)
{
    const QByteArray antiBot = vidorka::test::craftedAntiBotPage().toUtf8();
    EXPECT_TRUE(isAntiBotPage(antiBot));
    EXPECT_FALSE(isFilmPage(antiBot));
    EXPECT_FALSE(isSearchPage(antiBot));
    EXPECT_FALSE(isSitePage(antiBot));
    EXPECT_TRUE(isFilmPage(vidorka::test::craftedFilmPage({}).toUtf8()));
    EXPECT_TRUE(isSearchPage(vidorka::test::craftedSearchPage({}).toUtf8()));
    EXPECT_FALSE(isFilmPage(vidorka::test::craftedSearchPage({}).toUtf8()));
}

TEST(FilmKeyIndex, FindsWhatTheTableFinds)
{
    vidorka::test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    FilmList films(clock);
    const QString b = QStringLiteral("https://www.csfd.cz/film");
    const QStringList urls = {b + QStringLiteral("/123"),
                              b + QStringLiteral("/1123"),
                              b + QStringLiteral("/12;https://www.imdb.com/title/tt1/"),
                              b + QStringLiteral("/77;https://www.imdb.com/title/tt2/"),
                              b + QStringLiteral("/77"),
                              b + QStringLiteral("/123"),
                              QStringLiteral("divné"),
                              b + QStringLiteral("/5/"),
                              QString()};
    for (const QString& url : urls) {
        FilmRecord film;
        film[Col::Url] = url;
        films.appendFilm(film);
    }
    const QStringList keys = {
        QStringLiteral("/123"), QStringLiteral("/12"), QStringLiteral("/77"), QStringLiteral("/1"),
        QStringLiteral("/5"),   QStringLiteral("/5/"), QStringLiteral("23"),  QString()};
    FilmKeyIndex index;
    index.build(films);
    const auto same = [&](const char* when) {
        for (const QString& key : keys)
            EXPECT_EQ(index.find(key, films), films.findFilmByKey(key)) << when << " " << key.toStdString();
    };
    same("built");

    // What an add run does: a new row, its url gaining an IMDb part, a row removed again.
    FilmRecord added;
    added[Col::Url] = b + QStringLiteral("/12");
    index.add(films.appendFilm(added), added[Col::Url]);
    same("added");
    const int last = films.filmCount();
    index.remove(last, films.cell(last, Col::Url));
    films.setCell(last, Col::Url, b + QStringLiteral("/12;https://www.imdb.com/title/tt3/"));
    index.add(last, films.cell(last, Col::Url));
    same("changed");
    index.remove(last, films.cell(last, Col::Url));
    films.removeFilm(last);
    same("removed");
}

// The main window's side of a run, recorded.
class RecordingHost final : public LoadingHost
{
public:
    std::function<void(const LoadingProgress&)> onProgress;
    QList<int> current;
    QList<bool> filtering;
    QList<QString> files;
    int ordered = 0;
    int loginFailures = 0;
    int finishes = 0;
    LoginSettings login;
    Finish finish;

    void progressChanged(const LoadingProgress& p) override
    {
        if (onProgress)
            onProgress(p);
    }
    void setCurrentFilm(int row) override { current << row; }
    void setFiltering(bool on) override { filtering << on; }
    LoginSettings loginSettings() const override { return login; }
    void loginFailed() override { ++loginFailures; }
    void addFileToFilm(FilmList& films, int row, const QString& entry) override
    {
        films.setCell(row, Col::Files, films.cell(row, Col::Files) + entry + u'|');
    }
    void orderFilmFiles(FilmList&, int) override { ++ordered; }
    void unignore(const QString& entry) override { files << entry; }
    void runFinished(const Finish& f) override
    {
        ++finishes;
        finish = f;
    }
};

class LoadingRunTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    FakeHttpServer server;
    Endpoints endpoints;
    vidorka::test::TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    vidorka::test::InlineUiDispatcher dispatcher;
    vidorka::test::ScriptedPrompter prompter;
    FilmList films{clock};
    RecordingHost host;
    LoadingSetup setup;
    std::unique_ptr<LoadingRun> run;

    void SetUp() override
    {
        endpoints.csfdBase = endpoints.csfdLoginBase = endpoints.csfdImageBase = endpoints.imdbBase =
            endpoints.wikidataBase = server.base();
        setup.endpoints = &endpoints;
        setup.dataDir = root.path() + u'/';
        setup.prompter = &prompter;
        setup.dispatcher = &dispatcher;
        setup.clock = &clock;
        setup.films = &films;
        setup.host = &host;
        setup.offline = true;
        run = std::make_unique<LoadingRun>(setup, false);
    }

    QString filmPath(int id) const { return QStringLiteral("/film/%1").arg(id); }
    QString address(int id) const { return server.base() + filmPath(id); }

    void serveFilm(int id, const QString& heading)
    {
        CraftedFilm film;
        film.heading = heading;
        server.page(filmPath(id), vidorka::test::craftedFilmPage(film).toUtf8());
    }
    void serveAntiBot(const QString& path)
    {
        server.page(path, vidorka::test::craftedAntiBotPage().toUtf8());
    }

    // A listed film with a poster and a series flag that a bad update would clear.
    void listFilm(int id, const QString& title)
    {
        FilmRecord film;
        film[Col::Title] = title;
        film[Col::Url] = address(id);
        film[Col::Poster] = QStringLiteral("old.jpg");
        film[Col::Serial] = QStringLiteral("1");
        film[Col::Watched] = QStringLiteral("0");
        films.appendFilm(film);
    }

    // Runs the finish step that the run asks for 600 ms after its thread.
    void finish() { clock.advance(LoadingRun::FinishDelayMs); }
};

TEST_F(LoadingRunTest, UpdateKeepsARowWhoseAnswerIsAnAntiBotPage)
{
    listFilm(1, QStringLiteral("Pelíšky"));
    listFilm(2, QStringLiteral("Matrix"));
    FilmRecord withoutAddress;
    withoutAddress[Col::Title] = QStringLiteral("Bez adresy");
    films.appendFilm(withoutAddress);
    serveAntiBot(filmPath(1));
    serveFilm(2, QStringLiteral("Matrix"));
    const FilmRecord before = films.film(1);
    prompter.addAnswer(Answer::Ignore);

    ASSERT_TRUE(run->startUpdate());
    finish();

    EXPECT_FALSE(run->active());
    EXPECT_EQ(films.film(1).cells, before.cells);
    EXPECT_EQ(films.cell(2, Col::Serial), u"0");
    EXPECT_EQ(run->state().failedRows, QList<int>{1});
    EXPECT_EQ(run->state().processedCount, 3);
    EXPECT_EQ(films.cell(3, Col::Changed), QString());
    // The download retry applies: six attempts, then the question.
    EXPECT_EQ(server.hits(filmPath(1)), 6);
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions().front().text,
              u"Nepodařilo se stáhnout data z ČSFD. Přejete si to zkusit znovu?");
    EXPECT_EQ(host.finishes, 1);
    EXPECT_TRUE(films.listModified());
}

TEST_F(LoadingRunTest, ThreeAntiBotPagesInARowStopTheRun)
{
    for (int id = 1; id <= 5; ++id)
        listFilm(id, QStringLiteral("Film %1").arg(id));
    // Refused pages between good ones do not add up.
    serveAntiBot(filmPath(1));
    serveFilm(2, QStringLiteral("Film 2"));
    serveAntiBot(filmPath(3));
    serveAntiBot(filmPath(4));
    serveFilm(5, QStringLiteral("Film 5"));
    for (int i = 0; i < 3; ++i)
        prompter.addAnswer(Answer::Ignore);
    ASSERT_TRUE(run->startUpdate());
    finish();
    EXPECT_EQ(run->state().failedRows, (QList<int>{1, 3, 4}));
    EXPECT_FALSE(run->state().stoppedRefused);
    EXPECT_EQ(run->state().processedCount, 5);

    // Three in a row: the run stops with its message before the fourth film.
    serveAntiBot(filmPath(2));
    for (int i = 0; i < 3; ++i)
        prompter.addAnswer(Answer::Ignore);
    prompter.addAnswer(Answer::Ok);
    server.clearRequests();
    ASSERT_TRUE(run->startUpdate());
    finish();
    EXPECT_TRUE(run->state().stoppedRefused);
    EXPECT_EQ(run->state().processedCount, 2);
    EXPECT_EQ(run->state().failedRows, (QList<int>{1, 2, 3}));
    EXPECT_EQ(server.hits(filmPath(4)), 0);
    ASSERT_EQ(prompter.questions().size(), 7);
    EXPECT_EQ(prompter.questions().last().text, LoadingTexts::Refused);
    EXPECT_EQ(prompter.questions().last().buttons, ButtonSet::Ok);
    EXPECT_FALSE(run->active());
    EXPECT_EQ(host.finishes, 2);
}

TEST_F(LoadingRunTest, BatchSearchThenAddMakesRowsMergesEqualFilmsAndSkipsRowsWithoutResult)
{
    setup.offline = false;
    run = std::make_unique<LoadingRun>(setup, false);
    const QString pelisky = QStringLiteral("/film/1-pelisky/");
    FakeHttpServer::Route search;
    search.body = vidorka::test::craftedSearchPage(
                      {{QStringLiteral("1-pelisky"), QStringLiteral("Pelíšky"), {}, QStringLiteral("1999")}})
                      .toUtf8();
    // "Nic" is searched first and fails every try; "Pelisky" meets a 429 once.
    for (int i = 0; i < 6; ++i)
        search.answerAt[i] = {500, "failure"};
    search.answerAt[6] = {429, "Too Many Requests"};
    server.route(QStringLiteral("/hledat/"), search);
    serveFilm(1, QStringLiteral("Pelíšky"));
    server.page(QStringLiteral("/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"),
                "POSTER");

    std::vector<AddRow> table(3);
    table[0].title = QStringLiteral("Pelisky");
    table[0].fileEntry = QStringLiteral("/v/Pelisky.cd1.avi (10)");
    table[1].title = QStringLiteral("Nic");
    table[1].fileEntry = QStringLiteral("/v/Nic.avi (5)");
    table[2].title = QStringLiteral("Pelisky");
    table[2].fileEntry = QStringLiteral("/v/Pelisky.cd2.avi (20)");
    for (AddRow& row : table)
        row.waiting = true;
    QList<int> assigned, resolved;
    SearchJob job;
    job.table = &table;
    job.assigned = [&](int r) {
        assigned << r;
    };
    job.resolved = [&](int r) {
        resolved << r;
    };
    prompter.addAnswer(Answer::Ignore);
    ASSERT_TRUE(run->startBatchSearch(job, 3));
    finish();

    // Sorted by title: Nic, Pelisky, Pelisky; the second Pelisky is served by copying.
    EXPECT_EQ(table[0].title, u"Nic");
    EXPECT_EQ(assigned, QList<int>{1});
    EXPECT_EQ(resolved, QList<int>{2});
    EXPECT_EQ(server.hits(QStringLiteral("/hledat/")), 8); // six failures, one 429, the page
    EXPECT_EQ(table[2].results[0].address, server.base() + pelisky);
    EXPECT_TRUE(table[0].waiting);
    EXPECT_EQ(host.filtering, QList<bool>{});

    // The dialog hands its rows over.
    DialogLoadRequest request;
    for (int r = 0; r < 3; ++r) {
        const AddRow& row = table[std::size_t(r)];
        request.items.push_back({r, row.fileEntry, row.chosenResult().address, row.chosenResult().title,
                                 row.chosenResult().title});
    }
    QList<std::pair<int, DialogItemOutcome>> handedBack;
    server.clearRequests();
    ASSERT_TRUE(run->startAddFromDialog(request, [&](int id, DialogItemOutcome outcome) {
        handedBack.append({id, outcome});
    }));
    finish();

    EXPECT_EQ(handedBack, (QList<std::pair<int, DialogItemOutcome>>{{0, DialogItemOutcome::Skipped},
                                                                    {1, DialogItemOutcome::Added},
                                                                    {2, DialogItemOutcome::Merged}}));
    ASSERT_EQ(films.filmCount(), 1);
    EXPECT_EQ(films.cell(1, Col::Title), u"Pelíšky");
    EXPECT_EQ(films.cell(1, Col::Url), address(1));
    EXPECT_EQ(films.cell(1, Col::Files), u"/v/Pelisky.cd1.avi (10)|/v/Pelisky.cd2.avi (20)|");
    EXPECT_EQ(films.cell(1, Col::AddedDate), u"20260314");
    EXPECT_EQ(films.cell(1, Col::Watched), u"0");
    EXPECT_EQ(films.cell(1, Col::Poster), u"160123456_abc.jpg");
    EXPECT_EQ(host.files, (QList<QString>{table[1].fileEntry, table[2].fileEntry}));
    EXPECT_EQ(host.filtering, (QList<bool>{false, true}));
    EXPECT_EQ(run->state().processedCount, 3);
    EXPECT_EQ(server.hits(filmPath(1)), 1);
    EXPECT_EQ(host.finish.mode, RunMode::AddFromDialog);
    EXPECT_TRUE(host.finish.firstRunOnNewList);
}

TEST_F(LoadingRunTest, SeriesFilesGoIntoOneRowRememberedByItsAddress)
{
    serveFilm(7, QStringLiteral("Království"));
    listFilm(9, QStringLiteral("Jiný"));
    DialogLoadRequest request;
    request.series = true;
    request.items = {{0,
                      QStringLiteral("/s/e1.avi (1)"),
                      address(7) + QStringLiteral("-kralovstvi/"),
                      QStringLiteral("Království"),
                      {}},
                     {1, QStringLiteral("/s/e2.avi (2)"), {}, {}, {}},
                     {2, QStringLiteral("/s/e3.avi (3)"), {}, {}, {}}};
    QList<DialogItemOutcome> outcomes;
    ASSERT_TRUE(run->startAddFromDialog(request, [&](int, DialogItemOutcome o) { outcomes << o; }));
    finish();

    EXPECT_EQ(outcomes, (QList<DialogItemOutcome>{DialogItemOutcome::Added, DialogItemOutcome::Merged,
                                                  DialogItemOutcome::Merged}));
    ASSERT_EQ(films.filmCount(), 2);
    EXPECT_EQ(films.cell(2, Col::Files), u"/s/e1.avi (1)|/s/e2.avi (2)|/s/e3.avi (3)|");
    EXPECT_EQ(films.cell(1, Col::Files), QString());
    EXPECT_EQ(host.ordered, 1);
    EXPECT_EQ(server.hits(filmPath(7)), 1);
    EXPECT_EQ(run->progress().text, LoadingTexts::Series);

    // The series is listed now: all files of the next run join its row, nothing is loaded.
    outcomes.clear();
    request.items = {{0, QStringLiteral("/s/e4.avi (4)"), address(7), QStringLiteral("Království"), {}},
                     {1, QStringLiteral("/s/e5.avi (5)"), {}, {}, {}}};
    ASSERT_TRUE(run->startAddFromDialog(request, [&](int, DialogItemOutcome o) { outcomes << o; }));
    finish();
    EXPECT_EQ(outcomes, (QList<DialogItemOutcome>{DialogItemOutcome::Merged, DialogItemOutcome::Merged}));
    ASSERT_EQ(films.filmCount(), 2);
    EXPECT_EQ(films.cell(2, Col::Files),
              u"/s/e1.avi (1)|/s/e2.avi (2)|/s/e3.avi (3)|/s/e4.avi (4)|/s/e5.avi (5)|");
    EXPECT_EQ(server.hits(filmPath(7)), 1);
}

TEST_F(LoadingRunTest, PastedAddressesAddEachFilmOnceAndDropListedOnes)
{
    listFilm(3, QStringLiteral("Listed"));
    serveFilm(4, QStringLiteral("Nový"));
    const QString text =
        QStringLiteral("https://www.csfd.cz/film/4-novy/ a %1/film/4 i http://csfd.cz/film/4/ "
                       "a https://www.csfd.cz/film/3-listed/")
            .arg(server.base());
    ASSERT_TRUE(run->startAddFromAddresses(text));
    finish();
    EXPECT_EQ(run->state().added, 1);
    EXPECT_EQ(run->state().alreadyListed, 1);
    EXPECT_EQ(run->state().processedCount, 4);
    EXPECT_EQ(server.hits(filmPath(4)), 1);
    ASSERT_EQ(films.filmCount(), 2);
    EXPECT_EQ(films.cell(2, Col::Title), u"Nový");
    EXPECT_FALSE(run->startAddFromAddresses(QStringLiteral("nic")));
}

TEST_F(LoadingRunTest, AFolderOfFilmsIsAddedWhileTheSiteChecksEverySecondRequest)
{
    using Mode = vidorka::test::FakeCheckSite::Mode;
    vidorka::test::FakeCheckSite check(server);
    check.setDifficulty(1);
    check.checkEvery(2,
                     {Mode::Fast, Mode::Slow, Mode::MetaRefreshTag, Mode::MetaRefreshHeader, Mode::Preact});
    server.page(QStringLiteral("/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"),
                "POSTER");
    server.page(QStringLiteral("/tvurce/1-miroslav-donutil/"),
                vidorka::test::craftedCreatorPage(QStringLiteral("Miroslav Donutil"),
                                                  QStringLiteral("10/20/1020_x.jpg"))
                    .toUtf8());
    server.page(QStringLiteral("/cache/resized/w100h132crop/files/images/creator/photos/10/20/1020_x.jpg"),
                "PHOTO");
    server.page(QStringLiteral("/tvurce/2-jiri-kodet/"),
                vidorka::test::craftedCreatorPage(QStringLiteral("Jiří Kodet"), QString()).toUtf8());
    DialogLoadRequest request;
    for (int id = 1; id <= 8; ++id) {
        serveFilm(id, QStringLiteral("Film %1").arg(id));
        request.items.push_back({id, QStringLiteral("/filmy/film%1.mkv (%1)").arg(id), address(id),
                                 QStringLiteral("Film %1").arg(id), QStringLiteral("Film %1").arg(id)});
    }
    QStringList texts;
    host.onProgress = [&](const LoadingProgress& p) {
        if (texts.isEmpty() || texts.last() != p.text)
            texts << p.text;
    };
    setup.offline = false;
    // Wikidata is another site, and one that cannot be reached fails no film.
    endpoints.wikidataBase = FakeHttpServer::refusedBase();
    run = std::make_unique<LoadingRun>(setup, false);
    int added = 0;
    ASSERT_TRUE(run->startAddFromDialog(request, [&](int, DialogItemOutcome outcome) {
        added += outcome == DialogItemOutcome::Added ? 1 : 0;
    }));
    finish();

    EXPECT_EQ(added, 8);
    ASSERT_EQ(films.filmCount(), 8);
    EXPECT_EQ(films.cell(8, Col::Title), u"Film 8");
    EXPECT_EQ(films.cell(1, Col::Poster), u"160123456_abc.jpg");
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("obrázky/herci/1.jpg"))));
    EXPECT_TRUE(prompter.questions().isEmpty());
    const vidorka::test::FakeCheckSite::Stats stats = check.stats();
    EXPECT_GE(stats.checks, 6); // every kind, on film, poster, creator and photo requests
    EXPECT_EQ(stats.passes, stats.checks);
    EXPECT_EQ(run->state().checks->answered(), stats.checks);
    EXPECT_TRUE(stats.rejections.isEmpty());
    EXPECT_EQ(stats.trapHits, 0);
    EXPECT_TRUE(texts.contains(CheckTexts::Checking));
    EXPECT_EQ(texts.last(), u"Probíhá načítání dat o filmu (8/8)");
}

TEST_F(LoadingRunTest, APassThatIsNotAcceptedStopsTheRunWithItsMessage)
{
    using Mode = vidorka::test::FakeCheckSite::Mode;
    vidorka::test::FakeCheckSite check(server);
    check.plan({Mode::Page, Mode::Refuse});
    for (int id = 1; id <= 3; ++id) {
        listFilm(id, QStringLiteral("Film %1").arg(id));
        serveFilm(id, QStringLiteral("Film %1").arg(id));
    }
    prompter.addAnswer(Answer::Ok);
    ASSERT_TRUE(run->startUpdate());
    finish();
    EXPECT_EQ(run->state().stoppedCheck, CheckTexts::PassRefused);
    EXPECT_EQ(run->state().failedRows, QList<int>{2});
    EXPECT_EQ(server.hits(filmPath(3)), 0);
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions().front().text, CheckTexts::PassRefused);
    EXPECT_EQ(prompter.questions().front().buttons, ButtonSet::Ok);
    EXPECT_FALSE(run->active());
}

TEST_F(LoadingRunTest, AnUpdateAsksWikidataForAllItsFilmsBeforeTheirPages)
{
    for (int id = 1; id <= 3; ++id) {
        listFilm(id, QStringLiteral("Film %1").arg(id));
        serveFilm(id, QStringLiteral("Film %1").arg(id));
    }
    // The third row keeps an IMDb address already: its id is not asked for.
    films.setCell(3, Col::Url, address(3) + u';' + server.base() + QStringLiteral("/title/tt3/"));
    server.page(QStringLiteral("/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"),
                "POSTER");
    server.page(QStringLiteral("/tvurce/1-miroslav-donutil/"),
                vidorka::test::craftedCreatorPage(QStringLiteral("Miroslav Donutil"), QString()).toUtf8());
    server.page(QStringLiteral("/tvurce/2-jiri-kodet/"),
                vidorka::test::craftedCreatorPage(QStringLiteral("Jiří Kodet"), QString()).toUtf8());
    server.page(
        QStringLiteral("/sparql"),
        R"({"head":{"vars":["csfd","item","imdb"]},"results":{"bindings":[)"
        R"({"csfd":{"type":"literal","value":"1"},"item":{"type":"uri","value":"http://www.wikidata.org/entity/Q1"},)"
        R"("imdb":{"type":"literal","value":"tt1"}}]}})");
    server.page(QStringLiteral("/title/tt1/"),
                "<script>{\"aggregateRating\":{\"ratingValue\":7.8}}</script>");
    server.page(QStringLiteral("/title/tt3/"),
                "<script>{\"aggregateRating\":{\"ratingValue\":6.1}}</script>");
    setup.offline = false;
    run = std::make_unique<LoadingRun>(setup, false);
    ASSERT_TRUE(run->startUpdate());
    finish();

    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_EQ(films.cell(1, Col::ImdbRating), u"78");
    EXPECT_EQ(films.cell(1, Col::Url), address(1) + u';' + server.base() + QStringLiteral("/title/tt1/"));
    EXPECT_EQ(films.cell(2, Col::ImdbRating), QString());
    EXPECT_EQ(films.cell(3, Col::ImdbRating), u"61");
    // One request for the films without an address, before the first page.
    const QList<FakeHttpServer::Request> sent = server.requests();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.front().path, u"/sparql");
    EXPECT_EQ(server.hits(QStringLiteral("/sparql")), 1);
    const QString query = QUrlQuery(QUrl(sent.front().target).query())
                              .queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
    EXPECT_TRUE(query.contains(u"VALUES ?csfd { \"1\" \"2\" }")) << query.toStdString();
}

TEST_F(LoadingRunTest, PauseWaitsForContinueAndAbortStopsAfterTheCurrentFilm)
{
    for (int id = 1; id <= 4; ++id) {
        listFilm(id, QStringLiteral("Film %1").arg(id));
        serveFilm(id, QStringLiteral("Nový %1").arg(id));
    }
    bool pauseAsked = false;
    host.onProgress = [&](const LoadingProgress& p) {
        if (p.processed == 1 && !pauseAsked) {
            pauseAsked = true;
            run->pauseOrContinue();
        }
    };
    ASSERT_TRUE(run->startUpdate());
    // Paused after the second film (the request came during the first count, the thread reads it
    // after the item it is on).
    EXPECT_TRUE(run->state().paused);
    EXPECT_EQ(run->progress().caption, LoadingTexts::PausedCaption);
    EXPECT_EQ(run->progress().bar, BarState::Paused);
    EXPECT_EQ(run->progress().pauseCaption, LoadingTexts::Continue);
    const int done = run->state().processedCount;
    EXPECT_GE(done, 1);
    clock.advance(10000);
    EXPECT_TRUE(run->active());
    EXPECT_EQ(run->state().processedCount, done);

    // Continue; abort while film 3 or 4 loads.
    host.onProgress = [&](const LoadingProgress& p) {
        if (p.processed == done + 1 && !p.finishing)
            run->Prerusit();
    };
    run->pauseOrContinue();
    EXPECT_TRUE(run->progress().finishing);
    EXPECT_EQ(run->progress().caption, LoadingTexts::Caption);
    finish();
    EXPECT_FALSE(run->active());
    EXPECT_FALSE(run->progress().finishing);
    EXPECT_FALSE(run->progress().shown);
    EXPECT_EQ(run->state().processedCount, done + 1);
    EXPECT_EQ(server.hits(filmPath(3)), 0);
    EXPECT_EQ(films.cell(3, Col::Serial), u"1");
}

TEST_F(LoadingRunTest, ContinuePressedWhileTheThreadIsPausingGoesOn)
{
    for (int id = 1; id <= 3; ++id) {
        listFilm(id, QStringLiteral("Film %1").arg(id));
        serveFilm(id, QStringLiteral("Film %1").arg(id));
    }
    bool pauseAsked = false;
    bool continueAsked = false;
    host.onProgress = [&](const LoadingProgress& p) {
        if (p.processed == 1 && !pauseAsked) {
            pauseAsked = true;
            run->pauseOrContinue();
        } else if (p.caption == LoadingTexts::PausedCaption && !continueAsked) {
            continueAsked = true;
            run->pauseOrContinue();
        }
    };
    ASSERT_TRUE(run->startUpdate());
    EXPECT_TRUE(continueAsked);
    EXPECT_FALSE(run->state().paused);
    finish();
    EXPECT_FALSE(run->active());
    EXPECT_EQ(run->state().processedCount, 3);
    EXPECT_EQ(run->progress().caption, LoadingTexts::Caption);
}

TEST_F(LoadingRunTest, AbortWhilePausedEndsAtOnce)
{
    listFilm(1, QStringLiteral("A"));
    listFilm(2, QStringLiteral("B"));
    serveFilm(1, QStringLiteral("A"));
    serveFilm(2, QStringLiteral("B"));
    host.onProgress = [&](const LoadingProgress& p) {
        if (p.text.endsWith(u"(1/2)") && p.pauseCaption == LoadingTexts::Pause)
            run->pauseOrContinue();
    };
    ASSERT_TRUE(run->startUpdate());
    ASSERT_TRUE(run->state().paused);
    run->Prerusit();
    EXPECT_FALSE(run->active());
    EXPECT_EQ(host.finishes, 1);
    EXPECT_EQ(server.hits(filmPath(2)), 0);
}

TEST_F(LoadingRunTest, ForcedWaitAfterSixtyFilms)
{
    for (int id = 1; id <= 62; ++id) {
        listFilm(id, QStringLiteral("F%1").arg(id));
        serveFilm(id, QStringLiteral("F%1").arg(id));
    }
    ASSERT_TRUE(run->startUpdate());
    EXPECT_EQ(run->state().processedCount, 60);
    EXPECT_TRUE(run->progress().waiting);
    EXPECT_FALSE(run->progress().enabled);
    EXPECT_EQ(run->progress().caption, LoadingTexts::PausedCaption);
    clock.advance(5000);
    EXPECT_EQ(run->progress().waitSeconds, 5);
    EXPECT_EQ(server.hits(filmPath(61)), 0);

    // "Nečekat" goes on at the 61st film.
    run->Necekat();
    EXPECT_FALSE(run->progress().waiting);
    EXPECT_EQ(run->progress().caption, LoadingTexts::Caption);
    finish();
    EXPECT_FALSE(run->active());
    EXPECT_EQ(run->state().processedCount, 62);

    // After 180 seconds the run goes on by itself; "Přerušit načítání" ends it.
    ASSERT_TRUE(run->startUpdate());
    ASSERT_TRUE(run->progress().waiting);
    clock.advance(179000);
    EXPECT_TRUE(run->progress().waiting);
    EXPECT_EQ(run->progress().waitSeconds, 179);
    clock.advance(1000);
    EXPECT_FALSE(run->progress().waiting);
    finish();
    EXPECT_EQ(run->state().processedCount, 62);

    ASSERT_TRUE(run->startUpdate());
    ASSERT_TRUE(run->progress().waiting);
    run->Prerusit_nacitani();
    EXPECT_FALSE(run->active());
    EXPECT_EQ(run->state().processedCount, 60);
    clock.advance(200000);
    EXPECT_FALSE(run->active());
}

TEST_F(LoadingRunTest, AnAntiBotAnswerToTheLoginIsNoLogin)
{
    host.login = {true, QStringLiteral("eva"), QStringLiteral("tajne")};
    server.page(QStringLiteral("/prihlaseni/"), vidorka::test::craftedLoginPage(server.base()).toUtf8());
    serveAntiBot(QStringLiteral("/login"));
    listFilm(1, QStringLiteral("A"));
    serveFilm(1, QStringLiteral("A"));
    prompter.addAnswer(Answer::No);

    ASSERT_TRUE(run->startUpdate());
    finish();

    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions().front().caption, u"Přihlášení");
    EXPECT_EQ(host.loginFailures, 1);
    // Loaded without the logged-in address.
    EXPECT_EQ(server.hits(filmPath(1)), 1);
    EXPECT_EQ(server.hits(QStringLiteral("/login")), 1);
    for (const FakeHttpServer::Request& r : server.requests()) {
        if (r.path == u"/login") {
            EXPECT_TRUE(r.body.startsWith("nick=eva&password=tajne&send=")) << r.body.toStdString();
        }
    }
}

TEST_F(LoadingRunTest, SingleSearchOnAnAntiBotPageLeavesTheRow)
{
    serveAntiBot(QStringLiteral("/hledat/"));
    std::vector<AddRow> table(1);
    table[0].title = QStringLiteral("Matrix");
    table[0].results[0].title = QStringLiteral("Staré");
    const AddRow before = table[0];
    SearchJob job;
    job.table = &table;
    prompter.addAnswer(Answer::Ignore);
    ASSERT_TRUE(run->startSingleSearch(job));
    finish();
    EXPECT_EQ(table[0], before);
    EXPECT_EQ(prompter.questions().size(), 1);
}

// The program's way: the thread body on its own thread, every change handed to the UI thread.
TEST_F(LoadingRunTest, OnItsOwnThreadEveryTableChangeHappensOnTheUiThread)
{
    int argc = 1;
    char name[] = "csfd_loading_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtUiDispatcher uiDispatcher(&app);
    FilmList uiFilms(Clock::system());
    for (int id = 1; id <= 3; ++id) {
        FilmRecord film;
        film[Col::Title] = QStringLiteral("F%1").arg(id);
        film[Col::Url] = address(id);
        uiFilms.appendFilm(film);
        serveFilm(id, QStringLiteral("F%1").arg(id));
    }
    int offThread = 0;
    int changes = 0;
    QObject::connect(&uiFilms, &FilmList::cellChanged, [&] {
        ++changes;
        offThread += QThread::currentThread() == app.thread() ? 0 : 1;
    });
    setup.dispatcher = &uiDispatcher;
    setup.clock = &Clock::system();
    setup.films = &uiFilms;
    LoadingRun threaded(setup, true);
    // "Přerušit" pressed as the first film is counted: the thread stops before the second.
    host.onProgress = [&](const LoadingProgress& p) {
        if (p.processed == 1 && !p.finishing)
            threaded.Prerusit();
    };
    QEventLoop loop;
    QObject::connect(&threaded, &LoadingRun::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(threaded.startUpdate());
    loop.exec();

    EXPECT_FALSE(threaded.active());
    EXPECT_EQ(threaded.state().processedCount, 1);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(server.hits(filmPath(2)), 0);
    EXPECT_EQ(host.finishes, 1);
}

} // namespace
