#include "CraftedPages.h"
#include "adding/ui/Pridat_f.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "csfd/LoadingRun.h"
#include "support/FakeHttpServer.h"
#include "support/FilmBuilder.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct AddingFromTheMainWindowTest : test::WindowFixture
{
    test::FakeHttpServer server;
    std::unique_ptr<TForm1> window;

    void SetUp() override
    {
        for (const char* name :
             {"VIDORKA_CSFD_BASE", "VIDORKA_CSFD_IMAGE_BASE", "VIDORKA_IMDB_BASE", "VIDORKA_CSFD_LOGIN_BASE"})
            qputenv(name, server.base().toUtf8());
        server.page(
            u"/hledat/"_s,
            test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s}}).toUtf8());
        test::CraftedFilm film;
        film.posterPath.clear();
        film.actors.clear();
        server.page(u"/film/1"_s, test::craftedFilmPage(film).toUtf8());

        const QString list = tmp.filePath(u"Filmy.xls"_s);
        ASSERT_TRUE(writeListFile(list, {test::film({{Col::Title, u"Kolja"_s}, {Col::Url, u"u/9"_s}})}));
        window = std::make_unique<TForm1>(env({list}));
        window->show();
        waitUntilOpened(*window);
    }

    void TearDown() override
    {
        for (const char* name :
             {"VIDORKA_CSFD_BASE", "VIDORKA_CSFD_IMAGE_BASE", "VIDORKA_IMDB_BASE", "VIDORKA_CSFD_LOGIN_BASE"})
            qunsetenv(name);
    }

    // The run works on its thread; its end and the finish step come through the event loop and
    // the clock.
    bool waitForRun()
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(100);
                return !window->loadingRun()->active();
            },
            20000);
    }

    QStringList shownTitles() const
    {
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
    window->filesDropped({video});
    AddDialogWindow* dialog = window->addWindow();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(waitForRun());

    dialog->closeAndAddButton()->click();
    ASSERT_TRUE(waitForRun());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(shownTitles(), (QStringList{u"Kolja"_s, u"Pelíšky"_s}));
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
    QApplication::clipboard()->setText(u"Viděl jsem https://www.csfd.cz/film/1-pelisky/prehled/ včera"_s);
    QTest::keyClick(window->grid(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(shownTitles(), (QStringList{u"Kolja"_s, u"Pelíšky"_s}));
    EXPECT_EQ(server.hits(u"/film/1"_s), 1);
}

TEST_F(AddingFromTheMainWindowTest, AClosingDuringARunAbortsItAndClosesWhenItHasEnded)
{
    test::FakeHttpServer::Route slow;
    slow.body = test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s}}).toUtf8();
    slow.delayMs = 400;
    server.route(u"/hledat/"_s, slow);
    const QString video = tmp.filePath(u"Pelisky.avi"_s);
    test::writeFile(video, "video");
    window->filesDropped({video});
    ASSERT_TRUE(window->loadingRun()->active());

    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
}
