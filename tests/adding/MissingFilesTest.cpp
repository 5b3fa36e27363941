/*
 * Checks the missing-file pass (Kontrola_souboru), film removal (Odebrat, Odebrat_chybejici), the
 * ignored-missing list and the volume rules against a real FilmList. The fixture writes real files
 * into a temporary folder and builds missing paths under a "gone" subfolder that is never created.
 * The scripted prompter and chooser hand out queued answers in order and record every question,
 * and those questions add up across calls within one test. FakeVolumes decides which volume
 * folders count as connected. check() stores the mode in Settings and bundles settings, prompter,
 * chooser, ignored list and volumes into a CheckContext for each run.
 */
#include "adding/MissingFiles.h"

#include "adding/FilmRemoval.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using vidorka::test::film;

namespace {

// Volumes connected or not as the test says.
class FakeVolumes final : public VolumeProbe
{
public:
    // Compared by exact string with what volumeFolderOf yields; left empty, so every removable
    // volume folder counts as absent.
    QSet<QString> connected;
    bool isConnected(const QString& folder) const override { return connected.contains(folder); }
};

// Queues a MissingAnswer as its plain integer value, the form in which the prompter takes button
// choices.
int answer(MissingAnswer a)
{
    return int(a);
}

class MissingFilesTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so ignoredList and films already exist when ignored
    // wraps them. The fixed clock keeps any time stamps the list writes the same on every run.
    MissingFilesTest()
        : clock(QDateTime(QDate(2024, 5, 1), QTime(12, 0))), films(clock), ignored(ignoredList, films)
    {}

    // An existing file of size bytes; returns its path.
    QString file(const QString& name, int size)
    {
        // The content is size copies of 'x', so the size on disk matches the size written into the
        // entry, e.g. 30 bytes for a.avi.
        const QString path = dir.filePath(name);
        test::writeFile(path, QByteArray(size, 'x'));
        return path;
    }
    // Stays inside the temporary folder, so it never falls under a removable mount rule, yet it
    // never exists.
    QString missing(const QString& name) const { return dir.filePath(QStringLiteral("gone/") + name); }

    // Builds a Files cell: each item becomes "path (size)|", e.g. {{"/t/a.avi", 30}} gives
    // "/t/a.avi (30)|". An empty list gives an empty string.
    static QString entries(std::initializer_list<std::pair<QString, int>> items)
    {
        QString files;
        for (const auto& [path, size] : items)
            files += path + QStringLiteral(" (") + QString::number(size) + QStringLiteral(")|");
        return files;
    }

    // Returns the row appendFilm assigns; rows are numbered from 1. Length "45" lets the series
    // test see what happens to the length once its entries go.
    int addFilm(const QString& title, const QString& files, bool series = false)
    {
        return films.appendFilm(film({{Col::Title, title},
                                      {Col::Files, files},
                                      {Col::Serial, series ? QStringLiteral("1") : QStringLiteral("0")},
                                      {Col::Length, QStringLiteral("45")}}));
    }

    // The mode is written before each run so one test can try several modes on the same fixture.
    CheckResult check(int mode)
    {
        settings.pokud_neexistuje = mode;
        CheckContext context{settings, prompter, chooser, ignored, volumes};
        return Kontrola_souboru(films, context);
    }

    QTemporaryDir dir;
    test::TestClock clock;
    FilmList films;
    Settings settings;
    QStringList ignoredList;
    IgnoredMissing ignored;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser chooser;
    FakeVolumes volumes;
};

// Modes 0, 2 and 3 never ask. Mode 0 keeps every entry, mode 2 drops missing entries but keeps
// films (even one left with no files), and mode 3 also drops films with no entries left.
TEST_F(MissingFilesTest, AutomaticModesRemoveEntriesAndFilms)
{
    const QString a = file(QStringLiteral("a.avi"), 30), c = file(QStringLiteral("c.avi"), 10);
    const QString b = missing(QStringLiteral("b.avi"));
    struct Case
    {
        int mode;
        QString expectedFirst; // files of the three-entry film afterwards
        int filmsLeft;         // of the three-entry film and the all-missing film
    };
    const QString all = entries({{a, 30}, {b, 20}, {c, 10}});
    // Mode 0: b stays and both films remain. Mode 2: b goes, two films remain. Mode 3: b goes and
    // the all-missing film goes too, leaving one.
    for (const Case& k : {Case{0, all, 2}, Case{2, entries({{a, 30}, {c, 10}}), 2},
                          Case{3, entries({{a, 30}, {c, 10}}), 1}}) {
        SCOPED_TRACE(k.mode);
        // Each case changes the list, so it is rebuilt from empty and the two films are again rows
        // 1 and 2.
        films.clearFilms();
        addFilm(QStringLiteral("Tři"), all);
        addFilm(QStringLiteral("Nic"),
                entries({{missing(QStringLiteral("x.avi")), 5}, {missing(QStringLiteral("y.avi")), 4}}));
        const CheckResult r = check(k.mode);
        EXPECT_TRUE(prompter.questions().isEmpty());
        // Asserted so that the cell lookups below never read a row that is gone.
        ASSERT_EQ(films.filmCount(), k.filmsLeft);
        EXPECT_EQ(films.cell(1, Col::Files), k.expectedFirst);
        if (k.mode == 3) {
            // The removed film is reported by its row number before removal.
            EXPECT_EQ(r.removedRows, std::vector<int>{2});
        }
        if (k.mode == 2) {
            EXPECT_EQ(films.cell(2, Col::Files), QString());
        }
    }
}

// Sizes of existing files are read again and entries sorted largest first. The missing m.avi keeps
// its recorded 99 and stays first, small (5 → 50) moves ahead of big (20), and the DVD index file
// keeps its recorded 123456 although only 3 bytes are on disk.
TEST_F(MissingFilesTest, SizesAreRefreshedAndTheFilmReorderedButStructuresKeepTheirSize)
{
    const QString small = file(QStringLiteral("small.avi"), 50); // grew from 5 to 50
    const QString big = file(QStringLiteral("big.avi"), 20);
    const QString ifo = file(QStringLiteral("Alien/VIDEO_TS/VIDEO_TS.IFO"), 3);
    addFilm(QStringLiteral("Film"), entries({{missing(QStringLiteral("m.avi")), 99}, {big, 20}, {small, 5}}));
    addFilm(QStringLiteral("DVD"), entries({{ifo, 123456}}));
    // Clears the list's changed state before the check runs.
    films.Prepnout_zmeneno(false);

    // Mode 0 keeps the missing m.avi, so only refreshing and reordering are tested.
    const CheckResult r = check(0);
    EXPECT_TRUE(r.changed);
    // Largest first: the refreshed entry moves in front of the 20-byte one.
    EXPECT_EQ(films.cell(1, Col::Files),
              entries({{missing(QStringLiteral("m.avi")), 99}, {small, 50}, {big, 20}}));
    EXPECT_FALSE(films.cell(1, Col::Changed).isEmpty());
    EXPECT_EQ(films.cell(2, Col::Files), entries({{ifo, 123456}}));
    // Nothing about the DVD film changed, so its Changed cell stays empty.
    EXPECT_TRUE(films.cell(2, Col::Changed).isEmpty());
}

// With a threshold of 0 every entry counts as HD; the stale "2" must become "0" once mode 2 has
// removed both missing entries.
TEST_F(MissingFilesTest, HdIsRecountedWhenEntriesChange)
{
    settings.HD_film_min = 0; // every entry counts as HD
    addFilm(QStringLiteral("Film"),
            entries({{missing(QStringLiteral("a.mkv")), 9}, {missing(QStringLiteral("b.mkv")), 8}}));
    films.setCell(1, Col::Hd, QStringLiteral("2"));
    check(2);
    EXPECT_EQ(films.cell(1, Col::Hd), QStringLiteral("0"));
}

// Mode 1 asks once per missing file unless an earlier answer already covers it. KeepFilm on 1a
// also covers 1b, so no second question comes up for that film, and both paths go on the ignored
// list. RemoveFile covers 2a only, and RemoveAll on 2b also covers 3a, for three questions in all.
// The existing ok.avi is never asked about.
TEST_F(MissingFilesTest, AskingRemembersAnswersForTheFilmAndForTheRest)
{
    const QString ok = file(QStringLiteral("ok.avi"), 1);
    addFilm(
        QStringLiteral("První"),
        entries({{missing(QStringLiteral("1a.avi")), 3}, {missing(QStringLiteral("1b.avi")), 2}, {ok, 1}}));
    addFilm(QStringLiteral("Druhý"),
            entries({{missing(QStringLiteral("2a.avi")), 3}, {missing(QStringLiteral("2b.avi")), 2}}), true);
    addFilm(QStringLiteral("Třetí"), entries({{missing(QStringLiteral("3a.avi")), 3}}));
    prompter.addAnswer(answer(MissingAnswer::KeepFilm));   // both of the first film
    prompter.addAnswer(answer(MissingAnswer::RemoveFile)); // 2a only
    prompter.addAnswer(answer(MissingAnswer::RemoveAll));  // 2b and the third film's

    const CheckResult r = check(1);
    ASSERT_EQ(prompter.questions().size(), 3);
    // The second question concerns the series, so its text starts with the series label and then
    // gives the file path on the next line.
    const Question& q = prompter.questions()[1];
    EXPECT_EQ(q.caption, QStringLiteral("Soubor neexistuje"));
    EXPECT_EQ(q.text, QStringLiteral("Seriál: Druhý\nSoubor: ") + missing(QStringLiteral("2a.avi")));
    EXPECT_EQ(q.captions, (QStringList{QStringLiteral("Odebrat soubor"), QStringLiteral("Odebrat film"),
                                       QStringLiteral("Odebrat všechny"), QStringLiteral("Nahradit"),
                                       QStringLiteral("Nechat soubor"), QStringLiteral("Nechat film"),
                                       QStringLiteral("Nechat všechny")}));
    EXPECT_TRUE(prompter.questions()[0].text.startsWith(QStringLiteral("Film: První\n")));
    // Only the kept film's paths are recorded, in sorted order.
    EXPECT_EQ(ignoredList,
              (QStringList{missing(QStringLiteral("1a.avi")), missing(QStringLiteral("1b.avi"))}));
    // RemoveAll takes entries but leaves the films, so all three remain with empty Files cells.
    EXPECT_EQ(films.filmCount(), 3);
    EXPECT_EQ(films.cell(2, Col::Files), QString());
    EXPECT_EQ(films.cell(2, Col::Length), QStringLiteral("0x45")); // the series' count follows
    EXPECT_EQ(films.cell(3, Col::Files), QString());
    EXPECT_EQ(r.questions.size(), 3);

    // Kept paths are not asked about again.
    films.clearFilms();
    addFilm(QStringLiteral("První"), entries({{missing(QStringLiteral("1a.avi")), 3}}));
    check(1);
    EXPECT_EQ(prompter.questions().size(), 3);
}

// RemoveFilm on a1 drops film A at once without asking about a2. Replace on B's file takes
// other.avi with its real size of 4. Replace on C with a cancelled choice keeps C's entry. After A
// is gone, B and C become rows 1 and 2.
TEST_F(MissingFilesTest, RemoveFilmStopsAtThatFilmAndReplaceTakesTheChosenFile)
{
    const QString other = file(QStringLiteral("other.avi"), 4);
    addFilm(QStringLiteral("A"),
            entries({{missing(QStringLiteral("a1.avi")), 3}, {missing(QStringLiteral("a2.avi")), 2}}));
    addFilm(QStringLiteral("B"), entries({{missing(QStringLiteral("b.avi")), 3}}));
    const QString c = missing(QStringLiteral("c.avi"));
    addFilm(QStringLiteral("C"), entries({{c, 3}}));
    prompter.addAnswer(answer(MissingAnswer::RemoveFilm));
    prompter.addAnswer(answer(MissingAnswer::Replace));
    chooser.addAnswer(other);
    prompter.addAnswer(answer(MissingAnswer::Replace));
    chooser.addAnswer(std::nullopt); // cancelled: the entry stays

    // Three questions: a1, b and c.
    const CheckResult r = check(1);
    EXPECT_EQ(prompter.questions().size(), 3);
    EXPECT_EQ(r.removedRows, std::vector<int>{1});
    ASSERT_EQ(films.filmCount(), 2);
    EXPECT_EQ(films.cell(1, Col::Files), entries({{other, 4}}));
    EXPECT_EQ(films.cell(2, Col::Files), entries({{c, 3}}));
    // None of the answers keep anything, so nothing is added to the ignored list.
    EXPECT_TRUE(ignoredList.isEmpty());
}

// With the volume condition on, missing files under a removable volume folder that is not
// connected are skipped. Only the local file is asked about. Once both volume folders are
// connected, mode 2 removes them like any other missing file.
TEST_F(MissingFilesTest, FilesOnAnAbsentVolumeAreLeftAlone)
{
    settings.pokud_neexistuje_podminka_disk = true;
    const QString onDisk = QStringLiteral("/media/eva/Archiv/Filmy/a.avi");
    const QString onMnt = QStringLiteral("/mnt/usb/b.avi");
    const QString local = missing(QStringLiteral("c.avi"));
    addFilm(QStringLiteral("A"), entries({{onDisk, 3}, {onMnt, 2}, {local, 1}}));

    prompter.addAnswer(answer(MissingAnswer::RemoveFile)); // only the local file may be asked about
    check(1);
    ASSERT_EQ(prompter.questions().size(), 1);
    EXPECT_TRUE(prompter.questions()[0].text.endsWith(local));
    EXPECT_EQ(films.cell(1, Col::Files), entries({{onDisk, 3}, {onMnt, 2}}));

    // Connected, a missing file there is an ordinary missing file.
    volumes.connected = {QStringLiteral("/media/eva/Archiv"), QStringLiteral("/mnt/usb")};
    check(2);
    EXPECT_EQ(films.cell(1, Col::Files), QString());
}

// Volume folders are /media/<user>/<name>, /run/media/<user>/<name> and /mnt/<name>. Paths outside
// these, paths too short to hold a volume, and paths with ".." give an empty string.
TEST(VolumeFolder, RemovableVolumesFollowTheMountRule)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/media/eva/Archiv/Filmy/a.avi", "/media/eva/Archiv"},
        {"/run/media/eva/USB/a.avi", "/run/media/eva/USB"},
        {"/mnt/disk/x/a.avi", "/mnt/disk"},
        {"/mnt/a.avi", "/mnt/a.avi"}, // a name straight under /mnt is taken as the volume folder
        {"/home/eva/a.avi", ""},
        {"/media/eva", ""},
        {"/media/eva/../x/a.avi", ""},
    };
    for (const auto& [path, volume] : cases)
        EXPECT_EQ(volumeFolderOf(QString::fromUtf8(path)), QString::fromUtf8(volume)) << path;

    // An empty folder under /mnt is not a connected volume; the root of the file system is.
    QTemporaryDir d;
    SystemVolumes system;
    EXPECT_FALSE(system.isConnected(d.path()));
    EXPECT_FALSE(system.isConnected(d.filePath(QStringLiteral("absent"))));
    EXPECT_TRUE(system.isConnected(QStringLiteral("/proc")));
}

// Ignorovat returns false for a duplicate. After one insertion the list, read in unsorted order,
// comes out fully sorted. Lookups are case-sensitive: "/A" does not match "/a". Neignorovat
// returns false and leaves the changed state alone for an absent path, and returns true and marks
// the list changed when it removes one.
TEST_F(MissingFilesTest, IgnoredMissingStaysSortedWithoutDuplicatesAndMarksTheList)
{
    ignoredList = {QStringLiteral("/z"), QStringLiteral("/a")}; // as read from a file
    films.Prepnout_zmeneno(false);
    EXPECT_TRUE(ignored.Ignorovat(QStringLiteral("/m")));
    EXPECT_FALSE(ignored.Ignorovat(QStringLiteral("/m")));
    EXPECT_EQ(ignoredList, (QStringList{QStringLiteral("/a"), QStringLiteral("/m"), QStringLiteral("/z")}));
    EXPECT_TRUE(films.listModified());
    EXPECT_FALSE(ignored.Ignorovano(QStringLiteral("/A")));
    films.Prepnout_zmeneno(false);
    EXPECT_FALSE(ignored.Neignorovat(QStringLiteral("/q")));
    EXPECT_FALSE(films.listModified());
    EXPECT_TRUE(ignored.Neignorovat(QStringLiteral("/a")));
    EXPECT_TRUE(films.listModified());
}

// Odebrat_chybejici asks for confirmation first; No leaves all three films and sets confirmed to
// false. After Yes, the film with no files (row 1) and the film whose only file is missing (row 3)
// are removed, with rows reported in their old numbering, and the film with a real file moves up
// to row 1.
TEST_F(MissingFilesTest, RemoveMissingRemovesEveryFilmWithoutFilesAfterAYes)
{
    const QString a = file(QStringLiteral("a.avi"), 1);
    addFilm(QStringLiteral("Bez"), QString());
    addFilm(QStringLiteral("Má"), entries({{a, 1}}));
    addFilm(QStringLiteral("Poslední"), entries({{missing(QStringLiteral("b.avi")), 1}}));
    settings.pokud_neexistuje = 2;
    CheckContext context{settings, prompter, chooser, ignored, volumes};

    prompter.addAnswer(Answer::No);
    RemoveMissingResult r = Odebrat_chybejici(films, context);
    EXPECT_FALSE(r.confirmed);
    EXPECT_EQ(films.filmCount(), 3);
    EXPECT_EQ(prompter.questions().constLast().caption,
              QStringLiteral("Odebrat soubory/filmy chybějící na disku"));
    EXPECT_EQ(prompter.questions().constLast().text,
              QStringLiteral("Opravdu si přejete odebrat soubory/filmy, které chybí na disku?"));

    prompter.addAnswer(Answer::Yes);
    r = Odebrat_chybejici(films, context);
    EXPECT_EQ(r.removedRows, (std::vector<int>{1, 3}));
    ASSERT_EQ(films.filmCount(), 1);
    EXPECT_EQ(films.cell(1, Col::Title), QStringLiteral("Má"));
}

// The last argument marks the list as synchronised, so the confirmation text mentions other
// computers. No removes nothing; Yes removes the film.
TEST_F(MissingFilesTest, RemovingFromASynchronisedListSaysTheFilmsGoEverywhere)
{
    addFilm(QStringLiteral("A"), QString());
    prompter.addAnswer(Answer::No);
    // The third argument is false, so no files are to be deleted here.
    RemovalResult r = Odebrat(films, 1, false, prompter, ignored, true);
    EXPECT_TRUE(r.removedRows.empty());
    EXPECT_EQ(films.filmCount(), 1);
    EXPECT_TRUE(prompter.questions().constLast().text.contains(QStringLiteral("i na ostatních počítačích")));

    prompter.addAnswer(Answer::Yes);
    r = Odebrat(films, 1, false, prompter, ignored, true);
    EXPECT_EQ(films.filmCount(), 0);
}

// Removal with file deletion on asks one question. No still removes the film, keeps its file and
// drops its path from the ignored-missing list. When films are marked, the marked rows go instead
// of the given row. Without deletion nothing is asked.
TEST_F(MissingFilesTest, RemovingFilmsDeletesOnlyFilesAfterAYes)
{
    const QString a = file(QStringLiteral("a.avi"), 1);
    const QString b = file(QStringLiteral("b.avi"), 1);
    const QString bdmv = dir.filePath(QStringLiteral("Title/BDMV"));
    file(QStringLiteral("Title/BDMV/index.bdmv"), 1);
    addFilm(QStringLiteral("A"), entries({{a, 1}, {bdmv, 1}}));
    addFilm(QStringLiteral("B"), entries({{b, 1}}));
    addFilm(QStringLiteral("C"), QString());
    ignoredList = {a};

    // No: the film goes, its file stays; its path leaves the ignored-missing list.
    prompter.addAnswer(Answer::No);
    // Film A is the current row here; its removal leaves B and C, and the current row stays at 1.
    RemovalResult r = Odebrat(films, 1, true, prompter, ignored);
    EXPECT_EQ(prompter.questions().constLast().text, QStringLiteral("Opravdu si přejete smazat soubory?"));
    EXPECT_EQ(prompter.questions().constLast().caption, QStringLiteral("Smazání souborů"));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(ignoredList.isEmpty());
    EXPECT_EQ(films.filmCount(), 2);
    EXPECT_EQ(r.currentRow, 1);

    // Marked films with Yes: files deleted, folders kept, current row at the old position or last.
    films.clearFilms();
    addFilm(QStringLiteral("A"), entries({{a, 1}, {bdmv, 1}}));
    addFilm(QStringLiteral("B"), entries({{b, 1}}));
    addFilm(QStringLiteral("C"), QString());
    films.setMarked(2, true);
    films.setMarked(3, true);
    prompter.addAnswer(Answer::Yes);
    // Rows 2 and 3 are marked, so they go rather than row 1. Only b.avi belongs to a removed film
    // with files, so only it is deleted, while A's a.avi and BDMV folder stay.
    r = Odebrat(films, 1, true, prompter, ignored);
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QDir(bdmv).exists());
    EXPECT_TRUE(r.markedRemoved);
    EXPECT_EQ(r.removedRows, (std::vector<int>{2, 3}));
    ASSERT_EQ(films.filmCount(), 1);
    EXPECT_EQ(r.currentRow, 1);
    EXPECT_TRUE(films.listModified());

    // Without deleting nothing is asked; the last film leaves an empty list.
    const qsizetype asked = prompter.questions().size();
    r = Odebrat(films, 1, false, prompter, ignored);
    EXPECT_EQ(prompter.questions().size(), asked);
    EXPECT_EQ(films.filmCount(), 0);
    // Removing the only film leaves no row, reported as 0.
    EXPECT_EQ(r.currentRow, 0);
}

// Without marks the check finds A's entry and returns true. Once only B is marked, just B is
// looked at, and its empty Files cell gives false.
TEST_F(MissingFilesTest, ObsahujiSouboryLooksAtMarkedFilmsWhenSomeAreMarked)
{
    addFilm(QStringLiteral("A"), QStringLiteral("/x.avi (1)|"));
    addFilm(QStringLiteral("B"), QString());
    EXPECT_TRUE(Obsahuji_soubory(films));
    films.setMarked(2, true);
    EXPECT_FALSE(Obsahuji_soubory(films));
}

} // namespace
