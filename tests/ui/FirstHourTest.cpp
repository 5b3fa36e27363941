// What a person meets in the first hour: a first list saved, windows that fit a small screen, Czech
// standard dialogs, the keyboard and the detail panel after films arrive.
#include "CraftedPages.h"
#include "adding/ui/Pridat_f.h"
#include "app/ui/MainCommands.h"
#include "app/ui/Nastaveni_f.h"
#include "app/ui/Pruvodce_f.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/DetailPanel.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/ListIo.h"
#include "core/ui/QtFileChooser.h"
#include "core/ui/QtTranslations.h"
#include "csfd/LoadingRun.h"
#include "support/FakeHttpServer.h"
#include "support/ModalWindows.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct FirstHourTest : test::WindowFixture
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
    }

    void TearDown() override
    {
        for (const char* name :
             {"VIDORKA_CSFD_BASE", "VIDORKA_CSFD_IMAGE_BASE", "VIDORKA_IMDB_BASE", "VIDORKA_CSFD_LOGIN_BASE"})
            qunsetenv(name);
    }

    bool waitForRun()
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(100);
                return !window->loadingRun()->active();
            },
            20000);
    }

    // A fresh data folder: the wizard comes, is closed, and a dropped file becomes the first film.
    void startFreshAndAddAFilm()
    {
        window = std::make_unique<TForm1>(env());
        window->show();
        WizardWindow* wizard = window->wizard();
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->isVisible(); }));
        wizard->finishButton()->click();
        ASSERT_TRUE(window->isEnabled());

        const QString video = tmp.filePath(u"videa/Pelisky.1999.avi"_s);
        test::writeFile(video, "video");
        window->filesDropped({video});
        ASSERT_TRUE(waitForRun());
        window->addWindow()->closeAndAddButton()->click();
        ASSERT_TRUE(waitForRun());
        ASSERT_EQ(window->films().filmCount(), 1);
        ASSERT_TRUE(window->films().listModified());
    }

    QTimer* periodicSave() const { return window->findChild<QTimer*>(u"periodicSave"_s); }
};

} // namespace

// A first list has never been saved: the periodic save leaves it alone, and each way of saving it
// asks where.
TEST_F(FirstHourTest, AFirstListIsSavedThroughTheSaveDialogInEachOfItsPaths)
{
    startFreshAndAddAFilm();
    EXPECT_TRUE(window->listFile().isNew());
    EXPECT_TRUE(window->button(Command::NewList)->isEnabled());

    // The periodic save: nothing is written, nothing is asked.
    QMetaObject::invokeMethod(periodicSave(), "timeout");
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_TRUE(chooser.requests().isEmpty());

    // "Uložit" (Ctrl+S): the save dialog.
    chooser.addAnswer(tmp.filePath(u"Moje filmy"_s));
    window->menuAction(Command::Save)->trigger();
    ASSERT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(chooser.requests()[0].caption, u"Uložit seznam"_s);
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_FALSE(window->listFile().isNew());
    EXPECT_EQ(readListFile(tmp.filePath(u"Moje filmy.xls"_s))->films.size(), 1u);
}

TEST_F(FirstHourTest, ClosingWithAFirstListAsksAndSavesWhereTheUserSays)
{
    startFreshAndAddAFilm();
    prompter.addAnswer(Answer::Yes); // "Chcete uložit seznam filmů?"
    chooser.addAnswer(tmp.filePath(u"První.xls"_s));
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Chcete uložit seznam filmů?"_s);
    EXPECT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(readListFile(tmp.filePath(u"První.xls"_s))->films.size(), 1u);
}

TEST_F(FirstHourTest, CancellingTheSaveDialogOnCloseKeepsTheFilms)
{
    startFreshAndAddAFilm();
    prompter.addAnswer(Answer::Yes);
    chooser.addAnswer(std::nullopt);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->films().filmCount(), 1);
    // Declining the save closes without one.
    prompter.addAnswer(Answer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

// After films arrive the detail panel shows the current film, without a click.
TEST_F(FirstHourTest, TheDetailPanelShowsTheCurrentFilmAfterALoadingRun)
{
    startFreshAndAddAFilm();
    EXPECT_EQ(window->detailPanel()->titleLine()->text(), window->films().cell(1, Col::Title));
    EXPECT_FALSE(window->detailPanel()->plotBox()->toPlainText().isEmpty());
}

// Qt's own dialogs speak Czech once the translations are installed.
TEST(QtCzechTranslations, TheStandardFileDialogSaysItsButtonsInCzech)
{
    ASSERT_TRUE(installQtCzechTranslations(*QCoreApplication::instance()));
    QFileDialog dialog(nullptr, u"Uložit seznam"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QDialogButtonBox* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    QStringList captions;
    for (const QAbstractButton* b : box->buttons())
        captions << b->text().remove(u'&');
    EXPECT_TRUE(captions.contains(u"Uložit"_s)) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(u"Zrušit"_s)) << captions.join(u'|').toStdString();
}

// The window that opened a step takes the keys back when it ends: "Přidat" after its search run.
TEST_F(FirstHourTest, TheAddWindowIsActiveAgainAfterItsSearchRun)
{
    window = std::make_unique<TForm1>(env());
    window->show();
    window->wizard()->finishButton()->click();
    window->addWindow()->show();
    window->addWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->addWindow()));

    const QString video = tmp.filePath(u"videa/Pelisky.1999.avi"_s);
    test::writeFile(video, "video");
    window->filesDropped({video});
    ASSERT_TRUE(waitForRun());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window->addWindow(); }));
}

// A standard file dialog opened from a secondary window hands the keys back to that window.
TEST(QtFileChooserTest, TheAskingWindowIsActiveAgainAfterTheDialog)
{
    QWidget main;
    main.show();
    QWidget second(&main, Qt::Window);
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));

    QtFileChooser chooser(&main);
    QTimer::singleShot(300, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_FALSE(chooser.chooseFolder(u"Vyberte složku"_s, QDir::tempPath()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &second; }));
}
