/*
 * Drives the add dialog's window through mouse, keyboard and clipboard input, then checks both the
 * widgets and the dialog state behind them. The fixture serves a crafted search page with two
 * results and two film pages from a fake HTTP server. It chains an offline-flagged loading run, an
 * AddDialogRun over it, the AddDialog and finally the shown AddDialogWindow. Host stands in for
 * the main window: it forwards searches and adding to the run and records the enabled flag. Time
 * moves only through the test clock, so every search or scan is followed by advancing it by the
 * run's finish delay before results are read.
 */
#include "CraftedPages.h"
#include "adding/AddDialog.h"
#include "adding/AddDialogRun.h"
#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/ui/AddTableModel.h"
#include "adding/ui/Pridat_f.h"
#include "adding/ui/Vynechane_soubory_f.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "csfd/LoadingRun.h"
#include "support/FakeHttpServer.h"
#include "support/InlineUiDispatcher.h"
#include "support/ModalWindows.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// The main window's side of the dialog: the list, the runs and "Vynechané soubory".
class Host final : public AddDialogHost, public csfd::LoadingHost
{
public:
    // Keeps the list and settings by reference; in the fixture both are declared before the host,
    // so they outlive it.
    Host(FilmList& films, const Settings& settings) : m_films(films), m_settings(settings) {}

    std::span<const FilmRecord> films() const override { return m_films.films(); }
    void setMainWindowEnabled(bool enabled) override { mainEnabled = enabled; }
    void showDialog() override {}
    void showSkippedFiles(SkippedFiles& skipped) override { skippedDialog.showFiles(skipped); }
    // Forwards to run, which the fixture assigns in SetUp; none of these forwarding methods may be
    // called before that assignment.
    bool startBatchSearch(csfd::SearchJob job, int waiting) override
    {
        return run->startBatchSearch(std::move(job), waiting);
    }
    bool startSingleSearch(csfd::SearchJob job) override { return run->startSingleSearch(std::move(job)); }
    bool startAdding(csfd::DialogLoadRequest request) override
    {
        return run->startAdding(std::move(request));
    }
    // Hands Pridat_soubor the list the caller passes plus the host's own settings.
    void addFileToFilm(FilmList& films, int row, const QString& entry) override
    {
        Pridat_soubor(films, row, entry, m_settings);
    }

    // Not owned; points at the fixture's AddDialogRun.
    AddDialogRun* run = nullptr;
    SkippedFilesDialog skippedDialog;
    // Holds the last value the dialog passed to setMainWindowEnabled; the Escape test sets it
    // false first so that a true afterwards proves closing re-enabled the main window.
    bool mainEnabled = true;

private:
    FilmList& m_films;
    const Settings& m_settings;
};

class AddWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    test::FakeHttpServer server;
    Endpoints endpoints;
    test::TestClock clock{QDateTime(QDate(2026, 12, 13), QTime(5, 0))};
    FilmList films{clock};
    IgnoreList ignore;
    Settings settings;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    test::InlineUiDispatcher dispatcher;
    Host host{films, settings};
    // Declared in the order SetUp builds them, so they are destroyed in reverse: the window before
    // its dialog, the dialog before the run, the run before the loading run it wraps.
    std::unique_ptr<csfd::LoadingRun> loading;
    std::unique_ptr<AddDialogRun> run;
    std::unique_ptr<AddDialog> dialog;
    std::unique_ptr<AddDialogWindow> window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // All three bases point at the fake server, so searches, images and film pages are
        // answered from the pages registered below.
        endpoints.csfdBase = endpoints.csfdImageBase = endpoints.imdbBase = server.base();
        // Result order matters to the tests: index 0 is the Pelíšky entry, index 1 the Alien
        // entry.
        server.page(u"/hledat/"_s,
                    test::craftedSearchPage({{u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s},
                                             {u"2-vetrelec"_s, u"Vetřelec"_s, u"Alien"_s, u"1979"_s}})
                        .toUtf8());
        // Both film pages come from a default CraftedFilm; the tests only need them to load.
        server.page(u"/film/1"_s, test::craftedFilmPage(test::CraftedFilm()).toUtf8());
        server.page(u"/film/2"_s, test::craftedFilmPage(test::CraftedFilm()).toUtf8());
        csfd::LoadingSetup setup;
        setup.endpoints = &endpoints;
        setup.dataDir = dir.filePath(u"data"_s) + u'/';
        setup.prompter = &prompter;
        setup.dispatcher = &dispatcher;
        setup.clock = &clock;
        setup.films = &films;
        setup.host = &host;
        setup.offline = true;
        setup.forcedWaitEvery = 0;
        loading = std::make_unique<csfd::LoadingRun>(setup, false);
        run = std::make_unique<AddDialogRun>(*loading);
        // The host and the run are linked only once both exist: the host receives the run here,
        // and the run receives the dialog just below.
        host.run = run.get();
        dialog = std::make_unique<AddDialog>(host, prompter, settings, ignore);
        run->setDialog(dialog.get());
        window = std::make_unique<AddDialogWindow>(*dialog, settings, chooser, server.base());
        window->show();
        // Waits for the window to be exposed so that the simulated clicks and keys reach mapped
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Writes a small dummy file at the relative path under the temp dir and returns its absolute
    // path.
    QString file(const QString& relative)
    {
        test::writeFile(dir.path() + u'/' + relative, "video");
        return dir.path() + u'/' + relative;
    }
    // Adds each file as if it had been found automatically, split into a folder with a trailing
    // slash and a bare name, e.g. "a/Alien.1979.mkv" gives "<dir>/a/" and "Alien.1979.mkv". It
    // then runs one search and advances the clock so the results are in place.
    void addAndSearch(const QStringList& relatives)
    {
        for (const QString& r : relatives) {
            const QFileInfo info(file(r));
            dialog->Pridani_souboru_automaticky(info.path() + u'/', info.fileName());
        }
        dialog->Vyhledat_filmy();
        clock.advance(csfd::LoadingRun::FinishDelayMs);
    }
};

TEST_F(AddWindowTest, EveryControlIsNamedAndTheTableShowsItsRows)
{
    EXPECT_GE(window->minimumWidth(), 514);
    EXPECT_GE(window->minimumHeight(), 560);
    EXPECT_EQ(window->windowTitle(), u"Přidat"_s);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTableView*>(w);
        // The view's own corner button is part of the table, not a control of the window.
        if (control && !w->inherits("QTableCornerButton")) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
    EXPECT_EQ(window->closeAndAddButton()->accessibleName(), u"Zavřít a přidat"_s);

    // Two files give two rows; the first, whose name carries title and year, matches result 1 and
    // its name cell is drawn black on green.
    addAndSearch({u"a/Alien.1979.mkv"_s, u"b/Pelisky.avi"_s});
    const AddTableModel* model = window->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Soubor"_s);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Nalezený film"_s);
    // Model row 0 holds the first file added; the found-film column shows the chosen result's
    // title with its year.
    EXPECT_EQ(model->index(0, 1).data().toString(), u"Alien (1979)"_s);
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // The file cell's tool tip holds the full path, while the cell text is the bare name, as the
    // skipped-files test shows.
    EXPECT_EQ(model->index(1, 0).data(Qt::ToolTipRole).toString(), dir.path() + u"/b/Pelisky.avi"_s);
    EXPECT_TRUE(window->addButton()->isEnabled());
    EXPECT_TRUE(window->resultButton(1)->isChecked());
    EXPECT_EQ(window->resultTitle(1)->text(), u"Alien"_s);
    // The search box holds a query built from the selected row's file name: "Alien.1979.mkv" gives
    // "Alien 1979".
    EXPECT_EQ(window->searchEdit()->text(), u"Alien 1979"_s);

    // Clicking a result's label picks it.
    QTest::mouseClick(window->resultInfo(0), Qt::LeftButton);
    // Dialog rows count from 1 and model rows from 0, so row(1) is model row 0; picking result 0
    // switches the film cell to that result's second title.
    EXPECT_EQ(dialog->row(1).chosen, 0);
    EXPECT_EQ(model->index(0, 1).data().toString(), u"Cosy Dens (1999)"_s);

    // Checking the series box hides the found-film column, relabels the results and folder lines
    // and drops the row colour; a second click shows the column again.
    window->seriesBox()->click();
    EXPECT_TRUE(window->table()->isColumnHidden(1));
    EXPECT_EQ(window->resultsLabel()->text(), u"Nalezené seriály:"_s);
    EXPECT_EQ(window->folderLabel()->text(), u"Seriál můžete přidat z umístění nebo vyhledáním níže:"_s);
    EXPECT_FALSE(model->index(0, 0).data(Qt::BackgroundRole).isValid());
    window->seriesBox()->click();
    EXPECT_FALSE(window->table()->isColumnHidden(1));
    EXPECT_EQ(window->tableLabel()->text(), u"Zde můžete zkontrolovat, zda filmy odpovídají souborům:"_s);
}

TEST_F(AddWindowTest, KeysOfTheTableMarkRemoveAndAdd)
{
    addAndSearch({u"a/Alien.1979.mkv"_s, u"b/Beta.avi"_s, u"c/Gama.avi"_s});
    QTableView* table = window->table();
    table->setFocus();
    // After the search the current row is dialog row 1, so Insert marks it; Ctrl+A then marks all
    // three rows and Ctrl+Q clears every mark.
    QTest::keyClick(table, Qt::Key_Insert);
    EXPECT_TRUE(dialog->row(1).marked);
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog->markedCount(), 3);
    QTest::keyClick(table, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(dialog->markedCount(), 0);

    // Down moves from row 1 to row 2, so Delete removes Beta and the dialog records its full path
    // among the removed items.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(dialog->selectedRow(), 2);
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(window->model()->rowCount(), 2);
    EXPECT_EQ(dialog->removedItems(), QStringList{dir.path() + u"/b/Beta.avi"_s});

    // Right moves the selection into the results panel, reported as panel selection 1.
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(dialog->panelSelection(), 1);

    // Enter: "Zavřít a přidat". The removed item goes on the ignore list as the window hides.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    // Adding finishes only after the clock passes the finish delay.
    clock.advance(csfd::LoadingRun::FinishDelayMs);
    // Both rows now name the second result: one film with both files.
    ASSERT_EQ(films.filmCount(), 1);
    // Each entry of a Files cell ends in '|', so two separators mean two files under the one film.
    EXPECT_EQ(films.cell(1, Col::Files).count(u'|'), 2);
    EXPECT_TRUE(ignore.Ignorovano(dir.path() + u"/b/Beta.avi"_s));
    // After a successful add the dialog holds no rows.
    EXPECT_TRUE(dialog->isEmpty());
}

TEST_F(AddWindowTest, HoldingLeftOrRightKeepsTheSelectedRow)
{
    addAndSearch({u"a/Alien.1979.mkv"_s, u"b/Beta.avi"_s});
    QTableView* table = window->table();
    table->setFocus();
    ASSERT_EQ(dialog->selectedRow(), 1);
    // Right is pressed but not released: while it is held, neither Down nor a click on model row 1
    // (dialog row 2) moves the selection off row 1.
    QTest::keyPress(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(window->model()->index(1, 0)).center());
    EXPECT_EQ(dialog->selectedRow(), 1);
    EXPECT_EQ(dialog->panelSelection(), 1);
    // Once Right is released, Down moves the selection normally again.
    QTest::keyRelease(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(dialog->selectedRow(), 2);
}

TEST_F(AddWindowTest, ReleasingAFileInSkippedFilesAddsIt)
{
    const QString listed = file(u"F/listed.mkv"_s);
    const QString own = file(u"F/own.mkv"_s);
    ignore.add(own);
    FilmRecord film;
    film[Col::Title] = u"Film"_s;
    // Files cell in list format: path, size in parentheses, then '|'.
    film[Col::Files] = listed + u" (5)|"_s;
    films.appendFilm(film);
    // Queued answer for the one prompt the scan is expected to raise.
    prompter.addAnswer(Answer::Yes);
    // Runs inside the skipped-files window: row 0 is the listed file and row 1 the ignored one,
    // shown checked. Clicking row 1's check cell unchecks it, then Escape closes the window.
    test::whenModalOpens([this](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), u"Vynechané soubory"_s);
        QTableWidget* table = host.skippedDialog.table();
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(1, 1)->checkState(), Qt::Checked);
        EXPECT_EQ(table->item(1, 0)->toolTip(), dir.path() + u"/F/own.mkv"_s);
        const QRect cell = table->visualItemRect(table->item(1, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(table->item(1, 1)->checkState(), Qt::Unchecked);
        QTest::keyClick(table, Qt::Key_Escape);
    });
    // The scan covers folder F; the listed file is already in the list, so only the released file
    // becomes a row, shown without its extension.
    window->folderEdit()->setText(dir.path() + u"/F"_s);
    window->scanButton()->click();
    clock.advance(csfd::LoadingRun::FinishDelayMs);
    EXPECT_EQ(window->model()->rowCount(), 1);
    EXPECT_EQ(window->model()->index(0, 0).data().toString(), u"own"_s);
    EXPECT_FALSE(ignore.Ignorovano(own));
    // The scanned folder is stored in settings as the last folder with films.
    EXPECT_EQ(settings.umisteni_posledni_slozky_s_filmy, dir.path() + u"/F"_s);
}

TEST_F(AddWindowTest, PastedFilesAreSearchedAndEscapeClearsTheDialog)
{
    // QClipboard::setMimeData takes ownership of the data, so it is not deleted here.
    auto* mime = new QMimeData;
    // Two videos and a text file: only the videos become rows, and each causes its own search
    // request, hence two hits.
    mime->setUrls({QUrl::fromLocalFile(file(u"P/Alien.mkv"_s)), QUrl::fromLocalFile(file(u"P/Beta.mkv"_s)),
                   QUrl::fromLocalFile(file(u"P/notes.txt"_s))});
    QApplication::clipboard()->setMimeData(mime);
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_V, Qt::ControlModifier);
    clock.advance(csfd::LoadingRun::FinishDelayMs);
    // Pasted into the dialog itself: no question whether they are films or a series.
    EXPECT_TRUE(prompter.questions().isEmpty());
    ASSERT_EQ(window->model()->rowCount(), 2);
    EXPECT_EQ(server.hits(u"/hledat/"_s), 2);
    EXPECT_TRUE(window->isEnabled());

    // Set false first so the check after Escape shows that closing re-enabled the main window.
    host.mainEnabled = false;
    QTest::keyClick(window->table(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialog->isEmpty());
    EXPECT_TRUE(host.mainEnabled);
    // Closing with items in the table puts nothing on the ignore list.
    EXPECT_TRUE(ignore.isEmpty());
}

} // namespace
