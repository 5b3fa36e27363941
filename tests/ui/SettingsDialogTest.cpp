// The settings dialog "Nastavení" offscreen: the flows a user follows, with the real groups it hosts.
#include "app/ui/Nastaveni_f.h"
#include "core/FilmList.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "output/ui/TemplateEditorGroup.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "sync/SyncController.h"
#include "sync/ui/WebAccountGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Records, in order, the host notifications the tests check, and keeps the main window frame that
// the dialog may resize. The other callbacks do nothing, the work area is fixed at 1920×1040 and
// the window is never maximised.
struct HostStub final : SettingsDialogHost
{
    QStringList calls;
    // Starting frame 1084 wide, so a test can read off how far the dialog widened it.
    QRect frame{100, 50, 1084, 728};

    void columnsChanged() override { calls << u"columns"_s; }
    void headerCaptionsChanged() override { calls << u"captions"_s; }
    QRect mainWindowFrame() const override { return frame; }
    QRect workArea() const override { return {0, 0, 1920, 1040}; }
    bool mainWindowMaximised() const override { return false; }
    void setMainWindowFrame(const QRect& f) override { frame = f; }
    void detailPanelChanged() override {}
    void hoverHighlightChanged() override {}
    void hoverDelayChanged(int) override {}
    void wheelModeChanged() override {}
    void periodicSaveChanged() override {}
    void recountHd() override { calls << u"recountHd"_s; }
    void reorderFiles() override { calls << u"reorderFiles"_s; }
    bool firstStartPending() const override { return false; }
    void firstStartClosed() override {}
    void restoreMainWindow() override { calls << u"restore"_s; }
};

// Builds the dialog over one Settings object with both hosted groups, so a test reads the effect
// of a click straight from settings, the host or the groups.
struct SettingsDialogTest : ::testing::Test
{
    QTemporaryDir tmp;
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    test::ScriptedPrompter prompter;
    test::InlineUiDispatcher ui;
    MemorySecretStore secrets;
    Settings settings;
    HostStub host;
    FilmList films{clock};
    QWidget mainWindow;
    std::unique_ptr<sync::SyncController> sync;
    // Declared after sync, host and settings, so it is destroyed before the objects it was given.
    std::unique_ptr<SettingsDialog> dialog;
    // Kept to check the attention frame and to skip the group's own controls; the fixture never
    // deletes it.
    sync::WebAccountGroup* account = nullptr;

    void SetUp() override
    {
        // Credentials start set and remembered, so the tests can see them cleared or replaced.
        settings.login = u"eva"_s;
        settings.heslo = u"tajne"_s;
        settings.rememberCredentials = true;
        // The sync controller and the template group both get the temporary directory, with a
        // trailing slash, as their data path.
        const QString data = tmp.path() + u"/"_s;
        sync = std::make_unique<sync::SyncController>(
            sync::SyncController::Services{films, settings, prompter, ui, clock, Endpoints{}, data});
        // Created with new and handed to the dialog in Groups; nothing here deletes it.
        auto* templates = new TemplateEditorGroup(settings.sablona, data, prompter);
        account = new sync::WebAccountGroup(*sync, clock);
        dialog = std::make_unique<SettingsDialog>(settings, prompter, host, LauncherSetup{},
                                                  SettingsDialog::Groups{templates, account}, &mainWindow);
    }

    // As the main window opens it: disabled itself, the dialog on top.
    void open()
    {
        mainWindow.show();
        // The assertion below checks that the dialog stays enabled while its parent is disabled.
        mainWindow.setEnabled(false);
        dialog->showDialog();
        ASSERT_TRUE(dialog->isEnabled());
        // Waits for exposure so that focus and key clicks in the tests reach the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
};

// Toggling the both-ratings column widens the main window frame through the host at once, from
// 1084 to 1191, 107 more, before OK is pressed.
TEST_F(SettingsDialogTest, ChangingAColumnAndClosingWithOkWritesTheSettings)
{
    open();
    dialog->columnBox(ColumnToggle::BothRatings)->click();
    EXPECT_EQ(host.frame.width(), 1084 + 107);
    dialog->hdFilmBox()->setValue(3000);
    dialog->fileOrderButton(0)->click();
    dialog->customCaptionField(0)->setText(u"Disk"_s);
    // The caption field's tooltip follows its text.
    EXPECT_EQ(dialog->customCaptionField(0)->toolTip(), u"Disk"_s);

    QSignalSpy closed(dialog.get(), &SettingsDialog::closed);
    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(closed.size(), 1);
    // OK notifies the host in this fixed order: columns, captions, restoring the main window,
    // recounting HD, reordering files.
    EXPECT_EQ(host.calls,
              (QStringList{u"columns"_s, u"captions"_s, u"restore"_s, u"recountHd"_s, u"reorderFiles"_s}));

    const QString path = tmp.filePath(u"Vidorka.ini"_s);
    // The settings are written through SettingsFile, and the file must hold one line per change
    // plus the kept login.
    ASSERT_TRUE(SettingsFile::write(path, settings, secrets));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& line : {u"obe_hodnoceni=1"_s, u"HD_film_min=3000"_s, u"razeni_souboru=0"_s,
                                u"vlastni1_nazev=Disk"_s, u"login=eva"_s})
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
}

TEST_F(SettingsDialogTest, ClearingTheLoginForgetsTheCredentialsOnClosing)
{
    open();
    dialog->loginField()->clear();
    // Emptying the login disables the password field at once.
    EXPECT_FALSE(dialog->passwordField()->isEnabled());
    QTest::keyClick(dialog->hdFilmBox(), Qt::Key_Return); // Enter in an HD box closes
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->passwordField()->text().isEmpty());
    EXPECT_TRUE(settings.login.isEmpty());
    EXPECT_TRUE(settings.heslo.isEmpty());
    // The emptied login is not written to the file at all.
    EXPECT_FALSE(isSettingWritten(settings, *findSettingField(u"login")));
}

TEST_F(SettingsDialogTest, CredentialsSavedInTheLoginDialogMeanwhileAreKeptOnClosing)
{
    open();
    // Credentials that arrive while the dialog is open fill its fields, and OK keeps them rather
    // than the values from opening.
    dialog->showCredentials(u"jana"_s, u"nove"_s);
    EXPECT_EQ(dialog->loginField()->text(), u"jana"_s);
    dialog->okButton()->click();
    EXPECT_EQ(settings.login, u"jana"_s);
    EXPECT_EQ(settings.heslo, u"nove"_s);
}

TEST_F(SettingsDialogTest, TextFieldsKeepEnterAndEscape)
{
    open();
    dialog->loginField()->setFocus();
    // Esc and Enter in a text field leave the dialog open, and Enter moves the focus on to the
    // password field; Esc on the OK button does close it.
    QTest::keyClick(dialog->loginField(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog->loginField(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->passwordField());
    dialog->okButton()->setFocus();
    QTest::keyClick(dialog->okButton(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingsDialogTest, HdBoxesSwallowASixthDigitButNotBackspace)
{
    open();
    QSpinBox* box = dialog->hdSeriesBox();
    box->setFocus();
    // 12000 has five digits. With the cursor at the end, typing 5 would give 120005, so the
    // keystroke is swallowed, while Backspace still deletes down to 1200.
    box->setValue(12000);
    auto* edit = box->findChild<QLineEdit*>();
    // Clearing the selection and moving to the end makes the keystroke append instead of replacing
    // the text.
    edit->deselect();
    edit->end(false);
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_EQ(box->text(), u"12000"_s);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), u"1200"_s);
}

TEST_F(SettingsDialogTest, TickingTheSubOptionSelectsAutomaticRemoval)
{
    open();
    // Ticking the sub-option selects automatic removal, stored as 3. After Keep is chosen,
    // unticking it leaves 0 with Keep checked.
    dialog->removeFilmBox()->click();
    EXPECT_TRUE(dialog->missingButton(MissingChoice::AutoRemove)->isChecked());
    EXPECT_EQ(settings.pokud_neexistuje, 3);
    dialog->missingButton(MissingChoice::Keep)->click();
    dialog->removeFilmBox()->click();
    EXPECT_EQ(settings.pokud_neexistuje, 0);
    EXPECT_TRUE(dialog->missingButton(MissingChoice::Keep)->isChecked());
}

TEST_F(SettingsDialogTest, LookChangeAnnouncedOnceAndAttentionFrameTimesOut)
{
    open();
    // One answer is queued: switching the look twice asks only once, and the setting follows the
    // last choice.
    prompter.addAnswer(0);
    dialog->lookList()->setCurrentText(u"Auric"_s);
    dialog->lookList()->setCurrentText(u"Amakrits"_s);
    EXPECT_EQ(settings.vzhled, u"Amakrits"_s);
    EXPECT_EQ(prompter.questions().size(), 1);

    // The attention frame on the account group disappears once the clock moves on by 3000.
    dialog->Upozornit_na_registracni_udaje();
    EXPECT_TRUE(account->attentionShown());
    clock.advance(3000);
    EXPECT_FALSE(account->attentionShown());
}

TEST_F(SettingsDialogTest, LauncherQuestionThenOkHasTheFocus)
{
    open();
    prompter.addAnswer(0); // "&Ne"
    dialog->launcherButton()->click();
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Vytvoření zástupce na ploše"_s);
    // Once the question is answered, the focus is on OK.
    EXPECT_TRUE(dialog->okButton()->hasFocus());
}

TEST_F(SettingsDialogTest, EveryOwnControlHasAnAccessibleName)
{
    const QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* w : widgets) {
        // The hosted groups and their windows name their own controls.
        if (w->window() != dialog.get() || account->isAncestorOf(w) ||
            dialog->findChild<TemplateEditorGroup*>()->isAncestorOf(w))
            continue;
        // Only buttons, spin boxes, combo boxes, group boxes and stand-alone line edits count; the
        // editors inside spin and combo boxes are skipped.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QGroupBox*>(w) ||
                             (qobject_cast<QLineEdit*>(w) && !qobject_cast<QSpinBox*>(w->parentWidget()) &&
                              !qobject_cast<QComboBox*>(w->parentWidget()));
        if (!control)
            continue;
        ++checked;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
    // More than 40 checked controls guards against a filter that matches almost nothing.
    EXPECT_GT(checked, 40);
}

} // namespace
