/*
 * Drives ListFile through opening, replacing, saving and creating film lists on temporary files.
 * Answers for the prompter and the file chooser are queued before each call and used in order. A
 * RecordingHost takes the window's place and logs most callbacks as short strings, so a test can
 * check which window actions ran and which came last. The fixture builds a FilmList on a fixed
 * test clock and gives ListFile a data folder under the temporary directory for its companion and
 * sync-memory files. The constructor attaches the host before any test body runs. Settings.seznamy
 * carries the recent-list string that the tests compare after each operation.
 */
#include "core/ListFile.h"

#include "core/Backups.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/Settings.h"
#include "core/xls/Workbook.h"
#include "support/ScriptedFileChooser.h"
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

// Records what the list logic asks of its window.
struct RecordingHost final : ListFileHost
{
    // Last caption set; tests compare it with the list's display name followed by the program
    // name, or the bare program name for a new list.
    QString caption;
    // Callback log in call order; tests use contains for actions that only have to happen and
    // endsWith for the callback that must come last.
    QStringList calls;
    void setCaption(const QString& c) override { caption = c; }
    void Zapamatovat_film() override { calls << u"remember"_s; }
    void reapplyFilters() override { calls << u"reapply"_s; }
    void Vycistit() override { calls << u"reset"_s; }
    // Logs column and direction together, so a test can accept either direction for the same
    // column.
    void sortTable(int column, bool descending) override
    {
        calls << u"sort %1 %2"_s.arg(column).arg(descending ? u"desc"_s : u"asc"_s);
    }
    int sortColumn() const override { return 5; }
    bool sortDescending() const override { return true; }
    // Not logged, so this callback and the last two never appear in calls.
    void restartPeriodicSave() override {}
    void openingStarted() override { calls << u"opening"_s; }
    void openingFinished() override { calls << u"opened"_s; }
    void tableEmpty() override { calls << u"empty"_s; }
    void showOpenListDialogLater() override { calls << u"open-list dialog"_s; }
    void companionListsLoaded() override {}
    void focusGrid() override {}
};

// Builds a minimal record with a title, a year (2001 unless given) and Watched set to 0.
FilmRecord film(const QString& title, const QString& year = u"2001"_s)
{
    FilmRecord f;
    f[Col::Title] = title;
    f[Col::Year] = year;
    f[Col::Watched] = u"0"_s;
    // The URL ends in qHash(title) mod 100000, so within one run the same title always gets the
    // same URL.
    f[Col::Url] = u"https://csfd.example/film/"_s + QString::number(qHash(title) % 100000);
    return f;
}

struct ListFileTest : ::testing::Test
{
    QTemporaryDir tmp;
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    Settings settings;
    FilmList films{clock};
    RecordingHost host;
    // Declared after every member it uses: members initialise in declaration order, and this
    // initializer binds references to the earlier members and calls data(), which reads
    // tmp.path().
    ListFile lists{films, settings, data(), clock, prompter, chooser};

    // Attached before any test body, so every callback from the first open is recorded.
    ListFileTest() { lists.setHost(&host); }
    // Data folder with its trailing slash, in the form ListFile and the path helpers receive it.
    QString data() const { return tmp.path() + u"/data/"_s; }
    QString path(const QString& name) const { return tmp.path() + u'/' + name; }

    // Writes rows with writeListFile and returns the path; a failed write is a non-fatal
    // expectation that prints the reported error, and the test goes on.
    QString writeList(const QString& name, const std::vector<FilmRecord>& rows)
    {
        const QString p = path(name);
        QString error;
        EXPECT_TRUE(writeListFile(p, rows, &error)) << error.toStdString();
        return p;
    }
    // Queues p as the list to open and calls Otevrit(true); tests assert on its result.
    bool open(const QString& p)
    {
        lists.setListToOpen(p);
        return lists.Otevrit(true);
    }
    // Texts of every question asked so far, in order, so a test can compare a whole sequence of
    // prompts.
    QStringList questionTexts() const
    {
        QStringList texts;
        for (const Question& q : prompter.questions())
            texts << q.text;
        return texts;
    }
};

} // namespace

TEST_F(ListFileTest, OpensAnOldEighteenColumnListIntoItsColumnsAndRepairsIt)
{
    std::vector<xls::Row> rows;
    xls::Row old(18);
    // Each cell holds c<index>, so the assertions below show which old column landed in which
    // current column.
    for (int c = 0; c < 18; ++c)
        old[std::size_t(c)] = u"c%1"_s.arg(c);
    old[0] = u"Pelíšky"_s;
    old[4] = u"(1999)"_s; // year in the old form
    rows.push_back(old);
    // A row with an empty first cell; the single film counted below shows that a row without a
    // title is dropped.
    rows.push_back(xls::Row{QString(), u"row without a title"_s});
    const QString p = path(u"Stary.xls"_s);
    ASSERT_TRUE(xls::writeSheet(p, rows, 18));
    // The opened path sits in the middle of the recent list; after the open it must move to the
    // front, with the other entries kept in order.
    settings.seznamy = u"/x/Jiny.xls|"_s + p + u"|/y/Dalsi.xls|"_s;

    ASSERT_TRUE(open(p));
    // Films are numbered from 1.
    ASSERT_EQ(films.filmCount(), 1);
    const FilmRecord& f = films.film(1);
    EXPECT_EQ(f[Col::Title], u"Pelíšky"_s);
    // Old layout to new: c0 is the title, nothing reaches OriginalTitle, c1 goes to Genres, c4 to
    // Year after repair, c6 and c7 to the two ratings, c8 to Actors, c15 to Note and c17 to
    // Serial.
    EXPECT_EQ(f[Col::OriginalTitle], QString());
    EXPECT_EQ(f[Col::Genres], u"c1"_s);
    EXPECT_EQ(f[Col::Year], u"1999"_s);
    EXPECT_EQ(f[Col::CsfdRating], u"c6"_s);
    EXPECT_EQ(f[Col::ImdbRating], u"c7"_s);
    // These current columns take nothing from the old layout and stay empty.
    for (int empty : {int(Col::UserRating), int(Col::Watched), int(Col::AddedDate), int(Col::Custom1),
                      int(Col::Custom2), int(Col::Custom3)})
        EXPECT_EQ(f[empty], QString()) << empty;
    EXPECT_EQ(f[Col::Actors], u"c8"_s);
    EXPECT_EQ(f[Col::Note], u"c15"_s);
    EXPECT_EQ(f[Col::Serial], u"c17"_s);
    EXPECT_EQ(f[Col::Changed], QString());
    EXPECT_TRUE(films.listModified()); // the year was repaired

    // The caption is the file name without its folder or .xls ending, followed by the program
    // name.
    EXPECT_EQ(host.caption, u"Stary - Vidorka"_s);
    EXPECT_EQ(settings.seznamy, p + u"|/x/Jiny.xls|/y/Dalsi.xls|"_s);
    EXPECT_EQ(films.path(), p);
    EXPECT_FALSE(lists.isNew());
    // The open sorts by column 0; either direction passes.
    EXPECT_TRUE(host.calls.contains(u"sort 0 asc"_s) || host.calls.contains(u"sort 0 desc"_s));
    // The open is only half done here: opening is the last callback until finishOpen runs.
    EXPECT_TRUE(host.calls.endsWith(u"opening"_s));

    // A mark set between the two phases must be cleared by finishOpen, which also reports opened.
    films.setMarked(1, true);
    lists.finishOpen();
    EXPECT_FALSE(films.film(1).marked);
    EXPECT_TRUE(host.calls.contains(u"opened"_s));
}

// A lone cell in the last row and column keeps the width it makes (columnsFound) but costs no film
// for the empty rows before it, and the film in that row keeps its columns.
TEST(ListImport, FarCellKeepsItsWidthAndItsRowOnly)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(u"daleko.xls"_s);
    // 65536 rows with only the first and the last filled; the empty rows between them must yield
    // no films.
    std::vector<xls::Row> rows(65536);
    rows.front() = {u"První"_s, u"First"_s};
    // A 256-cell last row makes the sheet 256 columns wide, and cell 255 in the far corner still
    // counts toward columnsFound.
    rows.back() = xls::Row(256);
    rows.back()[Col::Title] = u"Poslední"_s;
    // Changed carries a 14-digit text that must come through unchanged.
    rows.back()[Col::Changed] = u"20261213010203"_s;
    rows.back()[255] = u"roh"_s;
    ASSERT_TRUE(xls::writeSheet(p, rows, 256));

    const std::optional<LoadedList> list = importListFile(p);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->columnsFound, 256);
    // Exactly two films: the 65534 empty rows in between add none.
    ASSERT_EQ(list->films.size(), 2u);
    // The short first row still fills its second cell into OriginalTitle.
    EXPECT_EQ(list->films[0][Col::OriginalTitle], u"First"_s);
    EXPECT_EQ(list->films[1][Col::Title], u"Poslední"_s);
    EXPECT_EQ(list->films[1][Col::Changed], u"20261213010203"_s);
}

TEST_F(ListFileTest, MissingListOffersItsBackupOrAnotherList)
{
    const QString p = writeList(u"Moje.xls"_s, {film(u"Obecná škola"_s)});
    // A backup is made before the file is removed, so the open has a backup to offer.
    lists.backups().Vytvorit_zalohu(p);
    QFile::remove(p);
    settings.seznamy = p + u"|/x/Jiny.xls|"_s;
    // What the list held at a later synchronisation no longer describes the restored file.
    writeFile(syncMemoryPath(data(), p), "1\t20260301000000\n");

    prompter.addAnswer(1); // "&Obnovit"
    EXPECT_TRUE(open(p));
    // Restoring removes the sync-memory file written above.
    EXPECT_FALSE(QFile::exists(syncMemoryPath(data(), p)));
    ASSERT_EQ(prompter.questions().size(), 1);
    const Question& q = prompter.questions()[0];
    EXPECT_EQ(q.caption, u"Otevření seznamu"_s);
    EXPECT_EQ(q.text, u"Seznam v daném umístění není ("_s + p +
                          u").\rByla však nalezena jeho záloha, přejete si jej obnovit či otevřít jiný?"_s);
    // Buttons in order; the answer index 1 queued above picks the second of them.
    EXPECT_EQ(q.captions, QStringList({u"&Storno"_s, u"&Obnovit"_s, u"Otevřít &jiný"_s}));
    EXPECT_EQ(q.icon, MessageIcon::Error);
    EXPECT_EQ(films.filmCount(), 1);
    EXPECT_EQ(films.cell(1, Col::Title), u"Obecná škola"_s);
    // The restored list keeps its place at the front of the recent list.
    EXPECT_EQ(settings.seznamy, p + u"|/x/Jiny.xls|"_s);

    // Without a backup: Yes brings the open-list dialog while recent lists remain.
    const QString gone = path(u"Zmizely.xls"_s);
    settings.seznamy = u"/x/Jiny.xls|"_s + gone + u"|"_s;
    prompter.addAnswer(Answer::Yes);
    // Answering Yes fails this open, drops the missing path from the recent list, queues the first
    // remaining recent entry as the next list and asks the host for the open-list dialog.
    EXPECT_FALSE(open(gone));
    EXPECT_EQ(prompter.questions().last().text,
              u"Seznam v daném umístění není ("_s + gone + u"). Přejete si otevřít jiný?"_s);
    EXPECT_EQ(settings.seznamy, u"/x/Jiny.xls|"_s);
    EXPECT_EQ(lists.listToOpen(), u"/x/Jiny.xls"_s);
    EXPECT_TRUE(host.calls.endsWith(u"open-list dialog"_s));
    EXPECT_EQ(films.filmCount(), 1); // the open list stays
}

TEST_F(ListFileTest, AnUnreadableListLeavesANewUnsavedTable)
{
    const QString good = writeList(u"Dobry.xls"_s, {film(u"Kolja"_s)});
    ASSERT_TRUE(open(good));
    const QString bad = path(u"Spatny.xls"_s);
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes that are not a workbook, so the file exists but cannot be read.
    f.write("this is no workbook");
    f.close();

    // Yes retries once and No then gives up, so the same question is asked exactly twice.
    prompter.addAnswer(Answer::Yes);
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(open(bad));
    EXPECT_EQ(questionTexts(),
              QStringList(2, u"Nepodařilo se otevřít seznam. Přejete si to zkusit znovu?"_s));
    // After giving up, the table is emptied and becomes a new list with no path, and the caption
    // falls back to the bare program name.
    EXPECT_EQ(films.filmCount(), 0);
    EXPECT_TRUE(lists.isNew());
    EXPECT_EQ(films.path(), QString());
    EXPECT_EQ(host.caption, u"Vidorka"_s);
    // A new list without a file is not due for a periodic save.
    EXPECT_FALSE(lists.periodicSaveDue(false, false));
    EXPECT_EQ(readListFile(good)->films.size(), 1u); // the list it left is untouched
}

TEST_F(ListFileTest, SavingWithTheDialogAsksBeforeOverwritingAndBacksUpTheCurrentFile)
{
    const QString p = writeList(u"Moje.xls"_s, {film(u"Kolja"_s)});
    const QString other = writeList(u"Jiny.xls"_s, {film(u"Jiný"_s)});
    ASSERT_TRUE(open(p));
    films.appendFilm(film(u"Pelíšky"_s));
    // Leaves the list modified, so the save has changes to write.
    films.Prepnout_zmeneno(true, 2);

    chooser.addAnswer(other);               // exists: asked, No
    chooser.addAnswer(path(u"Novy.XLS"_s)); // a new name, its ending dropped and added again
    // Refusing the overwrite sends the chooser back for a second name.
    prompter.addAnswer(Answer::No);
    ASSERT_TRUE(lists.Ulozit(SaveMode::WithDialog));
    ASSERT_EQ(chooser.requests().size(), 2);
    // The first dialog starts from the current list's name without its ending, in its folder,
    // filtered to xls files.
    EXPECT_EQ(chooser.requests()[0].fileName, u"Moje"_s);
    EXPECT_EQ(chooser.requests()[0].folder, tmp.path());
    EXPECT_EQ(chooser.requests()[0].filter, u"xls|*.xls"_s);
    EXPECT_EQ(prompter.questions()[0].caption, u"Přepis seznamu"_s);
    EXPECT_EQ(prompter.questions()[0].text, u"Chcete seznam přepsat?"_s);

    // The upper-case ending was dropped and a lower-case .xls added.
    const QString saved = path(u"Novy.xls"_s);
    EXPECT_EQ(films.path(), saved);
    EXPECT_FALSE(films.listModified());
    EXPECT_EQ(host.caption, u"Novy - Vidorka"_s);
    // The new path goes to the front of the recent list, with the old path right after it.
    EXPECT_TRUE(settings.seznamy.startsWith(saved + u"|"_s + p + u"|"_s));
    EXPECT_EQ(readListFile(saved)->films.size(), 2u);
    // The refused file keeps its own single film.
    EXPECT_EQ(readListFile(other)->films[0][Col::Title], u"Jiný"_s);
    // The file the list came from was backed up before the save.
    EXPECT_FALSE(lists.backups().newestBackup(p).isEmpty());
}

TEST_F(ListFileTest, ReplacingAListSavesWithoutAskingOrAsksWhenSet)
{
    const QString p = writeList(u"Moje.xls"_s, {film(u"Kolja"_s)});
    const QString other = writeList(u"Jiny.xls"_s, {film(u"Jiný"_s)});
    ASSERT_TRUE(open(p));
    films.setCell(1, Col::Note, u"poznámka"_s);
    films.Prepnout_zmeneno(true, 1);

    ASSERT_TRUE(open(other)); // automaticky_ulozit_pri_zavreni is on by default
    // With automatic saving on, no question is asked and the note reaches the old file.
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_EQ(readListFile(p)->films[0][Col::Note], u"poznámka"_s);

    settings.automaticky_ulozit_pri_zavreni = false;
    films.Prepnout_zmeneno(true, 1);
    // Cancel while closing stops the close, so Ulozit returns false.
    prompter.addAnswer(Answer::Cancel);
    EXPECT_FALSE(lists.Ulozit(SaveMode::Closing));
    // No before a replace lets the replace go on: Ulozit returns true, yet nothing is saved and
    // the list stays modified.
    prompter.addAnswer(Answer::No);
    EXPECT_TRUE(lists.Ulozit(SaveMode::BeforeReplace));
    EXPECT_TRUE(films.listModified());
    EXPECT_EQ(prompter.questions().last().text, u"Chcete uložit seznam filmů?"_s);
    // The save question offers Yes, No and Cancel.
    EXPECT_EQ(prompter.questions().last().buttons, ButtonSet::YesNoCancel);
}

TEST_F(ListFileTest, AFailedWriteAsksAndKeepsTheListModified)
{
    const QString p = writeList(u"Moje.xls"_s, {film(u"Kolja"_s)});
    ASSERT_TRUE(open(p));
    films.Prepnout_zmeneno(true, 1);
    // The list's folder turns into a file: nothing can be written there.
    const QByteArray before = readFile(p);
    // before holds the original bytes; the rename frees the name keep.xls for use as a folder in
    // the path set next.
    ASSERT_TRUE(QFile::rename(p, path(u"keep.xls"_s)));
    films.setPath(path(u"keep.xls/Moje.xls"_s));

    // A single No ends the retry loop, so exactly one question is asked.
    prompter.addAnswer(Answer::No);
    EXPECT_FALSE(lists.Ulozit(SaveMode::Silent));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].caption, u"Uložení seznamu"_s);
    // The question names the file and the system's reason.
    const QString text = prompter.questions()[0].text;
    EXPECT_TRUE(text.startsWith(u"Nepodařilo se uložit seznam do souboru "_s + path(u"keep.xls/Moje.xls"_s)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\rChyba: "_s)) << text.toStdString();
    // The reason between "Chyba: " and the next \r must be longer than three characters, so an
    // empty reason fails the test.
    EXPECT_GT(text.section(u"Chyba: "_s, 1).section(u'\r', 0, 0).size(), 3) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"\rPřejete si to zkusit znovu?"_s));
    // A failed save leaves the list modified and the renamed file byte for byte as before.
    EXPECT_TRUE(films.listModified());
    EXPECT_EQ(readFile(path(u"keep.xls"_s)), before);
}

// A first start opens no list: the films added then belong to a list that was never saved.
TEST_F(ListFileTest, AFirstListIsNewAndItsSaveAsksWhere)
{
    EXPECT_TRUE(lists.isNew());
    films.appendFilm(film(u"Kolja"_s));
    films.Prepnout_zmeneno(true, 1);
    // A list never saved has no file, so no periodic save is due.
    EXPECT_FALSE(lists.periodicSaveDue(false, false));

    // Closing: the question, then the save dialog, then the list is saved there.
    settings.automaticky_ulozit_pri_zavreni = true;
    prompter.addAnswer(Answer::Yes);
    // A name without an ending; the file is saved with .xls added.
    chooser.addAnswer(path(u"Moje filmy"_s));
    ASSERT_TRUE(lists.Ulozit(SaveMode::Closing));
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_EQ(prompter.questions()[0].text, u"Chcete uložit seznam filmů?"_s);
    ASSERT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(chooser.requests()[0].caption, u"Uložit seznam"_s);
    // Once saved, the list is no longer new.
    EXPECT_FALSE(lists.isNew());
    EXPECT_EQ(readListFile(path(u"Moje filmy.xls"_s))->films.at(0)[Col::Title], u"Kolja"_s);

    // A fresh first list saved by "Uložit" goes through the dialog too; cancelling it saves nothing.
    ListFile other{films, settings, data(), clock, prompter, chooser};
    // A second ListFile over the same films starts out new; nullopt answers its dialog as if
    // cancelled.
    chooser.addAnswer(std::nullopt);
    EXPECT_FALSE(other.Ulozit(SaveMode::Silent));
    // The request count rising from one to two shows that the dialog was shown.
    EXPECT_EQ(chooser.requests().size(), 2);
}

TEST_F(ListFileTest, NewListIsEmptiedSavedWithTheDialogAndNotBackedUp)
{
    const QString p = writeList(u"Moje.xls"_s, {film(u"Kolja"_s)});
    ASSERT_TRUE(open(p));
    // A companion list is filled before newList, so the check below shows that newList empties it.
    lists.companions().list(Companion::WatchedFolders) = {u"/media/eva/Filmy"_s};
    ASSERT_TRUE(lists.newList());
    EXPECT_TRUE(lists.isNew());
    EXPECT_EQ(films.filmCount(), 0);
    EXPECT_EQ(host.caption, u"Vidorka"_s);
    EXPECT_TRUE(lists.companions().list(Companion::WatchedFolders).isEmpty());

    films.appendFilm(film(u"Samotáři"_s));
    films.Prepnout_zmeneno(true, 1);
    chooser.addAnswer(path(u"Prvni"_s));
    lists.companions().list(Companion::Ignored) = {u"/x/ukázka.avi"_s};
    ASSERT_TRUE(lists.Ulozit(SaveMode::Silent)); // a new list always asks where
    // The dialog for a new list is offered no file name.
    EXPECT_EQ(chooser.requests().last().fileName, QString());
    const QString saved = path(u"Prvni.xls"_s);
    EXPECT_FALSE(lists.isNew());
    EXPECT_EQ(host.caption, u"Prvni - Vidorka"_s);
    // The first save of a new list leaves no backup.
    EXPECT_TRUE(lists.backups().newestBackup(saved).isEmpty());
    // A non-empty companion list is written at save to its file under the data folder.
    EXPECT_TRUE(QFile::exists(companionPath(data(), Companion::Ignored, saved)));

    // Emptied companion list: its file goes at the next save.
    lists.companions().list(Companion::Ignored).clear();
    films.Prepnout_zmeneno(true, 1);
    ASSERT_TRUE(lists.Ulozit(SaveMode::Silent));
    EXPECT_FALSE(QFile::exists(companionPath(data(), Companion::Ignored, saved)));
    // This second save, to a file that now exists, does leave a backup.
    EXPECT_FALSE(lists.backups().newestBackup(saved).isEmpty());
}
