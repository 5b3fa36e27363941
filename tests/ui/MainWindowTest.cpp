/*
 * Checks the main window's start-up state, its settings file and its first-start flow. The fixture
 * writes and reads the INI file at settingsPath(), so a test can seed settings before a TForm1 is
 * built and can read back what closing wrote. A TForm1 reads the settings when it is constructed
 * and writes them when it is closed. With no INI present it counts as a first start and opens the
 * wizard, which is why the keyboard tests write an empty INI first. The fixture's prompter hands
 * out queued answers in order and records each question so its caption and text can be checked.
 */
#include "adding/ui/Pridat_f.h"
#include "app/ui/Nastaveni_f.h"
#include "app/ui/Pruvodce_f.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/SecretStore.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct MainWindowTest : test::WindowFixture
{
    QString iniPath() const { return settingsPath(); }

    // The data folder is created first because the file cannot be opened for writing in a folder
    // that does not exist. The '[hlavní]' header is always written with CR LF, and the given lines
    // must already end in CR LF to match it.
    void writeIni(const QString& lines)
    {
        QDir().mkpath(dataDir());
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((u"[hlavní]\r\n"_s + lines).toUtf8());
    }

    // Returns an empty string when the file cannot be opened, so a missing INI makes the later
    // contains() checks fail instead of the read itself.
    QString readIni() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(MainWindowTest, ShowsTheCommandRowWithOnlyBuiltCommandsEnabled)
{
    // Built with no list and no INI, and never shown: the title is plain and the window is on its
    // first start.
    TForm1 w(env());
    EXPECT_EQ(w.windowTitle(), u"Vidorka"_s);
    EXPECT_TRUE(w.isFirstStart());

    // Each row holds the command, its expected caption with '&' before the accelerator letter, and
    // its expected tooltip. The tooltip is empty where only a non-empty tooltip is checked further
    // down.
    const std::vector<std::tuple<Command, QString, QString>> buttons = {
        {Command::NewList, u"&Nový seznam"_s, {}},
        {Command::Open, u"O&tevřít"_s, {}},
        {Command::Add, u"&Přidat"_s, u"Otevře okno pro přidání filmů či seriálů"_s},
        {Command::Remove, u"&Odebrat"_s, u"Odebere označené filmy"_s},
        {Command::Update, u"Aktuali&zovat"_s, u"Aktualizuje označené nebo všechny filmy"_s},
        {Command::SettingsDialog, u"Nasta&vení"_s, u"Otevře nabídku nastavení"_s},
        {Command::Sync, u"S&ynchronizovat"_s, u"Synchronizuje filmy s webovou verzí aplikace Vidorka"_s},
        {Command::Statistics, u"Statisti&ka"_s, u"Otevře statistiku aktuálně zobrazených filmů"_s},
        {Command::More, u"Dal&ší..."_s, {}},
        {Command::Cast, u"H&rají <<"_s, u"Zavře postranní lištu s fotkami herců"_s},
    };
    for (const auto& [command, caption, hint] : buttons) {
        QPushButton* b = w.button(command);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), caption);
        if (!hint.isEmpty()) {
            EXPECT_EQ(b->toolTip(), hint);
        }
        // With no list open, only commands that need no film act.
        const bool needsNoFilm = command == Command::More || command == Command::Open ||
                                 command == Command::Sync || command == Command::SettingsDialog ||
                                 command == Command::Cast || command == Command::Add;
        EXPECT_EQ(b->isEnabled(), needsNoFilm) << caption.toStdString();
    }
    EXPECT_FALSE(w.button(Command::NewList)->toolTip().isEmpty());
    EXPECT_FALSE(w.button(Command::Open)->toolTip().isEmpty());

    EXPECT_EQ(w.menuAction(Command::Save)->text(), u"&Uložit"_s);
    EXPECT_EQ(w.menuAction(Command::SendRatings)->text(),
              u"Odeslat moje &hodnocení na ČSFD - bohužel kvůli změně ČSFD nejde"_s);
    EXPECT_EQ(w.menuAction(Command::About)->text(), u"&O programu"_s);
    // Save and SendRatings stay disabled while no list is open.
    for (Command c : {Command::Save, Command::SendRatings})
        EXPECT_FALSE(w.menuAction(c)->isEnabled());
    // Commands that need no film.
    for (Command c : {Command::About, Command::PortableCopy, Command::WatchedFolders})
        EXPECT_TRUE(w.menuAction(c)->isEnabled());
    EXPECT_TRUE(w.menuAction(Command::Backups)->isEnabled());
}

TEST_F(MainWindowTest, GridShowsCaptionsAndTheColumnsTheSettingsChoose)
{
    // These keys turn on both ratings, the watched column with its date and the second custom
    // column named 'Půjčeno', and turn cast photos off. With photos off, the cast button shows
    // '>>' instead of the '<<' seen on a first start.
    writeIni(
        u"obe_hodnoceni=1\r\nzhlednuto=1\r\nzhlednuto_s_datem=1\r\nvlastni2=1\r\nvlastni2_nazev=Půjčeno\r\n"
        u"herci_s_fotkami=0\r\n"_s);
    TForm1 w(env());
    EXPECT_FALSE(w.isFirstStart());
    QTableView* grid = w.grid();
    const QAbstractItemModel* model = grid->model();
    auto caption = [&](int col) {
        return model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    EXPECT_EQ(caption(Col::CsfdRating), u"Hodnocení ČSFD"_s);
    EXPECT_EQ(caption(Col::ImdbRating), u"Hodnocení IMDb"_s);
    EXPECT_EQ(caption(Col::Watched), u"Zhlédnuto"_s);
    EXPECT_EQ(caption(Col::Custom2), u"Půjčeno"_s);

    std::vector<int> shown;
    for (int c = 0; c < ColumnCount; ++c) {
        if (!grid->isColumnHidden(c))
            shown.push_back(c);
    }
    // The visible columns are compared as a whole list, so any extra column shown or any expected
    // column hidden fails the check.
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 10, 13}));
    EXPECT_EQ(grid->columnWidth(Col::Watched), 102);
    EXPECT_EQ(w.button(Command::Cast)->text(), u"H&rají >>"_s);
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsAndASecondStartReadsThem)
{
    {
        // The window is shown and closed inside a block, so it is destroyed before the INI is read
        // back.
        TForm1 w(env());
        w.settings().vlastni1_nazev = u"Půjčeno komu"_s;
        w.settings().login = u"eva"_s;
        w.settings().rememberCredentials = true;
        w.settings().heslo = u"tajné"_s;
        w.show();
        EXPECT_TRUE(w.close());
    }
    const QString ini = readIni();
    EXPECT_TRUE(ini.startsWith(u"[hlavní]\r\n"_s)) << ini.toStdString();
    EXPECT_TRUE(ini.contains(u"vlastni1_nazev=Půjčeno komu\r\n"_s));
    EXPECT_TRUE(ini.contains(u"posledni_verze="_s));
    // The password never appears in the INI, yet the second window reads it back, so it is kept
    // outside that file.
    EXPECT_FALSE(ini.contains(u"tajné"_s));

    TForm1 again(env());
    EXPECT_FALSE(again.isFirstStart());
    EXPECT_EQ(again.settings().vlastni1_nazev, u"Půjčeno komu"_s);
    EXPECT_EQ(again.settings().heslo, u"tajné"_s);
    // The custom column name read from the INI also becomes the film list's caption for that
    // column.
    EXPECT_EQ(again.films().caption(Col::Custom1), u"Půjčeno komu"_s);
}

TEST_F(MainWindowTest, FailingSettingsWriteAsksAndNoStillCloses)
{
    // A folder in place of the file makes every write fail.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    TForm1 w(env());
    w.show();
    // Yes to the first retry question and No to the second: two failed writes produce two
    // questions, and after No the window still closes.
    prompter.addAnswer(Answer::Yes);
    prompter.addAnswer(Answer::No);
    EXPECT_TRUE(w.close());
    ASSERT_EQ(prompter.questions().size(), 2);
    EXPECT_EQ(prompter.questions()[0].text, u"Nepodařilo se uložit nastavení. Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(prompter.questions()[0].caption, u"Uložení nastavení"_s);
}

TEST_F(MainWindowTest, CtrlWAndEscapeCloseTheWindow)
{
    writeIni({}); // not a first start: the wizard would take the keys
    // Each key gets a new window because the previous one is closed. The window must be active for
    // its shortcuts to fire.
    for (QKeyCombination key : {QKeyCombination(Qt::CTRL | Qt::Key_W), QKeyCombination(Qt::Key_Escape)}) {
        TForm1 w(env());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(MainWindowTest, RestoresTheRememberedFilmByItsUrlAfterRowsMove)
{
    TForm1 w(env());
    for (const char* id : {"1", "2", "3", "4"}) {
        FilmRecord r;
        r[Col::Title] = u"Film "_s + QString::fromLatin1(id);
        r[Col::Url] = u"https://www.csfd.cz/film/"_s + QString::fromLatin1(id);
        w.films().appendFilm(r);
    }
    w.Povolit(true);
    w.grid()->selectRow(2);
    // Zapamatovat_film remembers the film in grid row 2, 'Film 3'. Obnovit_film later looks it up
    // by its URL, not by its row.
    w.Zapamatovat_film();

    w.films().removeFilm(1);
    FilmRecord moved = w.films().film(1);
    w.films().removeFilm(1);
    w.films().appendFilm(moved); // Film 3, Film 4, Film 2
    // Row 2 now holds 'Film 2', so a restore that simply kept the row would select the wrong film.
    w.grid()->selectRow(2);

    w.Obnovit_film();
    // Grid rows count from 0 and film rows from 1, hence the +1.
    EXPECT_EQ(w.films().cell(w.grid()->currentIndex().row() + 1, Col::Title), u"Film 3"_s);

    // While the loading window is shown nothing new is remembered.
    w.setLoadingWindowVisible(true);
    w.grid()->selectRow(1);
    w.Zapamatovat_film();
    w.grid()->selectRow(2);
    w.Obnovit_film();
    // Still 'Film 3': the remember call made while loading was ignored, so the selection at row 1
    // never replaced it.
    EXPECT_EQ(w.films().cell(w.grid()->currentIndex().row() + 1, Col::Title), u"Film 3"_s);
}

TEST_F(MainWindowTest, PeriodicSaveFollowsTheSettingsAndIsWrittenBackFromTheTimer)
{
    // Periodic saving every 3 minutes, so the timer interval is the minutes times 60000 ms.
    writeIni(u"automaticky_ukladat_prubezne=1\r\nautomaticky_ukladat_po=3\r\n"_s);
    {
        TForm1 w(env());
        const QTimer* timer = w.findChild<QTimer*>(u"periodicSave"_s);
        ASSERT_TRUE(timer);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 3 * 60000);
        w.settings().automaticky_ukladat_prubezne = false;
        w.settings().automaticky_ukladat_po = 10;
        // applyPeriodicSave re-reads both settings and stops the timer when saving is off. Closing
        // then writes the changed values back in the order checked below.
        w.applyPeriodicSave();
        EXPECT_FALSE(timer->isActive());
        w.show();
        w.close();
    }
    EXPECT_TRUE(readIni().contains(u"automaticky_ukladat_prubezne=0\r\nautomaticky_ukladat_po=10\r\n"_s));
}

TEST_F(MainWindowTest, ListNamedOnTheCommandLineIsTheListToOpen)
{
    AppEnvironment e = env();
    // This path does not exist on the test machine, so the window asks whether to open another
    // list. The queued No answers that question.
    e.arguments = {u"/home/eva/Filmy/Moje.xls"_s};
    prompter.addAnswer(Answer::No);
    TForm1 w(e);
    w.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.startupFinished(); }, 2000));
    // The list is not there, and there is no backup of it.
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Otevření seznamu"_s);
    EXPECT_EQ(prompter.questions()[0].text,
              u"Seznam v daném umístění není (/home/eva/Filmy/Moje.xls). Přejete si otevřít jiný?"_s);
}

TEST_F(MainWindowTest, F7WithoutAnAccountExplainsTheSynchronisation)
{
    writeIni({});          // not a first start: the wizard would take the keys
    prompter.addAnswer(2); // "Zavřít"
    TForm1 w(env());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    // The window's shortcuts answer only once it is active, which comes later under load.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // With no account, F7 asks a custom question whose second button leads to the settings. The
    // queued index 2 closes it and leaves Sync enabled.
    QTest::keyClick(&w, Qt::Key_F7);
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Synchronizace"_s);
    EXPECT_EQ(prompter.questions()[0].captions.value(1), u"&Otevřít nastavení"_s);
    EXPECT_TRUE(w.button(Command::Sync)->isEnabled());
}

// The first start leads from the wizard through the settings dialog to the add dialog.
TEST_F(MainWindowTest, FirstStartGoesFromTheWizardThroughTheSettingsToTheAddDialog)
{
    TForm1 w(env());
    w.show();
    // On a first start the wizard appears after show() and keeps the main window disabled while it
    // is up.
    WizardWindow* wizard = w.wizard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->isVisible(); }));
    EXPECT_FALSE(w.isEnabled());
    for (int page = 0; page < 4; ++page)
        wizard->nextButton()->click();
    // On the last page of the first start "Dále" goes on into the settings.
    wizard->nextButton()->click();
    EXPECT_FALSE(wizard->isVisible());
    ASSERT_TRUE(w.settingsDialog()->isVisible());
    EXPECT_FALSE(w.isEnabled());

    prompter.addAnswer(0); // "Vytvořit zástupce na ploše?": "&Ne"
    w.settingsDialog()->okButton()->click();
    EXPECT_FALSE(w.settingsDialog()->isVisible());
    // Confirming the settings opens the add dialog and clears the first-start flag.
    EXPECT_TRUE(w.addWindow()->isVisible());
    EXPECT_FALSE(w.isFirstStart());
}

TEST_F(MainWindowTest, ClosingTheWizardEarlyEndsTheFirstStart)
{
    TForm1 w(env());
    w.show();
    WizardWindow* wizard = w.wizard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->isVisible(); }));
    // finishButton ends the wizard before its last page. The main window is enabled again, the
    // first start is over, and the settings dialog is skipped.
    wizard->finishButton()->click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.isFirstStart());
    EXPECT_FALSE(w.settingsDialog()->isVisible());
}
