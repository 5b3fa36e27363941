/*
 * Drives the main window through opening, emptying, restoring and pasting film lists. Each test
 * writes its lists into the fixture's temporary folder with writeList and builds a TForm1 from
 * env(). Opening does not finish inside the constructor or show(), so every test that expects a
 * loaded list calls waitUntilOpened before it reads the title, the grid or the film list. The
 * open-list dialog, the backups window and the opening busy window are reached through the main
 * window's accessors. The fixture's clock lets tests move time forward, and its prompter records
 * every question asked.
 */
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "core/Backups.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/SecretStore.h"
#include "core/ui/BusyWindow.h"
#include "core/ui/Otevrit_seznam_f.h"
#include "core/ui/Zalohy_f.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

using ListWindowsTest = test::WindowFixture;

} // namespace

// A list passed as the first argument to env() is opened at start, and the title shows the file
// name without its extension.
TEST_F(ListWindowsTest, CommandLineListOpensAndNewListEmptiesTheTable)
{
    const QString path = writeList(u"Moje filmy.xls"_s, {u"Pelíšky"_s, u"Kolja"_s});
    TForm1 w(env({path}));
    w.show();
    waitUntilOpened(w);
    EXPECT_EQ(w.windowTitle(), u"Moje filmy - Vidorka"_s);
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    // The remembered order is column 0 ascending by default.
    EXPECT_EQ(w.films().cell(1, Col::Title), u"Kolja"_s);
    EXPECT_TRUE(w.button(Command::NewList)->isEnabled());

    // New list is enabled only while a list is open. After it runs, the film list is empty, the
    // file counts as new, the title drops the list name and the command greys out again.
    w.button(Command::NewList)->click();
    EXPECT_EQ(w.films().filmCount(), 0);
    EXPECT_EQ(w.windowTitle(), u"Vidorka"_s);
    EXPECT_FALSE(w.button(Command::NewList)->isEnabled());
    EXPECT_TRUE(w.listFile().isNew());
}

TEST_F(ListWindowsTest, OpenShowsTheRecentListsAndEnterOpensTheSelectedOne)
{
    const QString first = writeList(u"Prvni.xls"_s, {u"Kolja"_s});
    const QString second = writeList(u"Druhy.xls"_s, {u"Pelíšky"_s, u"Samotáři"_s});
    TForm1 w(env());
    // Recent lists are kept as one string of paths, each ending in '|'. The dialog shows them in
    // this order, each row named by its file name without extension and carrying the full path as
    // its tooltip.
    w.settings().seznamy = first + u'|' + second + u'|';
    w.show();
    w.button(Command::Open)->click();
    OpenListDialog* dialog = w.openListDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), u"Otevřít seznam"_s);
    QTableWidget* table = dialog->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), u"Prvni"_s);
    EXPECT_EQ(table->item(1, 0)->toolTip(), second);

    table->selectRow(1);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    waitUntilOpened(w);
    EXPECT_EQ(w.windowTitle(), u"Druhy - Vidorka"_s);
    EXPECT_EQ(w.films().filmCount(), 2);
    // Opening a list moves its path to the front of the recent string, so the order becomes
    // second, then first.
    EXPECT_EQ(w.settings().seznamy, second + u'|' + first + u'|');
}

TEST_F(ListWindowsTest, BackupsWindowRestoresTheSelectedBackup)
{
    const QString path = writeList(u"Moje.xls"_s, {u"Stará verze"_s});
    // Moving the fixture clock 60 s between the two calls gives each backup of the same file its
    // own timestamped entry, so the view lists one list with two backups.
    Backups maker(tmp.path() + u"/data/"_s, clock, prompter);
    ASSERT_TRUE(maker.Vytvorit_zalohu(path));
    clock.set(clock.now().addSecs(60));
    writeList(u"Moje.xls"_s, {u"Nová verze"_s, u"Druhý film"_s});
    ASSERT_TRUE(maker.Vytvorit_zalohu(path));
    clock.set(clock.now().addSecs(60));

    TForm1 w(env({path}));
    w.show();
    waitUntilOpened(w);
    w.menuAction(Command::Backups)->trigger();
    BackupsWindow* window = w.backupsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->listsView()->count(), 1);
    EXPECT_EQ(window->listsView()->item(0)->text(), u"Moje"_s);
    ASSERT_EQ(window->backupsView()->count(), 2);
    EXPECT_EQ(window->backupsView()->item(0)->text(), u"2026-03-07-09-01-00"_s);

    // The older backup, although restoring first backs up the current file.
    window->backupsView()->setCurrentRow(1);
    window->restoreButton()->click();
    waitUntilOpened(w);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(w.films().filmCount(), 1);
    EXPECT_EQ(w.films().cell(1, Col::Title), u"Stará verze"_s);
    // An empty question list shows that the restore went through without asking anything.
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(ListWindowsTest, PastingOneListFileIntoTheOpenListDialogOpensIt)
{
    const QString first = writeList(u"Prvni.xls"_s, {u"Kolja"_s});
    const QString pasted = writeList(u"Vlozeny.xls"_s, {u"Pelíšky"_s});
    TForm1 w(env());
    w.settings().seznamy = first + u'|';
    w.show();

    // Anything but one ".xls" (the extension compared exactly) closes the dialog and opens no list;
    // such files are for the add dialog, which finds no video among these.
    const QList<QStringList> notLists = {{pasted, first}, {tmp.filePath(u"Seznam.XLS"_s)}};
    for (const QStringList& paths : notLists) {
        EXPECT_FALSE(ListFile::isSingleListFile(paths)) << paths.join(u' ').toStdString();
        w.button(Command::Open)->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.openListDialog()));
        // The clipboard takes ownership of the QMimeData passed to setMimeData, so each pass
        // allocates a new one and never deletes it.
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime->setUrls(urls);
        QApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(w.openListDialog()->table(), Qt::Key_V, Qt::ControlModifier);
        // With these paths the dialog still closes, no list is loaded, and the main window is left
        // enabled rather than stuck in a busy state.
        EXPECT_FALSE(w.openListDialog()->isVisible());
        EXPECT_EQ(w.films().filmCount(), 0);
        EXPECT_TRUE(w.isEnabled());
    }

    w.button(Command::Open)->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.openListDialog()));
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(pasted)});
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(w.openListDialog()->table(), Qt::Key_V, Qt::ControlModifier);
    waitUntilOpened(w);
    EXPECT_EQ(w.windowTitle(), u"Vlozeny - Vidorka"_s);
    EXPECT_EQ(w.films().cell(1, Col::Title), u"Pelíšky"_s);
}

TEST_F(ListWindowsTest, OpeningWindowStaysEnabledOverTheDisabledMainWindow)
{
    const QString path = writeList(u"Moje.xls"_s, {u"Pelíšky"_s});
    TForm1 w(env({path}));
    w.show();
    // startupFinished turns true while the opening window is still up, so the busy phase can be
    // checked here before the clock moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.startupFinished(); }, 5000));
    // Greyed out it would show neither its text nor its bar as a busy notice.
    EXPECT_FALSE(w.isEnabled());
    EXPECT_TRUE(w.openingWindow()->isVisible());
    EXPECT_TRUE(w.openingWindow()->isEnabled());
    // Moving the fixture clock 2000 ms on ends the opening: the busy window hides and the main
    // window is enabled again.
    clock.advance(2000);
    EXPECT_FALSE(w.openingWindow()->isVisible());
    EXPECT_TRUE(w.isEnabled());
}
