/*
 * Tests the adding dialog in two layers. Parameterized tables check the pure rules: the match
 * colours of a factor, which name a result shows and its factor, the table's keys and the
 * extension field's keystrokes. The AddFlow fixture then wires a real AddDialog to a real
 * AddDialogRun and csfd::LoadingRun, with the ČSFD and IMDb addresses pointing at a local
 * FakeHttpServer that serves crafted search and film pages. A test clock, a scripted prompter that
 * records each question and an inline dispatcher keep every run deterministic. Host stands in for
 * the main window, FilmFiles applies the adding code's file rules, and a run completes only when
 * finishRun advances the clock past the finish delay.
 */
#include "adding/AddDialog.h"

#include "CraftedPages.h"
#include "adding/AddDialogRun.h"
#include "adding/AddDialogTexts.h"
#include "adding/AddRules.h"
#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "csfd/LoadingRun.h"
#include "support/FakeHttpServer.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// --- the rules of colours and names

struct ColourCase
{
    double f;
    CellColour cell;
    CellColour text;
};

class MatchColours : public ::testing::TestWithParam<ColourCase>
{
};

// The rows show the rule: with n = f² × 128 rounded, the cell's red and blue are 255 − n and the
// text's green is n, so 0.5 gives n = 32, cell 223 and text 32; f of 1 and 0 are the full match
// and no colour.
TEST_P(MatchColours, FollowTheFactorWithHalvesToEven)
{
    const ColourCase& c = GetParam();
    EXPECT_EQ(matchColour(c.f), c.cell);
    EXPECT_EQ(matchTextColour(c.f), c.text);
}

// f² × 128 of 1/16, 3/16 and 5/16 is 0.5, 4.5 and 12.5: the halves go down to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Table, MatchColours,
                         ::testing::Values(ColourCase{1, LimeGreen, DarkGreen},
                                           ColourCase{0, std::nullopt, std::nullopt},
                                           ColourCase{0.0625, TableRgb{255, 255, 255}, TableRgb{0, 0, 0}},
                                           ColourCase{0.1875, TableRgb{251, 255, 251}, TableRgb{0, 4, 0}},
                                           ColourCase{0.3125, TableRgb{243, 255, 243}, TableRgb{0, 12, 0}},
                                           ColourCase{0.5, TableRgb{223, 255, 223}, TableRgb{0, 32, 0}}));

struct NameCase
{
    QString title, otherName, info, query;
    QString assigned; // "Nalezený film" after the assignment
    QString panel;    // the panel's name, also a copied row's
    double factor;
};

class ResultNames : public ::testing::TestWithParam<NameCase>
{
};

// Only the first result slot is filled, with a dummy address; matchFactor takes the whole row, so
// it sees the query set on it.
TEST_P(ResultNames, ChooseTheNameThatMatchesAndTheFactor)
{
    const NameCase& c = GetParam();
    csfd::AddRow row;
    row.results[0] = {c.title, c.otherName, c.info, u"x"_s};
    row.query = c.query;
    EXPECT_EQ(assignedMatch(row.results[0], c.query), c.assigned);
    EXPECT_EQ(panelName(row.results[0], c.query), c.panel);
    EXPECT_DOUBLE_EQ(matchFactor(row), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultNames,
    ::testing::Values(
        // The title shares less than half with the search text: the other name is shown.
        NameCase{u"Vetřelec"_s, u"Alien"_s, u"1979"_s, u"Alien"_s, u"Alien (1979)"_s, u"Alien"_s, 1.0},
        // The year of the search text counts with both names.
        NameCase{u"Alien"_s, QString(), u"1979"_s, u"Alien 1979"_s, u"Alien (1979)"_s, u"Alien"_s, 1.0},
        NameCase{u"Alien 2"_s, QString(), QString(), u"Alien"_s, u"Alien 2"_s, u"Alien 2"_s, 5.0 / 7},
        // The two rules differ: the title is good enough to show, the other name not for the panel.
        NameCase{u"Alien"_s, u"Vetřelec"_s, QString(), u"Alien"_s, u"Alien"_s, u"Alien"_s, 1.0},
        NameCase{u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s, u"Cosy Dens 1999"_s, u"Cosy Dens (1999)"_s,
                 u"Cosy Dens"_s, 1.0}));

// Each key and modifier pair maps to one action; a combination outside the table, such as
// Ctrl+Shift+Return or a plain A, gives None rather than the nearest action. The key is streamed
// so that a failing case names itself.
TEST(AddTableKeys, MapToActions)
{
    const struct
    {
        int key;
        Qt::KeyboardModifiers mods;
        TableKeyAction action;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, TableKeyAction::CloseAndAdd},
        {Qt::Key_Enter, Qt::ShiftModifier, TableKeyAction::Add},
        {Qt::Key_Return, Qt::ControlModifier, TableKeyAction::MoreResults},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, TableKeyAction::None},
        {Qt::Key_Space, Qt::NoModifier, TableKeyAction::FocusSearch},
        {Qt::Key_Delete, Qt::NoModifier, TableKeyAction::Remove},
        {Qt::Key_Insert, Qt::NoModifier, TableKeyAction::ToggleMark},
        {Qt::Key_A, Qt::ControlModifier, TableKeyAction::MarkAll},
        {Qt::Key_A, Qt::NoModifier, TableKeyAction::None},
        {Qt::Key_Q, Qt::ControlModifier, TableKeyAction::UnmarkAll},
        {Qt::Key_End, Qt::NoModifier, TableKeyAction::RefreshPanel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableKeyAction(c.key, c.mods), c.action) << c.key;
}

// A comma is refused at the start and right after another comma; dots and spaces are refused.
TEST(AddExtensionField, TakesLettersDigitsAndSingleCommas)
{
    EXPECT_TRUE(AddDialog::extensionKeyAccepted(QString(), u'a'));
    EXPECT_TRUE(AddDialog::extensionKeyAccepted(u"avi"_s, u'4'));
    EXPECT_TRUE(AddDialog::extensionKeyAccepted(u"avi"_s, u','));
    EXPECT_FALSE(AddDialog::extensionKeyAccepted(QString(), u','));
    EXPECT_FALSE(AddDialog::extensionKeyAccepted(u"avi,"_s, u','));
    EXPECT_FALSE(AddDialog::extensionKeyAccepted(u"avi"_s, u'.'));
    EXPECT_FALSE(AddDialog::extensionKeyAccepted(u"avi"_s, u' '));
}

// --- the dialog against a local ČSFD

const QList<test::CraftedResult> TwoResults = {
    {u"1-pelisky"_s, u"Pelíšky"_s, u"Cosy Dens"_s, u"1999"_s},
    {u"2-vetrelec"_s, u"Vetřelec"_s, u"Alien"_s, u"1979"_s},
};

// Stands in for the main window: it records whether the main window is enabled and how often the
// dialog and the skipped-files window were shown, and passes the searches and the adding through
// to the real AddDialogRun.
class Host final : public AddDialogHost
{
public:
    Host(FilmList& films, AddDialogRun& run) : m_films(films), m_run(run) {}

    std::span<const FilmRecord> films() const override { return m_films.films(); }
    void setMainWindowEnabled(bool enabled) override { mainEnabled = enabled; }
    // Calling shown() back tells the dialog it is visible, as a real window's showing would.
    void showDialog() override
    {
        ++shows;
        if (dialog)
            dialog->shown();
    }
    // onSkipped lets a test tick or untick rows in the skipped-files window before it returns.
    void showSkippedFiles(SkippedFiles& skipped) override
    {
        ++skippedShown;
        if (onSkipped)
            onSkipped(skipped);
    }
    bool startBatchSearch(csfd::SearchJob job, int waiting) override
    {
        return m_run.startBatchSearch(std::move(job), waiting);
    }
    bool startSingleSearch(csfd::SearchJob job) override { return m_run.startSingleSearch(std::move(job)); }
    bool startAdding(csfd::DialogLoadRequest request) override
    {
        return m_run.startAdding(std::move(request));
    }

    // Set in SetUp only after the dialog is built; while it is null, showDialog just counts.
    AddDialog* dialog = nullptr;
    bool mainEnabled = true;
    int shows = 0;
    int skippedShown = 0;
    std::function<void(SkippedFiles&)> onSkipped;

private:
    FilmList& m_films;
    AddDialogRun& m_run;
};

// The main window's part of a run: the file rules of the adding code.
class FilmFiles final : public csfd::LoadingHost
{
public:
    FilmFiles(const Settings& settings, IgnoreList& ignore) : m_settings(settings), m_ignore(ignore) {}
    // Applies the real file rules with the fixture's settings; unignore drops the entry's path
    // from the ignore list, which is how a released skipped file leaves it.
    void addFileToFilm(FilmList& films, int row, const QString& entry) override
    {
        Pridat_soubor(films, row, entry, m_settings);
    }
    void orderFilmFiles(FilmList& films, int row) override { Usporadat_soubory(films, row, m_settings); }
    void unignore(const QString& entry) override { m_ignore.remove(entryPath(entry)); }

private:
    const Settings& m_settings;
    IgnoreList& m_ignore;
};

class AddFlow : public ::testing::Test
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
    test::InlineUiDispatcher dispatcher;
    FilmFiles filmFiles{settings, ignore};
    // Declared after everything they refer to, so they are destroyed first, dialog, then host, run
    // and loading, each before whatever it holds a reference to.
    std::unique_ptr<csfd::LoadingRun> loading;
    std::unique_ptr<AddDialogRun> run;
    std::unique_ptr<Host> host;
    std::unique_ptr<AddDialog> dialog;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every base points at the one fake server, so each search, film page and image request
        // stays local and is counted by hits().
        endpoints.csfdBase = endpoints.csfdImageBase = endpoints.imdbBase = server.base();
        server.page(u"/hledat/"_s, test::craftedSearchPage(TwoResults).toUtf8());
        test::CraftedFilm film;
        film.heading = u"Pelíšky"_s;
        server.page(u"/film/1"_s, test::craftedFilmPage(film).toUtf8());
        csfd::LoadingSetup setup;
        setup.endpoints = &endpoints;
        setup.dataDir = dir.filePath(u"data"_s) + u'/';
        setup.prompter = &prompter;
        setup.dispatcher = &dispatcher;
        setup.clock = &clock;
        setup.films = &films;
        setup.host = &filmFiles;
        setup.offline = true;
        setup.forcedWaitEvery = 0;
        // The objects are built in dependency order and only then linked to the dialog from both
        // the run and the host, before shown() starts it as visible.
        loading = std::make_unique<csfd::LoadingRun>(setup, false);
        run = std::make_unique<AddDialogRun>(*loading);
        host = std::make_unique<Host>(films, *run);
        dialog = std::make_unique<AddDialog>(*host, prompter, settings, ignore);
        run->setDialog(dialog.get());
        host->dialog = dialog.get();
        dialog->shown();
    }

    QString at(const QString& relative) const { return dir.path() + u'/' + relative; }
    // Writes the five bytes "video"; the tests expect each added path in a Files cell to be
    // followed by " (5)|".
    QString file(const QString& relative)
    {
        test::writeFile(at(relative), "video");
        return at(relative);
    }
    // The finish step comes 600 ms after the run's thread.
    void finishRun() { clock.advance(csfd::LoadingRun::FinishDelayMs); }
    void scan(const QString& folder)
    {
        dialog->setFolder(folder);
        dialog->Prohledat();
        finishRun();
    }
    QStringList titles() const
    {
        QStringList out;
        // Rows are numbered from 1 to rowCount().
        for (int r = 1; r <= dialog->rowCount(); ++r)
            out << dialog->row(r).title;
        return out;
    }
};

TEST_F(AddFlow, ScanSearchesEachTitleOnceAndColoursTheRows)
{
    file(u"Filmy/Alien.1979.mkv"_s);
    file(u"Filmy/CD1/Pelisky.avi"_s);
    file(u"Filmy/CD2/Pelisky.avi"_s);
    file(u"Filmy/notes.txt"_s);
    scan(at(u"Filmy"_s));

    // notes.txt is not taken, each CD folder gives its own Pelisky row, and the dot in Alien.1979
    // becomes a space in the search text.
    ASSERT_EQ(titles(), (QStringList{u"Alien.1979"_s, u"Pelisky"_s, u"Pelisky"_s}));
    // Equal titles make one request; the second row copies the first.
    EXPECT_EQ(server.hits(u"/hledat/"_s), 2);
    EXPECT_EQ(dialog->pendingCount(), 0);
    EXPECT_TRUE(dialog->fileMode());

    // The year in the search text preselects the second result, whose other name is shown.
    const csfd::AddRow& alien = dialog->row(1);
    EXPECT_EQ(alien.query, u"Alien 1979"_s);
    EXPECT_EQ(alien.chosen, 1);
    EXPECT_EQ(alien.shown, u"Alien (1979)"_s);
    EXPECT_EQ(dialog->colours(1)[0], LimeGreen);

    for (int r : {2, 3}) {
        EXPECT_EQ(dialog->row(r).shown, u"Pelíšky (1999)"_s) << r;
        EXPECT_EQ(dialog->row(r).chosen, 0) << r;
        EXPECT_EQ(dialog->row(r).chosenResult().address, server.base() + u"/film/1-pelisky/"_s) << r;
        // Shoda 5/7: 128 × 25/49 = 65.3.
        EXPECT_EQ(dialog->colours(r)[0], (TableRgb{190, 255, 190})) << r;
    }
    // The first row is current after the first search; the panel shows its results.
    EXPECT_EQ(dialog->currentRow(), 1);
    // The second result slot is selected and the third is disabled, since the crafted page has
    // only two results.
    EXPECT_EQ(dialog->panelSelection(), 1);
    EXPECT_EQ(dialog->panel()[1].name, u"Alien"_s);
    EXPECT_EQ(dialog->panel()[1].info, u"1979"_s);
    EXPECT_FALSE(dialog->panel()[2].enabled);
    EXPECT_EQ(dialog->selectionTextColour(), DarkGreen);
    const AddDialog::Enabled e = dialog->enabled();
    EXPECT_TRUE(e.dialog && e.remove && e.add && e.search);
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(AddFlow, ThreeDroppedFilesOfASeriesMakeOneSearchAndOneSeriesRow)
{
    const QStringList paths = {file(u"S/Serial.E01.mkv"_s), file(u"S/Serial.E02.mkv"_s),
                               file(u"S/Serial.E03.mkv"_s)};
    // Answer 1 picks the second caption, "&Seriál"; the dialog is hidden first, so the drop shows
    // it once and disables the main window.
    prompter.addAnswer(1); // "&Seriál"
    dialog->hidden();
    dialog->Pridani_souboru(paths, true);
    ASSERT_EQ(prompter.questions().size(), 1);
    const Question& q = prompter.questions()[0];
    EXPECT_EQ(q.text, u"Jsou vložené soubory filmy nebo seriál?"_s);
    EXPECT_EQ(q.caption, u"Přidání souborů"_s);
    EXPECT_EQ(q.captions, (QStringList{u"&Filmy"_s, u"&Seriál"_s, u"Sto&rno"_s}));
    EXPECT_TRUE(dialog->seriesMode());
    EXPECT_EQ(host->shows, 1);
    EXPECT_FALSE(host->mainEnabled);
    finishRun();
    EXPECT_EQ(server.hits(u"/hledat/"_s), 1);
    EXPECT_EQ(dialog->tableCaption(), AddTexts::TableSeries);
    // No row is coloured in series mode.
    EXPECT_FALSE(dialog->colours(1)[0].has_value());

    dialog->Pridat_soubory(false);
    finishRun();
    ASSERT_EQ(films.filmCount(), 1);
    EXPECT_EQ(server.hits(u"/film/1"_s), 1);
    // All three episodes land in the one film's Files cell, each path followed by " (5)|".
    const QString& cell = films.cell(1, Col::Files);
    for (const QString& path : paths)
        EXPECT_TRUE(cell.contains(path + u" (5)|"_s)) << cell.toStdString();
    EXPECT_TRUE(dialog->isEmpty());
}

TEST_F(AddFlow, OneDroppedFileAsksNothing)
{
    dialog->Pridani_souboru({file(u"Alien.mkv"_s)}, true);
    finishRun();
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_EQ(dialog->rowCount(), 1);
    EXPECT_EQ(server.hits(u"/hledat/"_s), 1);
    // A single list file dropped on the dialog does nothing.
    dialog->Pridani_souboru({file(u"Moje.xls"_s)}, false);
    EXPECT_EQ(dialog->rowCount(), 1);
}

TEST_F(AddFlow, ASingleSearchGoesToEveryMarkedRowAndUnmarksThem)
{
    // Added one by one without a scan, then searched together by Vyhledat_filmy, which finds the
    // TwoResults page for every row.
    for (const char* name : {"a/Jedna.mkv", "b/Dva.mkv", "c/Tri.mkv", "d/Ctyri.mkv"}) {
        const QString path = file(QString::fromLatin1(name));
        dialog->Pridani_souboru_automaticky(QFileInfo(path).path() + u'/', QFileInfo(path).fileName());
    }
    dialog->Vyhledat_filmy();
    finishRun();
    ASSERT_EQ(dialog->rowCount(), 4);
    // Sorted by title: Ctyri, Dva, Jedna, Tri.
    for (int r : {1, 2, 3})
        dialog->toggleMark(r);
    EXPECT_EQ(dialog->markedCount(), 3);
    EXPECT_EQ(dialog->colours(2)[0], MarkColour);
    EXPECT_EQ(dialog->colours(2)[1], MarkColour);
    dialog->setSelectedRow(1);
    // The selected row is marked, so its selection text turns SelectionRed instead of the match
    // colour.
    EXPECT_EQ(dialog->selectionTextColour(), SelectionRed);
    // Swapping the search page makes the single search below find results other than those the
    // rows already hold.
    server.page(u"/hledat/"_s,
                test::craftedSearchPage({{u"3-alien"_s, u"Vetřelec"_s, u"Alien"_s, u"1979"_s},
                                         {u"4-alien-2"_s, u"Vetřelci"_s, u"Aliens"_s, u"1986"_s}})
                    .toUtf8());
    dialog->setSearchText(u"Vetřelci 1986"_s);
    dialog->Vyhledat();
    finishRun();

    EXPECT_EQ(dialog->markedCount(), 0);
    for (int r : {1, 2, 3}) {
        const csfd::AddRow& row = dialog->row(r);
        EXPECT_FALSE(row.marked) << r;
        EXPECT_EQ(row.chosen, 1) << r;
        EXPECT_EQ(row.chosenResult().address, server.base() + u"/film/4-alien-2/"_s) << r;
        EXPECT_EQ(row.shown, u"Vetřelci (1986)"_s) << r;
    }
    // The unmarked fourth row keeps the first result of the earlier search.
    EXPECT_EQ(dialog->row(4).chosenResult().address, server.base() + u"/film/1-pelisky/"_s);
}

TEST_F(AddFlow, MarksDragAndUnmarkRestoresTheMatchColour)
{
    for (const char* name : {"a/Alien.mkv", "b/Beta.mkv", "c/Gama.mkv"}) {
        const QString path = file(QString::fromLatin1(name));
        dialog->Pridani_souboru_automaticky(QFileInfo(path).path() + u'/', QFileInfo(path).fileName());
    }
    dialog->Vyhledat_filmy();
    finishRun();
    const AddDialog::RowColours before = dialog->colours(2);
    // The first row's state sets the drag's direction: starting on an unmarked row marks each row
    // passed, starting on a marked one unmarks them, and unmarking restores the row's earlier
    // colours.
    dialog->beginMarkDrag(1); // marks: the drag marks
    dialog->continueMarkDrag(2);
    EXPECT_EQ(dialog->markedCount(), 2);
    // Marking recolours only the first two columns; the third keeps its match colour.
    EXPECT_EQ(dialog->colours(2)[2], before[2]);
    dialog->beginMarkDrag(2); // unmarks: the drag unmarks
    dialog->continueMarkDrag(1);
    dialog->continueMarkDrag(3);
    EXPECT_EQ(dialog->markedCount(), 0);
    EXPECT_EQ(dialog->colours(2), before);
    dialog->markAll();
    EXPECT_EQ(dialog->markedCount(), 3);
    dialog->unmarkAll();
    EXPECT_EQ(dialog->markedCount(), 0);
}

TEST_F(AddFlow, ARowWithoutResultsAndAFailedFilmStay)
{
    for (const char* name : {"a/Alien.mkv", "b/Beta.mkv", "c/Gama.mkv"}) {
        const QString path = file(QString::fromLatin1(name));
        dialog->Pridani_souboru_automaticky(QFileInfo(path).path() + u'/', QFileInfo(path).fileName());
    }
    dialog->Vyhledat_filmy();
    finishRun();
    // Beta found nothing; Gama's film page cannot be fetched.
    dialog->rows()[1].results = {};
    dialog->rows()[2].results[0].address = server.base() + u"/film/404-none/"_s;
    dialog->rows()[2].chosen = 0;
    prompter.addAnswer(Answer::Ignore); // the download of Gama's page is given up
    // "Zavřít a přidat": what could not be added is still there when the dialog is shown again.
    dialog->hidden();
    dialog->Pridat_soubory(true);
    finishRun();

    // Only Alien is added; Gama's id 3 is reported as failed and Beta's id 2 as skipped, and both
    // rows stay for the next showing.
    EXPECT_EQ(films.filmCount(), 1);
    ASSERT_EQ(titles(), (QStringList{u"Beta"_s, u"Gama"_s}));
    EXPECT_EQ(run->failedIds(), QList<int>{3});
    EXPECT_EQ(run->skippedIds(), QList<int>{2});
    EXPECT_FALSE(dialog->runActive());
}

// --- scans that add nothing, and what the user removed

TEST_F(AddFlow, AListedFileIsReportedAndTheTableStaysEmpty)
{
    // The file already appears in a film's Files cell, so the scan names that film and nothing is
    // searched.
    const QString path = file(u"F/Alien.mkv"_s);
    FilmRecord film;
    film[Col::Title] = u"Vetřelec"_s;
    film[Col::Files] = path + u" (5)|"_s;
    films.appendFilm(film);
    prompter.addAnswer(Answer::Ok);
    scan(at(u"F"_s));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Soubor se již v seznamu vyskytuje u filmu: Vetřelec"_s);
    EXPECT_EQ(prompter.questions()[0].caption, u"Přidání souborů"_s);
    EXPECT_TRUE(dialog->isEmpty());
    EXPECT_EQ(server.hits(u"/hledat/"_s), 0);
}

TEST_F(AddFlow, AnIgnoredFolderIsAddedInTheSecondPassWithoutItsOwnIgnoredFiles)
{
    file(u"F/a.mkv"_s);
    file(u"F/b.mkv"_s);
    // The scanned folder is itself ignored, yet its other file is still taken, while the ignored
    // file inside it is not.
    ignore.add(at(u"F"_s));
    ignore.add(at(u"F/b.mkv"_s));
    scan(at(u"F"_s));
    EXPECT_EQ(titles(), QStringList{u"a"_s});
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(AddFlow, ReleasingAnIgnoredFileScansAgain)
{
    const QString listed = file(u"F/listed.mkv"_s);
    file(u"F/own.mkv"_s);
    ignore.add(at(u"F/own.mkv"_s));
    FilmRecord film;
    film[Col::Title] = u"Film"_s;
    film[Col::Files] = listed + u" (5)|"_s;
    films.appendFilm(film);
    // The window lists the already listed file first, with its film; toggling row 1 unticks
    // own.mkv, and the test then finds it released from the ignore list and added by the repeated
    // scan.
    host->onSkipped = [](SkippedFiles& skipped) {
        ASSERT_EQ(skipped.rows().size(), 2u);
        EXPECT_EQ(skipped.rows()[0].label, u"listed.mkv"_s);
        EXPECT_EQ(skipped.rows()[0].film, u"Film"_s);
        skipped.toggle(1);
    };
    prompter.addAnswer(Answer::Yes);
    scan(at(u"F"_s));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(
        prompter.questions()[0].text,
        u"Některé soubory se již v seznamu vyskytují, některé jsou ignorovány. Přejete si zjistit více?"_s);
    EXPECT_EQ(titles(), QStringList{u"own"_s});
    EXPECT_FALSE(ignore.Ignorovano(at(u"F/own.mkv"_s)));
}

TEST_F(AddFlow, UntickingAFileIgnoredOnlyThroughItsFolderReleasesNothing)
{
    const QString listed = file(u"G/listed.mkv"_s);
    file(u"G/other.mkv"_s);
    ignore.add(at(u"G"_s));
    FilmRecord film;
    film[Col::Title] = u"Film"_s;
    film[Col::Files] = listed + u" (5)|"_s;
    films.appendFilm(film);
    // other.mkv is ignored only through folder G, so toggling its row releases nothing, no second
    // scan runs and the table stays empty.
    host->onSkipped = [](SkippedFiles& skipped) {
        skipped.toggle(1);
        EXPECT_EQ(skipped.releasedCount(), 0);
    };
    prompter.addAnswer(Answer::Yes);
    scan(at(u"G"_s));
    // No second question: nothing was released, so no scan was repeated.
    EXPECT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(host->skippedShown, 1);
    EXPECT_TRUE(dialog->isEmpty());
}

TEST_F(AddFlow, RemovedItemsGoOnTheIgnoreListWhenTheDialogHides)
{
    file(u"F/Alien.mkv"_s);
    file(u"F/Beta.mkv"_s);
    file(u"F/Disk/VIDEO_TS/VIDEO_TS.IFO"_s);
    scan(at(u"F"_s));
    ASSERT_EQ(titles(), (QStringList{u"Alien"_s, u"Beta"_s, u"Disk"_s}));
    dialog->setSelectedRow(3);
    dialog->Odebrat();
    dialog->setSelectedRow(2);
    dialog->Odebrat();
    // A DVD folder is recorded by its VIDEO_TS folder, and the items are listed in the order they
    // were removed.
    EXPECT_EQ(dialog->removedItems(), (QStringList{at(u"F/Disk/VIDEO_TS"_s), at(u"F/Beta.mkv"_s)}));
    // Taking an item again takes it off the removed items.
    dialog->Pridani_souboru_automaticky(at(u"F/"_s), u"Beta.mkv"_s);
    EXPECT_EQ(dialog->removedItems(), QStringList{at(u"F/Disk/VIDEO_TS"_s)});

    // Hiding puts the still-removed items on the ignore list; closing then clears the table and
    // enables the main window again.
    dialog->hidden();
    dialog->closed();
    EXPECT_EQ(ignore.entries(), QStringList{at(u"F/Disk/VIDEO_TS"_s)});
    // The items left in the table were cleared by closing, not removed.
    EXPECT_TRUE(dialog->isEmpty());
    EXPECT_TRUE(host->mainEnabled);
}

TEST_F(AddFlow, MarkingEveryRowAndDeletingClearsTheDialog)
{
    file(u"F/Alien.mkv"_s);
    file(u"F/Beta.mkv"_s);
    scan(at(u"F"_s));
    dialog->markAll();
    dialog->Odebrat();
    EXPECT_TRUE(dialog->isEmpty());
    EXPECT_EQ(dialog->markedCount(), 0);
    EXPECT_EQ(dialog->removedItems().size(), 2);
    EXPECT_FALSE(dialog->enabled().remove);
    // With ignorovat_odebrane off, hiding puts neither of the two removed items on the ignore
    // list.
    settings.ignorovat_odebrane = false;
    dialog->hidden();
    EXPECT_TRUE(ignore.isEmpty());
}

TEST_F(AddFlow, AFolderThatDoesNotExistIsReported)
{
    prompter.addAnswer(Answer::Ok);
    dialog->setFolder(at(u"none"_s));
    // The folder is stored in the settings as soon as it is set, before Prohledat finds that it
    // does not exist.
    EXPECT_EQ(settings.umisteni_posledni_slozky_s_filmy, at(u"none"_s));
    dialog->Prohledat();
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Daná složka neexistuje."_s);
    EXPECT_EQ(prompter.questions()[0].caption, u"Prohledávání složky"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Error);
}

} // namespace
