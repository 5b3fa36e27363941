/*
 * Checks how films' file paths are carried over to a new folder tree. relocationParts splits a
 * path into a base folder and the relative part that is looked for. findNewLocations searches a
 * folder for those relative parts, with progress and a cancel check. Tnova_umisteni runs that
 * search as a worker: it takes a snapshot, reports through hooks, and reads a shared atomic
 * request that can cancel or restart it. Relocation collects rows from the marked films, searches
 * in the background, and rewrites Files cells in Zmenit.
 */
#include "adding/Relocation.h"

#include "adding/Tnova_umisteni.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "core/UiDispatcher.h"
#include "support/FilmBuilder.h"
#include "support/InlineUiDispatcher.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;

namespace {

// Builds one Files cell item, e.g. entry("/a.avi", 3) gives "/a.avi (3)|".
QString entry(const QString& path, qint64 size)
{
    return path + QStringLiteral(" (") + QString::number(size) + QStringLiteral(")|");
}

// A plain file keeps only its name. A DVD index file (in either letter case) or a BDMV folder
// keeps its title folder as well, so "…/Alien/BDMV" is searched for as "Alien/BDMV". A path at the
// top gives "/" as the folder.
TEST(RelocationParts, SplitsFilesDvdsAndBlurays)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/d/Filmy/a.avi", "/d/Filmy", "a.avi"},
        {"/d/Filmy/Alien/VIDEO_TS/VIDEO_TS.IFO", "/d/Filmy", "Alien/VIDEO_TS/VIDEO_TS.IFO"},
        {"/d/Filmy/Alien/video_ts.ifo", "/d/Filmy", "Alien/video_ts.ifo"},
        {"/d/Filmy/Alien/BDMV", "/d/Filmy", "Alien/BDMV"},
        {"/a.avi", "/", "a.avi"},
        {"/BDMV", "/", "BDMV"},
    };
    for (const auto& [path, folder, file] : cases) {
        const auto [f, rest] = relocationParts(QString::fromUtf8(path));
        EXPECT_EQ(f, QString::fromUtf8(folder)) << path;
        EXPECT_EQ(rest, QString::fromUtf8(file)) << path;
    }
}

class SearchTest : public ::testing::Test
{
protected:
    QString put(const QString& relative, int size = 1)
    {
        const QString path = dir.filePath(relative);
        test::writeFile(path, QByteArray(size, 'v'));
        return path;
    }
    QString at(const QString& relative) const { return dir.filePath(relative); }
    QTemporaryDir dir;
};

// The search root is given with a trailing slash, yet the expected folders carry none. For
// CD1.avi, size 7 matches A and size 5 matches B; size 1 and no size match neither, and B, the
// last one found, is returned. Searching stops below a folder where a name is found, a hidden
// folder gives no match, and a name found nowhere gives an empty string. Progress never falls and
// ends at 100, while a cancel check that returns true gives no result at all.
TEST_F(SearchTest, PrefersTheSizeMatchThenTheLastFoundAndPrunesBelowAFind)
{
    put(QStringLiteral("new/A/CD1.avi"), 7);
    put(QStringLiteral("new/B/CD1.avi"), 5);
    put(QStringLiteral("new/Sci-fi/Alien/VIDEO_TS/VIDEO_TS.IFO"), 3);
    put(QStringLiteral("new/Sci-fi/Alien/VIDEO_TS/VTS_01_1.VOB"), 4);
    put(QStringLiteral("new/top.avi"));
    put(QStringLiteral("new/deep/top.avi")); // under a find: not considered
    put(QStringLiteral("new/.hidden/gone.avi"));
    put(QStringLiteral("new/X/Y/inner.avi"));
    put(QStringLiteral("new/X/inner.avi")); // X matches first; Y below it is never searched

    const std::vector<RelocationQuery> queries = {
        {QStringLiteral("CD1.avi"), 7},
        {QStringLiteral("CD1.avi"), 5},
        {QStringLiteral("CD1.avi"), 1},
        {QStringLiteral("CD1.avi"), std::nullopt},
        {QStringLiteral("Alien/VIDEO_TS/VIDEO_TS.IFO"), 7},
        {QStringLiteral("top.avi"), 1},
        {QStringLiteral("gone.avi"), 1},
        {QStringLiteral("inner.avi"), 1},
        {QStringLiteral("nowhere.avi"), 1},
    };
    QList<int> progress;
    const std::optional<QStringList> found =
        findNewLocations(at(QStringLiteral("new/")), queries, {}, [&](int p) { progress.append(p); });
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (QStringList{at(QStringLiteral("new/A")), at(QStringLiteral("new/B")),
                                   at(QStringLiteral("new/B")), at(QStringLiteral("new/B")),
                                   at(QStringLiteral("new/Sci-fi")), at(QStringLiteral("new")), QString(),
                                   at(QStringLiteral("new/X")), QString()}));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.constLast(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // The third argument is the cancel check; it returns true at once, so no list is returned.
    EXPECT_FALSE(findNewLocations(at(QStringLiteral("new")), queries, [] { return true; }));
}

// The snapshot gives the folder, one query and the id 42. The first progress call asks for a
// restart, so a second snapshot is taken and only the second pass reports results. On the next run
// the first progress call cancels, so no results are written, finished still runs and the request
// is reset to None.
TEST_F(SearchTest, WorkerHonoursCancelAndRestart)
{
    put(QStringLiteral("new/a.avi"));
    test::InlineUiDispatcher ui;
    std::atomic<int> request{Tnova_umisteni::None};
    int snapshots = 0, results = 0, finished = 0;
    // Used once: the progress hook stores it and then sets it to None, so later progress calls ask
    // for nothing.
    int requestOnProgress = Tnova_umisteni::Restart;
    Tnova_umisteni::Hooks hooks;
    hooks.snapshot = [&] {
        ++snapshots;
        return Tnova_umisteni::Snapshot{at(QStringLiteral("new")), {{QStringLiteral("a.avi"), 1}}, {42}};
    };
    hooks.progress = [&](int) {
        // The first pass is asked to restart, the second to go on.
        request.store(requestOnProgress);
        requestOnProgress = Tnova_umisteni::None;
    };
    hooks.results = [&](const std::vector<quint64>& ids, const QStringList& found) {
        ++results;
        EXPECT_EQ(ids, std::vector<quint64>{42});
        EXPECT_EQ(found, QStringList{at(QStringLiteral("new"))});
    };
    hooks.finished = [&] {
        ++finished;
    };
    Tnova_umisteni(ui, hooks, request).run();
    EXPECT_EQ(snapshots, 2);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(finished, 1);

    requestOnProgress = Tnova_umisteni::Cancel;
    Tnova_umisteni(ui, hooks, request).run();
    EXPECT_EQ(results, 1); // a cancelled pass writes nothing
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(request.load(), Tnova_umisteni::None);
}

class RelocationTest : public SearchTest
{
protected:
    // QSignalSpy::wait and the Qt dispatcher need an application object, made once per process.
    // argc and argv are static because QCoreApplication keeps references to them for its lifetime.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "relocation_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            app = new QCoreApplication(argc, argv);
    }

    RelocationTest()
        : clock(QDateTime(QDate(2024, 5, 1), QTime(12, 0))), films(clock), ui(QCoreApplication::instance()),
          relocation(films, settings, prompter, ui)
    {}

    // The spy is made before the search starts, so a signal sent before wait() is still counted;
    // otherwise it waits up to 10 seconds.
    void searchAndWait()
    {
        QSignalSpy finished(&relocation, &Relocation::searchFinished);
        relocation.Prohledat();
        ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    }

    static inline QCoreApplication* app = nullptr;
    test::TestClock clock;
    FilmList films;
    Settings settings;
    test::ScriptedPrompter prompter;
    QtUiDispatcher ui;
    Relocation relocation;
};

// Only the marked film gives rows: the moved DVD index file, the existing here.avi and the lost
// file. With only missing files selected, here.avi gets a found folder but is not rewritten, so
// exactly one entry changes. That entry keeps its recorded size of 9000 under the new path. The
// lost row stays for another try, and once rows that are not found are set to be deleted, Zmenit
// removes the lost entry from the marked film only.
TEST_F(RelocationTest, ChangeRewritesFoundPathsKeepsSizesAndDropsRowsThatLeave)
{
    const QString moved = put(QStringLiteral("new/Sci-fi/Alien/VIDEO_TS/VIDEO_TS.IFO"));
    const QString staying = put(QStringLiteral("old/here.avi"));
    put(QStringLiteral("new/here.avi")); // a copy: with "only missing" ticked the entry stays
    const QString oldIfo = at(QStringLiteral("old/Alien/VIDEO_TS/VIDEO_TS.IFO"));
    const QString lost = at(QStringLiteral("old/lost.avi"));
    films.appendFilm(test::film({{Col::Title, QStringLiteral("Vetřelec")},
                                 {Col::Files, entry(oldIfo, 9000) + entry(staying, 1) + entry(lost, 1)}}));
    films.appendFilm(test::film({{Col::Title, QStringLiteral("Jiný")}, {Col::Files, entry(lost, 2)}}));
    films.setMarked(1, true); // only the marked film is concerned
    films.Prepnout_zmeneno(false);

    relocation.open();
    ASSERT_EQ(relocation.rows().size(), 3u);
    EXPECT_FALSE(relocation.rows()[0].exists);
    EXPECT_TRUE(relocation.rows()[1].exists);
    // No new location has been set yet, so no search can start.
    EXPECT_FALSE(relocation.canSearch());

    relocation.setNewLocation(at(QStringLiteral("nowhere")));
    prompter.addAnswer(Answer::Ok);
    relocation.Prohledat();
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, QStringLiteral("Daná složka neexistuje."));
    EXPECT_EQ(prompter.questions()[0].caption, QStringLiteral("Prohledávání složky"));

    relocation.setNewLocation(at(QStringLiteral("new/")));
    relocation.setOnlyMissing(true);
    searchAndWait();
    EXPECT_EQ(relocation.rows()[0].newFolder, at(QStringLiteral("new/Sci-fi")));
    EXPECT_EQ(relocation.rows()[1].newFolder, at(QStringLiteral("new")));
    EXPECT_TRUE(relocation.rows()[2].newFolder.isEmpty());
    EXPECT_TRUE(relocation.hasWork());

    const ChangeResult r = relocation.Zmenit();
    EXPECT_EQ(r.changedEntries, 1);
    EXPECT_TRUE(r.marksCleared);
    EXPECT_FALSE(r.tableEmpty);
    EXPECT_EQ(films.cell(1, Col::Files), entry(moved, 9000) + entry(staying, 1) + entry(lost, 1));
    EXPECT_TRUE(films.listModified());
    ASSERT_EQ(relocation.rows().size(), 1u); // the lost file stays for another try
    EXPECT_FALSE(relocation.hasWork());

    relocation.setDeleteNotFound(true);
    EXPECT_TRUE(relocation.hasWork());
    EXPECT_TRUE(relocation.Zmenit().tableEmpty);
    EXPECT_EQ(films.cell(1, Col::Files), entry(moved, 9000) + entry(staying, 1));
    EXPECT_EQ(films.cell(2, Col::Files), entry(lost, 2));
}

// The filter matches path text without regard to letter case: the upper-cased x folder shows only
// row 0. A filter that matches nothing rules out a search even with a location set. Changing the
// only-missing option during a search cancels it, so no found folder is written and the search is
// over once the signal arrives.
TEST_F(RelocationTest, FilterLimitsTheRowsAndAFieldChangeCancelsResults)
{
    films.appendFilm(test::film(
        {{Col::Title, QStringLiteral("A")},
         {Col::Files, entry(at(QStringLiteral("x/a.avi")), 1) + entry(at(QStringLiteral("y/b.avi")), 1)}}));
    put(QStringLiteral("new/a.avi"));
    relocation.open();
    relocation.setFilter(at(QStringLiteral("X")).toUpper());
    EXPECT_EQ(relocation.shownRows(), std::vector<int>{0});
    relocation.setFilter(QStringLiteral("nothing like it"));
    relocation.setNewLocation(at(QStringLiteral("new")));
    EXPECT_FALSE(relocation.canSearch());
    relocation.setFilter(QString());

    QSignalSpy finished(&relocation, &Relocation::searchFinished);
    relocation.Prohledat();
    relocation.setOnlyMissing(true); // cancels: the pass writes nothing
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(relocation.rows()[0].newFolder.isEmpty());
    EXPECT_FALSE(relocation.isSearching());
}

} // namespace
