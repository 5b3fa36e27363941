/*
 * Drives the real main window against a local fake HTTP server. The fixture points the site base
 * variables at that server, serves a crafted search page with one hit and a plain film page, then
 * writes a one-film list and opens it. Each test starts a loading run by dropping a file or
 * folder, pasting addresses or starting an update. It then waits in waitForRun, which moves the
 * fixture's clock forward while polling until the run is inactive. Checks cover the grid, the film
 * list, server hit counts and the file written on saving. Variables set in SetUp are unset in
 * TearDown so they do not carry over into other tests.
 */
#include "CraftedPages.h"
#include "adding/ui/Pridat_f.h"
#include "app/ui/MainCommands.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "csfd/LoadingRun.h"
#include "csfd/ui/Cekani_f.h"
#include "csfd/ui/LoadingWindows.h"
#include "support/FakeHttpServer.h"
#include "support/FilmBuilder.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Each test gets its own fake server and main window, on top of the temp folder, clock, prompter
// and chooser of WindowFixture.
struct AddingFromTheMainWindowTest : test::WindowFixture
{
    test::FakeHttpServer server;
    std::unique_ptr<TForm1> window;

    void SetUp() override
    {
        // All five site bases point at the fake server before the window is created, so every
        // request the run makes is answered locally.
        for (const char* name : {"VIDORKA_CSFD_BASE", "VIDORKA_CSFD_IMAGE_BASE", "VIDORKA_IMDB_BASE",
                                 "VIDORKA_CSFD_LOGIN_BASE", "VIDORKA_WIKIDATA_BASE"})
            qputenv(name, server.base().toUtf8());
        // The search answers with a single hit, "1-pelisky", so a dropped Pelisky file has exactly
        // one match to confirm.
        server.page(
            u"/hledat/"_s,
            test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s}}).toUtf8());
        server.page(u"/film/1"_s, plainFilmPage());

        const QString list = tmp.filePath(u"Filmy.xls"_s);
        // The list starts with Kolja at u/9; rows are counted from 1, so Kolja is row 1 and an
        // added film comes after it.
        ASSERT_TRUE(writeListFile(list, {test::film({{Col::Title, u"Kolja"_s}, {Col::Url, u"u/9"_s}})}));
        window = std::make_unique<TForm1>(env({list}));
        window->show();
        waitUntilOpened(*window);
    }

    void TearDown() override
    {
        // The same five names as in SetUp; any one left set would point later tests at a server
        // that no longer exists.
        for (const char* name : {"VIDORKA_CSFD_BASE", "VIDORKA_CSFD_IMAGE_BASE", "VIDORKA_IMDB_BASE",
                                 "VIDORKA_CSFD_LOGIN_BASE", "VIDORKA_WIKIDATA_BASE"})
            qunsetenv(name);
    }

    // A film page without a poster or cast: nothing more to fetch.
    static QByteArray plainFilmPage()
    {
        test::CraftedFilm film;
        film.posterPath.clear();
        film.actors.clear();
        return test::craftedFilmPage(film).toUtf8();
    }

    // The run works on its thread; its end and the finish step come through the event loop and
    // the clock.
    bool waitForRun()
    {
        // qWaitFor polls for up to 20 s, and each poll moves the fake clock 100 ms so the run's
        // timed finish step can fire; the result is false if the run is still active at the end.
        return QTest::qWaitFor(
            [&] {
                clock.advance(100);
                return !window->loadingRun()->active();
            },
            20000);
    }

    QStringList shownTitles() const
    {
        // Titles are read through the grid's model, so they come in the order shown, after
        // filtering and sorting.
        QStringList titles;
        const QAbstractItemModel* model = window->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            titles << model->index(r, Col::Title).data().toString();
        return titles;
    }
};

} // namespace

TEST_F(AddingFromTheMainWindowTest, ADroppedFileIsSearchedAddedAndShownInTheGrid)
{
    const QString video = tmp.filePath(u"videa/Pelisky.1999.avi"_s);
    test::writeFile(video, "video");
    // A dropped file opens the Add dialog and disables the main window while the search run goes
    // on.
    window->filesDropped({video});
    AddDialogWindow* dialog = window->addWindow();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(waitForRun());

    // Closing with adding starts a second run that loads the film page; only after it ends is the
    // dialog gone and the main window enabled again.
    dialog->closeAndAddButton()->click();
    ASSERT_TRUE(waitForRun());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(shownTitles(), (QStringList{u"Kolja"_s, u"Pelíšky"_s}));
    // The film is stored under the fake server's address, i.e. the base in use, and findByUrl
    // returns a row above 0 only if it was added.
    const int row = window->films().findByUrl(server.base() + u"/film/1"_s);
    ASSERT_GT(row, 0);
    EXPECT_EQ(window->films().cell(row, Col::Year), u"1999"_s);
    EXPECT_TRUE(window->films().cell(row, Col::Files).contains(u"Pelisky.1999.avi"_s));
    EXPECT_TRUE(window->films().listModified());
}

TEST_F(AddingFromTheMainWindowTest, PastedCsfdAddressesAreLoadedIntoNewRows)
{
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    // Only the film address inside the pasted sentence counts, and the words around it are
    // ignored; the test expects a single hit on /film/1 from it.
    QApplication::clipboard()->setText(u"Viděl jsem https://www.csfd.cz/film/1-pelisky/prehled/ včera"_s);
    QTest::keyClick(window->grid(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(shownTitles(), (QStringList{u"Kolja"_s, u"Pelíšky"_s}));
    EXPECT_EQ(server.hits(u"/film/1"_s), 1);
}

TEST_F(AddingFromTheMainWindowTest, AClosingDuringARunAbortsItAndClosesWhenItHasEnded)
{
    // The search answers after 400 ms, so the run is still active when the window is asked to
    // close.
    test::FakeHttpServer::Route slow;
    slow.body = test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s}}).toUtf8();
    slow.delayMs = 400;
    server.route(u"/hledat/"_s, slow);
    const QString video = tmp.filePath(u"Pelisky.avi"_s);
    test::writeFile(video, "video");
    window->filesDropped({video});
    ASSERT_TRUE(window->loadingRun()->active());

    // A close asked for during a run aborts the run but leaves the window visible; the window
    // closes by itself only once the run has ended.
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
}

TEST_F(AddingFromTheMainWindowTest, AnUpdateLoadsAStoredSiteAddressFromTheAddressInUse)
{
    // The list's address names csfd.cz, yet the update fetches the same path from the fake server;
    // the stored cell is left unchanged.
    window->films().setCell(1, Col::Url, u"https://www.csfd.cz/film/1-pelisky/"_s);
    server.page(u"/film/1-pelisky/"_s, plainFilmPage());
    ASSERT_TRUE(window->loadingRun()->startUpdate());
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(server.hits(u"/film/1-pelisky/"_s), 1);
    EXPECT_EQ(window->films().cell(1, Col::Year), u"1999"_s);
    // The stored address is the list's own and stays as it was.
    EXPECT_EQ(window->films().cell(1, Col::Url), u"https://www.csfd.cz/film/1-pelisky/"_s);
}

TEST_F(AddingFromTheMainWindowTest, MinimisingTheAddDialogLeavesTheProgramUsableAndItsReturnDisablesItAgain)
{
    window->button(Command::Add)->click();
    AddDialogWindow* dialog = window->addWindow();
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_FALSE(window->isEnabled());
    // Minimising the dialog enables the main window and minimises it as well; restoring the dialog
    // disables the main window again and restores it.
    dialog->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    dialog->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
}

// Sixty films in a row, then the program waits in "Čekání" before the next one; "Nečekat" goes on.
TEST_F(AddingFromTheMainWindowTest, SixtyPastedFilmsAreFollowedByTheForcedWait)
{
    QString text;
    // Ids 101 to 161 give 61 addresses; after 60 films the wait window holds the 61st until
    // "Nečekat", so the list ends with Kolja plus 61 films, 62 in all.
    for (int id = 101; id <= 161; ++id) {
        const QString path = u"/film/"_s + QString::number(id);
        server.page(path, plainFilmPage());
        text += u"https://www.csfd.cz"_s + path + u"/ "_s;
    }
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    QApplication::clipboard()->setText(text);
    QTest::keyClick(window->grid(), Qt::Key_V, Qt::ControlModifier);
    csfd::Cekani_f* wait = window->loadingWindows()->waitWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait->isVisible(); }, 20000));
    EXPECT_EQ(window->loadingRun()->state().processedCount, 60);
    EXPECT_EQ(server.hits(u"/film/161"_s), 0);
    wait->noWaitButton()->click();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(server.hits(u"/film/161"_s), 1);
    EXPECT_EQ(window->films().filmCount(), 62);
    EXPECT_TRUE(window->isEnabled());
}

// What a person does: drops a folder, confirms the match, saves; the film comes back from the file
// with its poster, cast and both ratings.
TEST_F(AddingFromTheMainWindowTest, ADroppedFolderIsAddedWithPosterCastAndRatingsAndSurvivesSaving)
{
    // This film page leads on to a poster, two creator pages (one with a photo, one without) and
    // an IMDb title page whose JSON carries the rating.
    test::CraftedFilm film;
    film.imdbAddress = server.base() + u"/title/tt1/combined"_s;
    server.page(u"/film/1"_s, test::craftedFilmPage(film).toUtf8());
    server.page(u"/cache/resized/w140/files/images/film/posters/160/123/160123456_abc.jpg"_s, "POSTER");
    server.page(u"/tvurce/1-miroslav-donutil/"_s,
                test::craftedCreatorPage(u"Miroslav Donutil"_s, u"10/20/1020_x.jpg"_s).toUtf8());
    server.page(u"/cache/resized/w100h132crop/files/images/creator/photos/10/20/1020_x.jpg"_s, "PHOTO");
    server.page(u"/tvurce/2-jiri-kodet/"_s, test::craftedCreatorPage(u"Jiří Kodet"_s, QString()).toUtf8());
    server.page(u"/title/tt1/"_s, "<script>{\"aggregateRating\":{\"ratingValue\":7.8}}</script>");
    const QString folder = tmp.filePath(u"videa"_s);
    test::writeFile(folder + u"/Pelíšky (1999)/Pelisky.1999.avi"_s, "video");

    window->filesDropped({folder});
    ASSERT_TRUE(waitForRun());
    ASSERT_TRUE(window->addWindow()->isVisible());
    window->addWindow()->closeAndAddButton()->click();
    ASSERT_TRUE(waitForRun());
    // The save goes to the existing Filmy.xls, so the chooser gets that path and the overwrite
    // question gets Yes.
    chooser.addAnswer(tmp.filePath(u"Filmy.xls"_s));
    prompter.addAnswer(Answer::Yes); // "Chcete seznam přepsat?"
    window->menuAction(Command::Save)->trigger();
    EXPECT_FALSE(window->films().listModified());

    const std::optional<LoadedList> saved = readListFile(tmp.filePath(u"Filmy.xls"_s));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->films.size(), 2u);
    const FilmRecord& added = saved->films[1];
    EXPECT_EQ(added[Col::Title], u"Pelíšky"_s);
    EXPECT_EQ(added[Col::Poster], u"160123456_abc.jpg"_s);
    EXPECT_TRUE(added[Col::Actors].contains(u"Miroslav Donutil"_s));
    EXPECT_TRUE(added[Col::Actors].contains(u"Jiří Kodet"_s));
    // The ČSFD rating comes from the crafted film page, and the IMDb rating from the title page
    // served above.
    EXPECT_EQ(added[Col::CsfdRating], u"87"_s);
    EXPECT_FALSE(added[Col::ImdbRating].isEmpty());
    EXPECT_TRUE(added[Col::Files].contains(u"Pelisky.1999.avi"_s));
    // The poster is stored under its file name in the "obrázky" folder of the data directory, with
    // the bytes served for it.
    QFile poster(dataDir() + u"obrázky/160123456_abc.jpg"_s);
    ASSERT_TRUE(poster.open(QIODevice::ReadOnly));
    EXPECT_EQ(poster.readAll(), "POSTER");
}
