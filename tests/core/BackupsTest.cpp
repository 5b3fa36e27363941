/*
 * Checks Backups, which copies list files into a backup folder, keeps the clock time of each copy,
 * lists the copies per list and restores them. It also checks CompanionLists, which saves and
 * loads per-list text lists as files. A TestClock makes the backup times predictable, and a
 * ScriptedPrompter supplies queued answers and records every question asked when a folder cannot
 * be created. Each test works in its own temporary folder, with the data folder and the lists kept
 * in separate subfolders.
 */
#include "core/Backups.h"

#include "core/CompanionLists.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::readFile;
using test::writeFile;

namespace {

struct BackupsTest : ::testing::Test
{
    QTemporaryDir tmp;
    // The clock starts at a fixed time, and tests move it forward by hand.
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    test::ScriptedPrompter prompter;
    QString data() const { return tmp.path() + u"/data/"_s; }
    QString list(const QString& name) const { return tmp.path() + u"/lists/"_s + name; }
};

} // namespace

TEST_F(BackupsTest, EachListKeepsItsThreeNewestBackups)
{
    Backups backups(data(), clock, prompter);
    const QString moje = list(u"Moje.xls"_s);
    // Makes four backups a minute apart, each of different content; only the newest three are
    // expected to remain.
    for (int i = 1; i <= 4; ++i) {
        writeFile(moje, "version " + QByteArray::number(i));
        ASSERT_TRUE(backups.Vytvorit_zalohu(moje));
        clock.set(clock.now().addSecs(60));
    }
    const std::vector<BackedUpList> lists = backups.Nacteni_zaloh();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].listPath, moje);
    // A list whose file name no other list shares is shown by its name without folder or
    // extension.
    EXPECT_EQ(lists[0].shown, u"Moje"_s);
    // times run newest first, formatted from year to second with dashes, and the first backup of
    // the four is gone.
    EXPECT_EQ(lists[0].times,
              QStringList({u"2026-03-07-09-03-00"_s, u"2026-03-07-09-02-00"_s, u"2026-03-07-09-01-00"_s}));
    // files[0] is the newest backup and holds the fourth version.
    EXPECT_EQ(readFile(QDir(backups.folder()).filePath(lists[0].files[0])), "version 4");
    EXPECT_EQ(backups.newestBackup(moje), lists[0].files[0]);
    // No question is asked when every step succeeds.
    EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(BackupsTest, ListingIgnoresForeignFilesAndShowsFullPathsForClashingNames)
{
    Backups backups(data(), clock, prompter);
    writeFile(list(u"a/Filmy.xls"_s), "A");
    writeFile(list(u"b/Filmy.xls"_s), "B");
    writeFile(list(u"Jine.xls"_s), "C");
    for (const QString& l : {list(u"a/Filmy.xls"_s), list(u"b/Filmy.xls"_s), list(u"Jine.xls"_s)})
        ASSERT_TRUE(backups.Vytvorit_zalohu(l));
    // Neither a foreign .xls file nor a non-.xls file in the backup folder may show up as a
    // backed-up list.
    writeFile(backups.folder() + u"/nekdo%2024-01-01-00-00-00.xls"_s, "not ours");
    writeFile(backups.folder() + u"/poznamky.txt"_s, "not ours");

    std::vector<BackedUpList> lists = backups.Nacteni_zaloh();
    ASSERT_EQ(lists.size(), 3u);
    QStringList shown;
    for (const BackedUpList& l : lists)
        shown.append(l.shown);
    // The two Filmy.xls lists in different folders are shown by full path, while the unique name
    // is shown short.
    EXPECT_TRUE(shown.contains(list(u"a/Filmy.xls"_s)));
    EXPECT_TRUE(shown.contains(list(u"b/Filmy.xls"_s)));
    EXPECT_TRUE(shown.contains(u"Jine"_s));

    // Deleting the backups of one list leaves the other two lists.
    EXPECT_TRUE(backups.deleteBackupsOf(list(u"a/Filmy.xls"_s)));
    EXPECT_EQ(backups.Nacteni_zaloh().size(), 2u);
    // Deleting what is already gone is no error.
    EXPECT_TRUE(backups.deleteBackup(u"~gone%2024-01-01-00-00-00.xls"_s));
}

TEST_F(BackupsTest, RestoreRecreatesTheListFolderAndFailuresAsk)
{
    Backups backups(data(), clock, prompter);
    const QString moje = list(u"sub/Moje.xls"_s);
    writeFile(moje, "saved");
    ASSERT_TRUE(backups.Vytvorit_zalohu(moje));
    // The list's own folder is removed before the restore.
    ASSERT_TRUE(QDir(list(u"sub"_s)).removeRecursively());

    QString error;
    // copyBackupOver must recreate the missing folder and write the backup's content there.
    ASSERT_TRUE(backups.copyBackupOver(backups.newestBackup(moje), moje, &error)) << error.toStdString();
    EXPECT_EQ(readFile(moje), "saved");

    // The backup folder cannot be made: one question, No gives the backup up.
    writeFile(tmp.path() + u"/blocked"_s, "a file where the data folder should be");
    Backups blocked(tmp.path() + u"/blocked/"_s, clock, prompter);
    // The single queued No makes Vytvorit_zalohu give up after the first question.
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(blocked.Vytvorit_zalohu(moje));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Vytvoření složky"_s);
    EXPECT_EQ(prompter.questions()[0].text,
              u"Nepodařilo se vytvořit složku pro zálohy. Přejete si to zkusit znovu?"_s);
}

TEST(CompanionListsFiles, WrittenWithBomAndCrLfDeletedWhenEmptyAndFailuresAsk)
{
    QTemporaryDir tmp;
    test::ScriptedPrompter prompter;
    CompanionLists lists;
    lists.bindTo(tmp.path() + u'/', u"/home/eva/Moje.xls"_s);
    lists.list(Companion::WatchedFolders) = {u"/media/eva/Filmy"_s, u"/home/eva/Videa"_s};
    lists.list(Companion::IgnoredMissing) = {u"/x/ztracený.avi"_s};
    lists.save(prompter);
    // Written as UTF-8 with a byte-order mark, with CRLF after every entry, the last one included.
    EXPECT_EQ(readFile(lists.path(Companion::WatchedFolders)),
              "\xEF\xBB\xBF/media/eva/Filmy\r\n/home/eva/Videa\r\n");
    // Ignored was never filled, so saving writes no file for it.
    EXPECT_FALSE(QFile::exists(lists.path(Companion::Ignored)));

    CompanionLists loaded;
    loaded.bindTo(tmp.path() + u'/', u"/home/eva/Moje.xls"_s);
    // Loads every companion kind, including those that have no file.
    for (Companion c : AllCompanions)
        loaded.load(c, prompter);
    EXPECT_EQ(loaded.list(Companion::WatchedFolders), lists.list(Companion::WatchedFolders));
    EXPECT_EQ(loaded.list(Companion::IgnoredMissing), lists.list(Companion::IgnoredMissing));

    // A file without a BOM and with LF only reads too.
    writeFile(lists.path(Companion::Ignored), "/a\n/b\n");
    loaded.load(Companion::Ignored, prompter);
    EXPECT_EQ(loaded.list(Companion::Ignored), QStringList({u"/a"_s, u"/b"_s}));

    lists.list(Companion::WatchedFolders).clear();
    lists.save(prompter);
    // Clearing a list and saving again deletes its file.
    EXPECT_FALSE(QFile::exists(lists.path(Companion::WatchedFolders)));
    // None of this asked a question.
    EXPECT_TRUE(prompter.questions().isEmpty());

    // The watched-folders folder cannot be made: after No nothing else is written.
    CompanionLists blocked;
    writeFile(tmp.path() + u"/file"_s, "x");
    // The folder bound here is an existing file, so the watched-folders folder cannot be created.
    blocked.bindTo(tmp.path() + u"/file/"_s, u"/home/eva/Moje.xls"_s);
    blocked.list(Companion::WatchedFolders) = {u"/a"_s};
    blocked.list(Companion::Ignored) = {u"/b"_s};
    // Yes retries the folder once and No gives up. No further question follows after that, so
    // Ignored is never attempted.
    prompter.addAnswer(Answer::Yes);
    prompter.addAnswer(Answer::No);
    blocked.save(prompter);
    ASSERT_EQ(prompter.questions().size(), 2);
    // The retried attempt asks the same question again.
    EXPECT_EQ(prompter.questions()[1].text,
              u"Nepodařilo se vytvořit složku pro sledované složky. Přejete si to zkusit znovu?"_s);
}
