/*
 * Plays the watched-folder windows of WatchedWindows: the found-files window after a search, and
 * the watched-folders dialog with its ignored list. The fixture keeps the watched folders and
 * ignored entries as plain lists and wraps the ignored ones in an IgnoreList. WatchedWindows is
 * built over these, the film list, the scripted prompter and chooser, with a bare widget as its
 * main window. Tests plug in callbacks to watch main-window enabling and the finds handed on, then
 * check the files on disk and the lists.
 */
#include "adding/ui/WatchedWindows.h"

#include "adding/IgnoreList.h"
#include "adding/ui/Nalezene_soubory_f.h"
#include "adding/ui/Sledovane_slozky_f.h"
#include "core/FilmList.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct WatchedWindowsTest : ::testing::Test
{
    QTemporaryDir dir;
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0))};
    FilmList films{clock};
    QStringList watched;
    QStringList ignoredEntries;
    // Wraps ignoredEntries, so it must be declared after that list.
    IgnoreList ignore{ignoredEntries};
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    QWidget main;
    // Declared last because it takes references to every member above it.
    WatchedWindows windows{watched, ignore, films, prompter, chooser, &main};
    QString path(const QString& rel) const { return dir.path() + u'/' + rel; }
};

TEST_F(WatchedWindowsTest, FoundFilesRenameInPlaceAndHandOver)
{
    test::writeFile(path(u"W/Alien.1979.mkv"_s), "x");
    test::writeFile(path(u"W/Heat.avi"_s), "x");
    watched = {path(u"W"_s)};
    bool mainEnabled = true;
    std::vector<WatchedFind> handed;
    // The callbacks are set before the search so that they observe the window opening.
    windows.setMainWindowEnabled = [&](bool on) {
        mainEnabled = on;
    };
    windows.addFinds = [&](const std::vector<WatchedFind>& finds) {
        handed = finds;
    };
    windows.search(true);
    FoundFilesWindow* w = windows.foundWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(mainEnabled);
    QListWidget* list = w->list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->accessibleName(), WatchedTexts::FoundLabel.toString());
    for (QPushButton* b : {w->moveButton(), w->removeButton(), w->addButton(), w->closeButton()})
        EXPECT_FALSE(b->accessibleName().isEmpty());

    // The list order is not assumed; the Alien row is found by its text, which is the file name
    // without its extension.
    const int alien = list->item(0)->text() == u"Alien.1979"_s ? 0 : 1;
    list->setCurrentRow(alien);
    list->editItem(list->item(alien));
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    // The editor drops the colon, so typing "Alien: 8" leaves "Alien 8".
    QTest::keyClicks(editor, u"Alien: 8"_s);
    EXPECT_EQ(editor->text(), u"Alien 8"_s);
    // What Enter in the editor does (offscreen the window is never active to take the key).
    emit list->itemDelegate()->commitData(editor);
    emit list->itemDelegate()->closeEditor(editor);
    QApplication::processEvents();
    // Committing the edit renames the file on disk, keeping its extension, and the window stays
    // open.
    EXPECT_TRUE(QFileInfo(path(u"W/Alien 8.mkv"_s)).isFile());
    EXPECT_EQ(list->item(alien)->text(), u"Alien 8"_s);
    EXPECT_TRUE(w->isVisible());

    // Return hands both finds on and closes the window; the renamed find carries its new name.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[std::size_t(alien)].name, u"Alien 8"_s);
    // The add dialog now has the main window; it stays disabled.
    EXPECT_FALSE(mainEnabled);
}

TEST_F(WatchedWindowsTest, CtrlAInTheIgnoredListThenRemoveEmptiesIt)
{
    watched = {u"/w"_s};
    // Given unsorted, the ignored list shows them sorted, so its first item is "/a".
    ignoredEntries = {u"/b"_s, u"/a"_s};
    WatchedFoldersDialog* d = windows.watchedDialog();
    // The dialog is modal, so the script is posted to the event loop with a zero timer and runs
    // once showWatchedWindow is waiting.
    QTimer::singleShot(0, d, [&] {
        QListWidget* ignoredList = d->list(WatchedWindowState::Side::Ignored);
        EXPECT_EQ(ignoredList->item(0)->text(), u"/a"_s);
        ignoredList->setFocus();
        // Ctrl+A selects every ignored entry and the remove button deletes them.
        QTest::keyClick(ignoredList, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(d->removeButton(), Qt::LeftButton);
        EXPECT_FALSE(ignoredList->isEnabled());
        EXPECT_EQ(ignoredList->count(), 1);
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    });
    windows.showWatchedWindow();
    // The ignored entries end up empty, the watched folders stay unchanged, and the film list
    // counts as modified.
    EXPECT_TRUE(ignoredEntries.isEmpty());
    EXPECT_EQ(watched, QStringList{u"/w"_s});
    EXPECT_TRUE(films.listModified());
}

} // namespace
