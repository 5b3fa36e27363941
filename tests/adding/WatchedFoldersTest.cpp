/*
 * Exercises the watched-folder workflow on a temporary folder: the watched and ignored lists kept
 * in the companion lists, and the search offering video files not yet in any film. It also covers
 * the FoundFiles actions that rename, move or ignore those finds, the state behind the
 * watched-folders window, and row marking by drag. A scripted prompter and file chooser supply
 * answers and record each request, so captions, texts and icons can be checked.
 */
#include "adding/WatchedFolders.h"

#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "core/CompanionLists.h"
#include "core/FilmList.h"
#include "media/RenameFs.h"
#include "support/FilmBuilder.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Records what the search hands over instead of showing it: the last list of finds and how often
// the watched window was asked for.
struct Host final : WatchedSearchHost
{
    std::vector<WatchedFind> shown;
    int watchedWindowShown = 0;
    void showFoundFiles(std::vector<WatchedFind> finds) override { shown = std::move(finds); }
    void showWatchedWindow() override { ++watchedWindowShown; }
};

// Members are built in declaration order, and later ones refer to earlier ones. The film list uses
// the clock, and the ignore list and watched folders work on lists owned by companions.
class WatchedTest : public ::testing::Test
{
protected:
    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }
    void file(const QString& rel, QByteArray bytes = "data") { test::writeFile(path(rel), bytes); }

    QTemporaryDir m_dir;
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0))};
    FilmList films{clock};
    CompanionLists companions;
    IgnoreList ignore{companions.list(Companion::Ignored)};
    WatchedFolders folders{companions.list(Companion::WatchedFolders), ignore, films};
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    DiskFs fs;
};

// Watching or ignoring a path twice keeps one entry and marks the film list modified. Removing a
// path that is not listed leaves the flag alone. searchEnabledChanged fires only on a change, so
// the duplicate watch adds no second true.
TEST_F(WatchedTest, ListsKeepOneEntryEachAndFollowTheSearchCommand)
{
    std::vector<bool> enabled;
    folders.searchEnabledChanged = [&](bool on) {
        enabled.push_back(on);
    };
    folders.Sledovat(u"/f/A"_s);
    folders.Sledovat(u"/f/A"_s);
    folders.Ignorovat(u"/f/A/x.avi"_s);
    folders.Ignorovat(u"/f/A/x.avi"_s);
    EXPECT_TRUE(films.listModified());
    EXPECT_EQ(folders.watched(), QStringList{u"/f/A"_s});
    // The add dialog's ignore list is the companion list itself.
    EXPECT_EQ(companions.list(Companion::Ignored), QStringList{u"/f/A/x.avi"_s});
    EXPECT_TRUE(folders.Ignorovano(u"/f/A/x.avi"_s));
    EXPECT_FALSE(folders.Ignorovano(u"/f/a/x.avi"_s));

    films.Prepnout_zmeneno(false);
    folders.Neignorovat(u"/f/none"_s);
    EXPECT_FALSE(films.listModified());
    folders.Nesledovat(u"/f/A"_s);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));

    // Opening another list replaces the stored lists: the index follows.
    companions.list(Companion::Ignored) = QStringList{u"/g/y.mkv"_s};
    EXPECT_TRUE(ignore.Ignorovano(u"/g/y.mkv"_s));
    EXPECT_FALSE(ignore.Ignorovano(u"/f/A/x.avi"_s));
    folders.Vycistit();
    EXPECT_TRUE(companions.list(Companion::Ignored).isEmpty());
    EXPECT_FALSE(ignore.Ignorovano(u"/g/y.mkv"_s));
}

TEST_F(WatchedTest, SearchOffersNewFindsAndForgetsDismissedOnes)
{
    file(u"W/Alien.1979.mkv"_s);
    file(u"W/Listed.avi"_s);
    file(u"W/Heat/VIDEO_TS/VIDEO_TS.IFO"_s);
    file(u"W/Heat/VIDEO_TS/VTS_01_0.IFO"_s);
    films.appendFilm(
        test::film({{Col::Title, u"Listed"_s}, {Col::Files, fileEntry(path(u"W/Listed.avi"_s), 4) + u'|'}}));
    folders.Sledovat(path(u"W"_s));
    folders.Sledovat(path(u"missing"_s));

    Host host;
    Prohledat_sledovane_slozky(false, folders, films, prompter, host);
    // Two finds are expected: the loose file, and the DVD as one find located at its VIDEO_TS
    // folder despite holding two IFO files. The missing watched folder adds nothing.
    ASSERT_EQ(host.shown.size(), 2u);
    FoundFiles found(folders, prompter, chooser, fs);
    found.setFinds(host.shown);
    EXPECT_EQ(found.find(0).name, u"Alien.1979"_s);
    EXPECT_EQ(FoundFiles::fullPath(found.find(0)), path(u"W/Alien.1979.mkv"_s));
    EXPECT_EQ(found.find(1).location, path(u"W/Heat/VIDEO_TS"_s));

    // With every row marked, removing ignores all marked finds, not just row 0, and the DVD is
    // stored by its folder.
    found.marks().markAll();
    EXPECT_TRUE(found.remove(0));
    EXPECT_EQ(folders.ignored(), (QStringList{path(u"W/Alien.1979.mkv"_s), path(u"W/Heat/VIDEO_TS"_s)}));

    // Nothing new: the manual search asks, the automatic one says nothing.
    host = Host();
    prompter.addAnswer(Answer::Yes);
    // False is the manual search. With nothing new it asks, and the scripted Yes opens the watched
    // window once. The automatic run (true) adds no question.
    Prohledat_sledovane_slozky(false, folders, films, prompter, host);
    EXPECT_TRUE(host.shown.empty());
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Prohledání sledovaných složek"_s);
    EXPECT_EQ(prompter.questions()[0].text, WatchedTexts::NothingFound.toString());
    EXPECT_EQ(host.watchedWindowShown, 1);
    Prohledat_sledovane_slozky(true, folders, films, prompter, host);
    EXPECT_EQ(prompter.questions().size(), 1);
    EXPECT_TRUE(searchAfterOpening(folders));
}

TEST_F(WatchedTest, CompanionListsRoundTripThroughTheirFiles)
{
    const QString list = path(u"Moje.xls"_s);
    // bindTo takes the data folder and the list path. The saved files and non-ASCII paths are read
    // back by a fresh CompanionLists without any question.
    companions.bindTo(path(u"data/"_s), list);
    folders.Sledovat(u"/média/Filmy"_s);
    folders.Ignorovat(u"/média/Filmy/Čapek.avi"_s);
    companions.save(prompter);
    EXPECT_TRUE(QFileInfo::exists(path(u"data/sledované složky/"_s)));

    CompanionLists again;
    again.bindTo(path(u"data/"_s), list);
    again.load(Companion::WatchedFolders, prompter);
    again.load(Companion::Ignored, prompter);
    IgnoreList reread(again.list(Companion::Ignored));
    EXPECT_EQ(again.list(Companion::WatchedFolders), QStringList{u"/média/Filmy"_s});
    EXPECT_TRUE(reread.Ignorovano(u"/média/Filmy/Čapek.avi"_s));
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(WatchedTest, RenamingKeepsTheExtensionAndNeverReplaces)
{
    file(u"W/Alien.1979.mkv"_s, "alien");
    file(u"W/Alien.mkv"_s, "other");
    file(u"W/Heat.2.mkv"_s, "heat");
    FoundFiles found(folders, prompter, chooser, fs);
    found.setFinds({{u"Alien.1979"_s, u".mkv"_s, path(u"W/"_s)}, {u"Heat.2"_s, u".mkv"_s, path(u"W/"_s)}});

    // The name is taken: refused with the retry question, both files stay as they were.
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(found.rename(0, u"Alien"_s));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Přejmenování"_s);
    EXPECT_EQ(prompter.questions()[0].text, u"Nepodařilo se přejmenovat "_s + path(u"W/Alien.1979.mkv"_s) +
                                                u". Přejete si to zkusit znovu?"_s);
    EXPECT_EQ(test::readFile(path(u"W/Alien.mkv"_s)), "other");
    EXPECT_EQ(found.find(0).name, u"Alien.1979"_s);

    EXPECT_TRUE(found.rename(1, u"Heat"_s));
    EXPECT_EQ(test::readFile(path(u"W/Heat.mkv"_s)), "heat");
    EXPECT_EQ(found.find(1).name, u"Heat"_s);
    // Refused without trying: empty, unchanged, forbidden characters, dots.
    for (const QString& bad : {u""_s, u"Heat"_s, u"A:B"_s, u"a/b"_s, u".."_s})
        EXPECT_FALSE(found.rename(1, bad)) << bad.toStdString();
    EXPECT_EQ(prompter.questions().size(), 1);
    // Forbidden characters are dropped, not replaced, so the blanks around them stay: "#1" becomes
    // "1" and "{a|b}" becomes "ab".
    EXPECT_EQ(FoundFiles::withoutForbidden(u"Vetřelec: #1 {a|b} <c>?*%&\\/"_s), u"Vetřelec 1 ab c"_s);
}

TEST_F(WatchedTest, RenamingDvdAndBlurayRenamesTheTitleFolder)
{
    file(u"W/Heat/VIDEO_TS/VIDEO_TS.IFO"_s);
    file(u"W/Flat/VIDEO_TS.IFO"_s);
    file(u"W/Blu/BDMV/index.bdmv"_s);
    FoundFiles found(folders, prompter, chooser, fs);
    // Three layouts: a VIDEO_TS folder, IFO files straight in the title folder, and a BDMV folder.
    // In each the title folder is renamed, so the first and third finds keep their inner folder
    // names.
    found.setFinds({{u"Heat"_s, {}, path(u"W/Heat/VIDEO_TS"_s)},
                    {u"Flat"_s, {}, path(u"W/Flat"_s)},
                    {u"Blu"_s, {}, path(u"W/Blu/BDMV"_s)}});
    EXPECT_TRUE(found.rename(0, u"Nelítostný souboj"_s));
    EXPECT_TRUE(found.rename(1, u"Byt"_s));
    EXPECT_TRUE(found.rename(2, u"Modrý"_s));
    EXPECT_EQ(found.find(0).location, path(u"W/Nelítostný souboj/VIDEO_TS"_s));
    EXPECT_EQ(found.find(1).location, path(u"W/Byt"_s));
    EXPECT_EQ(found.find(2).location, path(u"W/Modrý/BDMV"_s));
    EXPECT_TRUE(QFileInfo(path(u"W/Nelítostný souboj/VIDEO_TS/VIDEO_TS.IFO"_s)).isFile());
    EXPECT_TRUE(QFileInfo(path(u"W/Byt/VIDEO_TS.IFO"_s)).isFile());
    EXPECT_TRUE(QFileInfo(path(u"W/Modrý/BDMV/index.bdmv"_s)).isFile());
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(WatchedTest, ChangingLocationMovesAndRefusesAClash)
{
    file(u"W/Alien.mkv"_s, "alien");
    file(u"T/Alien.mkv"_s, "taken");
    file(u"W/Heat/VIDEO_TS/VIDEO_TS.IFO"_s);
    QDir().mkpath(path(u"U"_s));
    FoundFiles found(folders, prompter, chooser, fs);
    found.setFinds({{u"Alien"_s, u".mkv"_s, path(u"W/"_s)}, {u"Heat"_s, {}, path(u"W/Heat/VIDEO_TS"_s)}});

    // T already holds an Alien.mkv. The clash raises an error question, and the No leaves that
    // file and the find's location as they were.
    chooser.addAnswer(path(u"T"_s));
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(found.changeLocation(0));
    EXPECT_EQ(prompter.questions()[0].caption, u"Změna umístění"_s);
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Error);
    EXPECT_EQ(test::readFile(path(u"T/Alien.mkv"_s)), "taken");
    EXPECT_EQ(found.find(0).location, path(u"W/"_s));

    chooser.addAnswer(path(u"U"_s));
    EXPECT_TRUE(found.changeLocation(0));
    EXPECT_EQ(found.find(0).location, path(u"U/"_s));
    EXPECT_EQ(test::readFile(path(u"U/Alien.mkv"_s)), "alien");

    // A DVD moves as its title folder; the dialog starts above it.
    chooser.addAnswer(path(u"U"_s));
    EXPECT_TRUE(found.changeLocation(1));
    // The dialog opens at W, the folder that holds the title folder Heat, not at the VIDEO_TS
    // location.
    EXPECT_EQ(chooser.requests().last().folder, path(u"W"_s));
    EXPECT_EQ(chooser.requests().last().caption, u"Vybrat umístění"_s);
    EXPECT_EQ(found.find(1).location, path(u"U/Heat/VIDEO_TS"_s));
    EXPECT_TRUE(QFileInfo(path(u"U/Heat/VIDEO_TS/VIDEO_TS.IFO"_s)).isFile());
}

TEST_F(WatchedTest, WindowDropsMarksAndRemoving)
{
    QDir().mkpath(path(u"a"_s));
    QDir().mkpath(path(u"b"_s));
    QDir().mkpath(path(u"c"_s));
    file(u"f.avi"_s);
    // drop with true adds to the ignored list and with false to the watched list. f.avi, the one
    // file among the dropped paths, is left out, so three paths are ignored.
    WatchedWindowState window(folders, chooser);
    folders.Sledovat(path(u"w"_s));
    window.shown();
    window.drop({path(u"c"_s), path(u"a"_s), path(u"b"_s), path(u"f.avi"_s)}, true);
    EXPECT_EQ(folders.ignored().size(), 3);
    window.drop({path(u"a"_s)}, false);
    EXPECT_EQ(folders.watched(), (QStringList{path(u"w"_s), path(u"a"_s)}));

    // shown() sorts both lists: ignored becomes a, b, c and watched becomes a, w. That is why
    // remove(1) below takes w.
    window.shown();
    EXPECT_EQ(folders.ignored(), (QStringList{path(u"a"_s), path(u"b"_s), path(u"c"_s)}));
    window.setActive(WatchedWindowState::Side::Ignored);
    window.marks(WatchedWindowState::Side::Ignored).markAll();
    // With the ignored side active and every row marked, all marked rows go whatever row is
    // passed. The emptied side sends focus to the other list, and the active side becomes Watched.
    EXPECT_EQ(window.remove(0), WatchedWindowState::Focus::OtherList);
    EXPECT_TRUE(folders.ignored().isEmpty());
    EXPECT_EQ(folders.watched().size(), 2);
    EXPECT_EQ(window.active(), WatchedWindowState::Side::Watched);

    // Without marks the selected row goes; the last one leaves "Sledovat složku" the focus.
    EXPECT_EQ(window.remove(1), WatchedWindowState::Focus::Stay);
    EXPECT_EQ(folders.watched(), QStringList{path(u"a"_s)});
    // Removing the last watched folder disables removing and the search.
    EXPECT_EQ(window.remove(0), WatchedWindowState::Focus::WatchButton);
    EXPECT_FALSE(window.removeEnabled());
    EXPECT_FALSE(folders.searchEnabled());

    // The chosen folder's trailing slash is dropped before it is stored.
    chooser.addAnswer(path(u"b/"_s));
    window.watchFolder();
    EXPECT_EQ(chooser.requests().last().caption, u"Vybrat složku"_s);
    EXPECT_EQ(folders.watched(), QStringList{path(u"b"_s)});
}

// The first dragged row decides the action. Starting on unmarked row 0 marks 0 and 1 beside the
// marked 2. Starting on marked row 2 unmarks 2, 1 and 3, leaving only 0. removeRow drops that
// row's mark with it.
TEST(MarksTest, DragAppliesTheFirstRowsAction)
{
    Marks marks;
    marks.reset(4);
    marks.set(2, true);
    marks.beginDrag(0);
    marks.dragOver(1);
    EXPECT_EQ(marks.markedRows(), (std::vector<int>{0, 1, 2}));
    marks.beginDrag(2);
    marks.dragOver(1);
    marks.dragOver(3);
    EXPECT_EQ(marks.markedRows(), std::vector<int>{0});
    EXPECT_EQ(marks.count(), 1);
    marks.removeRow(0);
    EXPECT_EQ(marks.count(), 0);
}

} // namespace
