/*
 * Widget tests of the media window, the rename dialog, the part choice dialog, the progress window
 * and the rename command, using real Qt widgets. ScriptedPrompter answers message boxes and
 * records them. whenModalOpens registers an action to run once a modal dialog appears, so choose
 * and the command can be driven without a user. The progress and command tests rename real files
 * in a temporary directory and wait on signals for the run to end.
 */
#include "core/FilmList.h"
#include "core/UiDispatcher.h"
#include "media/MediaFixtures.h"
#include "media/MediaValues.h"
#include "media/RenameFs.h"
#include "media/ui/Media_f.h"
#include "media/ui/Prejmenovat_f.h"
#include "media/ui/Prejmenovavani_f.h"
#include "media/ui/Vyber_casti_f.h"
#include "support/ModalWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

using test::whenModalOpens;

TEST(MediaWindow, ListsTheFilesAndFollowsHomeAndEnd)
{
    const test::MediaFixtures& f = test::mediaFixtures();
    MediaWindow window;
    // The files cell lists a Matroska file and a BDMV folder. The folder is shown as its first
    // m2ts, giving two rows.
    ASSERT_TRUE(window.load(f.mkv + u" (1)|"_s + f.bdmv + u" (2)|"_s));
    ASSERT_EQ(window.filesView()->count(), 2);
    EXPECT_EQ(window.filesView()->item(1)->text(), f.m2tsFirst);
    EXPECT_TRUE(window.reportView()->toPlainText().contains(u"Matroska"_s));
    window.show();
    window.filesView()->setFocus();
    // End and Home move the current row, and the report follows the selection.
    QTest::keyClick(window.filesView(), Qt::Key_End);
    EXPECT_EQ(window.filesView()->currentRow(), 1);
    EXPECT_TRUE(window.reportView()->toPlainText().contains(u"BDAV"_s));
    QTest::keyClick(window.filesView(), Qt::Key_Home);
    EXPECT_TRUE(window.reportView()->toPlainText().contains(u"Matroska"_s));

    // When the listed file does not exist, the window shows just one message, answered by the
    // scripted 0.
    test::ScriptedPrompter prompter({0});
    window.Media_tohoto_filmu(f.folder + u"/none.mkv (1)|"_s, prompter);
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Média"_s);
    EXPECT_EQ(prompter.questions()[0].text, u"Není k dispozici žádné médium."_s);
}

TEST(RenameDialogTest, RefusesForbiddenCharactersAndStays)
{
    test::ScriptedPrompter prompter({0});
    RenameDialog dialog(prompter);
    RenameOptions options;
    options.byColumn = 1;
    options.templateText = u"%HD"_s;
    // setOptions fills the edits, and the colon edit's tool tip shows the default " - "
    // replacement.
    dialog.setOptions(options);
    EXPECT_EQ(dialog.separatorEdit()->text(), u" "_s);
    EXPECT_EQ(dialog.colonEdit()->toolTip(), u" - "_s);
    // The colon in the template is refused: the dialog shows the message and stays open.
    dialog.templateEdit()->setText(u"%rok: %HD"_s);
    dialog.show();
    dialog.okButton()->click();
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Název souboru nemůže obsahovat tyto znaky: \"*/:<>?\\|"_s);
    EXPECT_EQ(prompter.questions()[0].caption, u"Přejmenování souborů"_s);
    EXPECT_TRUE(dialog.isVisible());

    dialog.templateEdit()->setText(u"%rok %HD"_s);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const RenameOptions chosen = dialog.options();
    EXPECT_EQ(chosen.byColumn, 1);
    EXPECT_EQ(chosen.templateText, u"%rok %HD"_s);
}

TEST(PartChoice, SelectionSkipAndEscape)
{
    PartChoiceDialog dialog;
    whenModalOpens([&dialog](QWidget*) {
        // With the first four characters selected, the answer is that selection rather than the
        // whole proposal.
        dialog.textField()->setSelection(0, 4);
        dialog.okButton()->click();
    });
    PartChoice c = dialog.choose({u"Film CD1"_s, u"Film CD2"_s}, u"Film CD"_s);
    EXPECT_EQ(c.kind, PartChoice::Ok);
    EXPECT_EQ(c.text, u"Film"_s);
    EXPECT_EQ(dialog.namesView()->count(), 2);

    whenModalOpens([&dialog](QWidget*) { dialog.skipButton()->click(); });
    EXPECT_EQ(dialog.choose({u"a1"_s, u"a2"_s}, u"a"_s).kind, PartChoice::Skip);

    // Escape does not abort; it answers Ok with the unchanged proposal.
    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    c = dialog.choose({u"a1"_s, u"a2"_s}, u"a"_s);
    EXPECT_EQ(c.kind, PartChoice::Ok);
    EXPECT_EQ(c.text, u"a"_s);

    whenModalOpens([&dialog](QWidget*) { dialog.abortButton()->click(); });
    EXPECT_EQ(dialog.choose({u"a1"_s, u"a2"_s}, u"a"_s).kind, PartChoice::Abort);
}

TEST(RenameProgress, RunsOnItsThreadAndEnds)
{
    QTemporaryDir dir;
    test::TestClock clock{QDateTime(QDate(2026, 12, 13), QTime(3, 0))};
    FilmList list{clock};
    for (const char* name : {"Alfa", "Beta"}) {
        // The lower-case file names make the rename to the capitalised title visible.
        const QString path = dir.path() + u'/' + QString::fromLatin1(name).toLower() + u".avi"_s;
        test::writeFile(path, "x");
        FilmRecord r;
        r[Col::Title] = QString::fromLatin1(name);
        r[Col::Files] = path + u" (1)|"_s;
        list.appendFilm(r);
    }
    QtUiDispatcher ui(qApp);
    DiskFs fs;
    LibMediaReader media;
    PartChoiceDialog partsDialog;
    QtPartChooser parts(partsDialog, ui);
    test::ScriptedPrompter prompter;
    RenameProgressWindow window({list, ui, fs, media, parts, prompter});
    QSignalSpy finished(&window, &RenameProgressWindow::runFinished);
    QSignalSpy rows(&window, &RenameProgressWindow::rowStarted);
    ASSERT_TRUE(window.start(RenameOptions(), {1, 2}, {}));
    // The wait runs the event loop while the rename proceeds, and the first argument of the signal
    // reports a change.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(window.bar()->value(), 100);
    EXPECT_EQ(window.statusLabel()->text(), u"Probíhá přejmenovávání souborů u filmu (2/2)"_s);
    // After the run, abort is disabled and the window hides itself shortly afterwards.
    EXPECT_FALSE(window.abortButton()->isEnabled());
    EXPECT_EQ(list.cell(1, Col::Files), dir.path() + u"/Alfa.avi (1)|"_s);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + u"/Beta.avi"_s));
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 3000));
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST(RenameCommand, NoFilesThenDialogThenRun)
{
    QTemporaryDir dir;
    test::TestClock clock{QDateTime(QDate(2026, 12, 13), QTime(3, 0))};
    FilmList list{clock};
    FilmRecord r;
    r[Col::Title] = u"Gama"_s;
    list.appendFilm(r);
    QtUiDispatcher ui(qApp);
    DiskFs fs;
    LibMediaReader media;
    PartChoiceDialog partsDialog;
    QtPartChooser parts(partsDialog, ui);
    test::ScriptedPrompter prompter({0});
    RenameDialog dialog(prompter);
    dialog.setOptions(RenameOptions());
    RenameProgressWindow progress({list, ui, fs, media, parts, prompter});

    // The only film has no files, so the command shows an error message and returns false.
    EXPECT_FALSE(Prejmenovat_soubory(list, prompter, dialog, progress, {}));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Filmy neobsahují soubory."_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Error);

    const QString path = dir.path() + u"/g.mkv"_s;
    test::writeFile(path, "x");
    list.setCell(1, Col::Files, path + u" (1)|"_s);
    // Cancel in the dialog makes the command return false with nothing renamed.
    whenModalOpens([&dialog](QWidget*) { dialog.cancelButton()->click(); });
    EXPECT_FALSE(Prejmenovat_soubory(list, prompter, dialog, progress, {})); // "Storno"
    // The record has no year, so the template %rok gives a name of just the title.
    whenModalOpens([&dialog](QWidget*) {
        dialog.templateEdit()->setText(u"%rok"_s);
        dialog.okButton()->click();
    });
    QSignalSpy finished(&progress, &RenameProgressWindow::runFinished);
    ASSERT_TRUE(Prejmenovat_soubory(list, prompter, dialog, progress, {}));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(list.cell(1, Col::Files), dir.path() + u"/Gama.mkv (1)|"_s);
}

} // namespace
