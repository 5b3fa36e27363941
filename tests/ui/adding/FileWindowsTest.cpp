/*
 * Opens the file-related modal windows through FileCommands, plays them from inside with
 * whenModalOpens callbacks, and then checks what they left behind in the film list, the
 * ignored-missing list and the recorded change notices. The fixture builds FileCommands over the
 * list, settings, scripted prompter and chooser, a Qt UI dispatcher and the ignored list, and
 * appends every FilesChange it reports to changes. Each test registers its modal script before
 * calling the show method, because that call returns only once the window has closed.
 */
#include "adding/MissingFiles.h"
#include "adding/ui/FileCommands.h"
#include "adding/ui/Ignorovane_neexistujici_f.h"
#include "adding/ui/Zmenit_umisteni_f.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"
#include "support/FilmBuilder.h"
#include "support/ModalWindows.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;

namespace {

class FileWindowsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so clock precedes films and every argument precedes
    // commands; the callback captures this to append to changes.
    FileWindowsTest()
        : clock(QDateTime(QDate(2024, 5, 1), QTime(12, 0))), films(clock), ui(qApp),
          commands(films, settings, prompter, chooser, ui, ignoredList, nullptr,
                   [this](const FilesChange& c) { changes.append(c); })
    {}

    QTemporaryDir dir;
    test::TestClock clock;
    FilmList films;
    Settings settings;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    QtUiDispatcher ui;
    // Shared with commands, so a test fills it before opening the window and inspects it
    // afterwards.
    QStringList ignoredList;
    QList<FilesChange> changes;
    FileCommands commands;
};

TEST_F(FileWindowsTest, IgnoredMissingWindowRemovesMarkedPathsAndClosesWhenEmpty)
{
    // The third path has a non-ASCII letter, which must come through unchanged into the list text.
    ignoredList = {QStringLiteral("/a.avi"), QStringLiteral("/b.avi"), QStringLiteral("/č.avi")};
    test::whenModalOpens([](QWidget* w) {
        auto* dialog = qobject_cast<IgnoredMissingDialog*>(w);
        ASSERT_TRUE(dialog);
        QListWidget* list = dialog->list();
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("/č.avi"));
        EXPECT_EQ(dialog->removeAllButton()->accessibleName(), QStringLiteral("Odebrat všechny"));
        list->setFocus();
        list->setCurrentRow(0);
        // Insert marks the current item; marks are separate from the selection, so two items can
        // be marked one after the other.
        QTest::keyClick(list, Qt::Key_Insert); // mark the first
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Insert); // and the third
        EXPECT_EQ(dialog->view().markedCount(), 2);
        // Delete removes both marked items at once, leaving only the middle path.
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("/b.avi"));
        dialog->removeButton()->click(); // the last one: the window closes
    });
    commands.showIgnoredMissing();
    // Removing the last entry empties the shared list, the last change turns the ignored-missing
    // command off, and the film list counts as modified.
    EXPECT_TRUE(ignoredList.isEmpty());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_FALSE(changes.constLast().ignoredMissingEnabled);
    EXPECT_TRUE(films.listModified());
}

TEST_F(FileWindowsTest, RelocationWindowSearchesOnEnterAndChangesAndCloses)
{
    // The file exists only under new/Sci-fi, with the same 4-byte size the list records, while the
    // list still points at old/.
    test::writeFile(dir.filePath(QStringLiteral("new/Sci-fi/a.avi")), QByteArray(4, 'x'));
    const QString old = dir.filePath(QStringLiteral("old/a.avi"));
    films.appendFilm(
        test::film({{Col::Title, QStringLiteral("Alien")}, {Col::Files, old + QStringLiteral(" (4)|")}}));

    test::whenModalOpens([this](QWidget* w) {
        auto* dialog = qobject_cast<RelocationDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->table()->rowCount(), 1);
        EXPECT_EQ(dialog->table()->item(0, 1)->text(), QStringLiteral("a.avi"));
        // Both buttons stay disabled until a location is typed.
        EXPECT_FALSE(dialog->searchButton()->isEnabled());
        EXPECT_FALSE(dialog->changeButton()->isEnabled());
        QTest::keyClicks(dialog->locationField(), dir.filePath(QStringLiteral("new")));
        EXPECT_TRUE(dialog->searchButton()->isEnabled());
        QTest::keyClick(dialog->locationField(), Qt::Key_Return);
        // The search runs asynchronously, so the test waits up to ten seconds for the change
        // button to become enabled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->changeButton()->isEnabled(); }, 10000));
        // Column 3 shows the folder where the file was found, including its subfolder.
        EXPECT_EQ(dialog->table()->item(0, 3)->text(), dir.filePath(QStringLiteral("new/Sci-fi")));
        EXPECT_FALSE(dialog->progressBar()->isVisible());
        dialog->changeAndCloseButton()->click();
    });
    commands.showRelocation();
    // Only the folder part of the entry changes; the size suffix and the trailing '|' stay.
    EXPECT_EQ(films.cell(1, Col::Files),
              dir.filePath(QStringLiteral("new/Sci-fi/a.avi")) + QStringLiteral(" (4)|"));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_TRUE(changes.constLast().table);

    // Without files nothing opens; the error is said instead.
    films.setCell(1, Col::Files, QString());
    prompter.addAnswer(Answer::Ok);
    commands.showRelocation();
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, QStringLiteral("Filmy neobsahují soubory."));
    EXPECT_EQ(prompter.questions()[0].caption, QStringLiteral("Změna umístění souborů"));
}

} // namespace
