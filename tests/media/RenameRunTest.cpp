/*
 * Runs the rename worker end to end in a temporary directory. It checks the disk tree, the
 * rewritten list cells, the per-film results and what the view was told. The RenameRun fixture
 * writes each film's files, with each file's content set to its relative name, and builds the
 * film's files cell. run builds the worker over the rows picked by rowsToRename, with an inline UI
 * dispatcher, the scripted part chooser and a recording view. FailingFs wraps the real disk to
 * make chosen moves fail. A separate test checks that DiskFs moves refuse to replace and how they
 * handle case-only renames.
 */
#include "MediaFixtures.h"
#include "MemoryFs.h"
#include "core/FilmList.h"
#include "media/MediaValues.h"
#include "media/RenameFs.h"
#include "media/Tprejmenovavani.h"
#include "support/InlineUiDispatcher.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vidorka;
using namespace vidorka::test;
using namespace Qt::StringLiterals;

namespace {

// Records what the windows would show.
class RecordingView final : public RenameView
{
public:
    // rows and statuses grow once for each started film. lastFilmAt is the index into rows of the
    // film flagged as last, or -1 if none was.
    QStringList statuses;
    QList<int> rows, percents;
    int lastFilmAt = -1;
    int finishedCalls = 0;
    bool anyChanged = false;
    // Runs inside filmStarted, letting a test act while a film is in progress.
    std::function<void()> onFilm;

    void filmStarted(int row, const QString& status, bool lastFilm) override
    {
        rows.append(row);
        statuses.append(status);
        if (lastFilm)
            lastFilmAt = int(rows.size()) - 1;
        if (onFilm)
            onFilm();
    }
    void progress(int percent) override { percents.append(percent); }
    void finished(bool changed, const QList<FilmResult>&) override
    {
        ++finishedCalls;
        anyChanged = changed;
    }
};

// The disk, with moves of chosen sources failing.
class FailingFs final : public RenameFs
{
public:
    DiskFs disk;
    QString failFrom;

    bool isFile(const QString& p) const override { return disk.isFile(p); }
    bool isDir(const QString& p) const override { return disk.isDir(p); }
    bool exists(const QString& p) const override { return disk.exists(p); }
    bool isCaseVariant(const QString& a, const QString& b) const override { return disk.isCaseVariant(a, b); }
    bool move(const QString& from, const QString& to, QString* error) override
    {
        // A move whose source ends with failFrom fails with a fixed error, and an empty failFrom
        // lets every move through. The suffix also matches a path that has already been moved into
        // a renamed folder.
        if (!failFrom.isEmpty() && from.endsWith(failFrom)) {
            *error = u"Permission denied"_s;
            return false;
        }
        return disk.move(from, to, error);
    }
};

QStringList treeOf(const QString& root)
{
    QStringList files;
    // Hidden files are listed too. Each path is cut to the part after the root and keeps its
    // leading slash; sorting makes the result comparable with a literal list.
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.append(it.next().mid(root.size()));
    files.sort();
    return files;
}

struct RenameRun : ::testing::Test
{
    QString at(const QString& relative) const { return dir.path() + u'/' + relative; }
    QString entry(const QString& relative) const
    {
        // The size in parentheses is the length of the relative name. For the ASCII names used
        // here it equals the byte count of the written content.
        return at(relative) + u" ("_s + QString::number(relative.size()) + u')';
    }

    // Writes the files (content: their own name) and adds a film with them as entries.
    int addFilm(const QString& title, const QStringList& files, const QStringList& extra = {},
                bool marked = false)
    {
        QString cell;
        for (const QString& f : files) {
            // A file already present is not rewritten, so a fixture copied in beforehand keeps its
            // content.
            if (!QFileInfo::exists(at(f)))
                writeFile(at(f), f.toUtf8());
            cell += entry(f) + u'|';
        }
        for (const QString& f : extra)
            writeFile(at(f), f.toUtf8());
        FilmRecord r;
        r[Col::Title] = title;
        r[Col::Files] = cell;
        r.marked = marked;
        return list.appendFilm(r);
    }

    // Builds the worker over rowsToRename(list) with an ignore rule that ignores nothing, and
    // calls run directly on the calling thread.
    void run(RenameOptions options, RenameFs& fs, MediaReader* media = nullptr)
    {
        worker = std::make_unique<Tprejmenovavani>(
            list, std::move(options), rowsToRename(list), [](const QString&) { return false; },
            Tprejmenovavani::Services{ui, fs, media, &parts, &view});
        worker->run();
    }

    QTemporaryDir dir;
    TestClock clock{QDateTime(QDate(2026, 12, 13), QTime(2, 30, 0))};
    FilmList list{clock};
    InlineUiDispatcher ui;
    DiskFs disk;
    RecordingView view;
    ScriptedParts parts;
    std::unique_ptr<Tprejmenovavani> worker;
    // The Changed cell expected for stamped rows, derived from the fixed clock.
    const QString stamp = u"20261213023000"_s;
};

TEST_F(RenameRun, RenamesTheMarkedFilmsWithoutLosingAFile)
{
    QDir().mkpath(at(u"hd"_s));
    ASSERT_TRUE(QFile::copy(mediaFixtures().mkv, at(u"hd/source.mkv"_s)));
    // Two marked films share a title. After the first is renamed, the second film's target exists,
    // so it is skipped and not stamped.
    addFilm(u"Pelíšky"_s, {u"pelisky.avi"_s}, {u"pelisky.srt"_s}, true);
    addFilm(u"Pelíšky"_s, {u"other.avi"_s}, {}, true);
    addFilm(u"Vesničko má"_s, {u"X/VIDEO_TS/VIDEO_TS.IFO"_s}, {u"X/VIDEO_TS/VTS_01_1.VOB"_s}, true);
    // This film is unmarked, so it is neither renamed nor stamped, and it is never reported to the
    // view.
    addFilm(u"Nezměněno"_s, {u"e.avi"_s});
    const int hd = addFilm(u"Film"_s, {u"hd/source.mkv"_s}, {}, true);
    const QString hdBefore = list.cell(hd, Col::Files);
    // Taken to prove that the run neither loses nor adds a file.
    const int filesBefore = int(treeOf(dir.path()).size());

    RenameOptions options;
    // With the template %HD alone, the name depends on the real reader reporting 1080p for the
    // copied fixture.
    options.templateText = u"%HD"_s;
    LibMediaReader media;
    run(options, disk, &media);

    EXPECT_EQ(treeOf(dir.path()),
              (QStringList{u"/Pelíšky.avi"_s, u"/Pelíšky.srt"_s, u"/Vesničko má/VIDEO_TS/VIDEO_TS.IFO"_s,
                           u"/Vesničko má/VIDEO_TS/VTS_01_1.VOB"_s, u"/e.avi"_s, u"/hd/Film 1080p.mkv"_s,
                           u"/other.avi"_s}));
    EXPECT_EQ(int(treeOf(dir.path()).size()), filesBefore);
    EXPECT_EQ(readFile(at(u"Pelíšky.avi"_s)), "pelisky.avi");

    // The entry keeps its recorded size of 11 while its path changes.
    EXPECT_EQ(list.cell(1, Col::Files), at(u"Pelíšky.avi"_s) + u" (11)|"_s);
    EXPECT_EQ(list.cell(1, Col::Changed), stamp);
    EXPECT_EQ(list.cell(2, Col::Files), entry(u"other.avi"_s) + u'|');
    EXPECT_EQ(list.cell(2, Col::Changed), QString()); // nothing renamed, not stamped
    EXPECT_EQ(list.cell(3, Col::Files), at(u"Vesničko má/VIDEO_TS/VIDEO_TS.IFO"_s) + u" (23)|"_s);
    EXPECT_EQ(list.cell(4, Col::Changed), QString());
    EXPECT_NE(list.cell(hd, Col::Files), hdBefore);
    EXPECT_EQ(list.cell(hd, Col::Files), at(u"hd/Film 1080p.mkv"_s) + u" (13)|"_s);
    EXPECT_EQ(QFileInfo(at(u"hd/Film 1080p.mkv"_s)).size(), QFileInfo(mediaFixtures().mkv).size());
    for (int row = 1; row <= list.filmCount(); ++row)
        EXPECT_FALSE(list.film(row).marked) << row;

    EXPECT_TRUE(anyFilmHasFiles(list));
    EXPECT_EQ(skippedReport(worker->results()), u"Tyto soubory a složky nebyly přejmenovány:\n"_s +
                                                    at(u"other.avi"_s) +
                                                    u" – Soubor nebo složka s novým názvem už existuje."_s);
    ASSERT_EQ(worker->results().size(), 4);
    EXPECT_EQ(describe(worker->results()[1].skipped), QStringList{u"target-exists "_s + at(u"other.avi"_s)});
    // Only the marked rows 1, 2, 3 and 5 run, and the progress grows by 25 for each of the four
    // films.
    EXPECT_EQ(view.rows, (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(view.statuses.constFirst(), u"Probíhá přejmenovávání souborů u filmu (1/4)"_s);
    // The fourth started film is the one flagged as last.
    EXPECT_EQ(view.lastFilmAt, 3);
    EXPECT_EQ(view.percents, (QList<int>{25, 50, 75, 100}));
    EXPECT_EQ(view.finishedCalls, 1);
    EXPECT_TRUE(view.anyChanged);
}

TEST_F(RenameRun, SharedFolderStaysAndAFailedMoveKeepsItsEntry)
{
    // S holds two films' files, so that folder stays and each file is renamed inside it. C holds
    // only Gama's files and is renamed to Gama.
    addFilm(u"Alfa"_s, {u"S/a.avi"_s}, {u"S/a.srt"_s});
    addFilm(u"Beta"_s, {u"S/b.avi"_s});
    addFilm(u"Gama"_s, {u"C/c.avi"_s}, {u"C/c.srt"_s});
    RenameOptions options;
    options.renameFolder = true;
    FailingFs fs;
    // This suffix matches the path after the folder move, so the folder move succeeds and the file
    // move fails.
    fs.failFrom = u"/Gama/c.avi"_s;
    run(options, fs);

    EXPECT_EQ(treeOf(dir.path()), (QStringList{u"/Gama/c.avi"_s, u"/Gama/c.srt"_s, u"/S/Alfa.avi"_s,
                                               u"/S/Alfa.srt"_s, u"/S/Beta.avi"_s}));
    EXPECT_EQ(list.cell(1, Col::Files), at(u"S/Alfa.avi"_s) + u" (7)|"_s);
    EXPECT_EQ(list.cell(2, Col::Files), at(u"S/Beta.avi"_s) + u" (7)|"_s);
    // The folder moved, the file did not: the entry names where the file is.
    EXPECT_EQ(list.cell(3, Col::Files), at(u"Gama/c.avi"_s) + u" (7)|"_s);
    EXPECT_EQ(list.cell(3, Col::Changed), stamp);
    const FilmResult& gama = worker->results()[2];
    // The failed file move also skips its subtitle, and the error text is kept as the detail.
    EXPECT_EQ(describe(gama.skipped), (QStringList{u"move-failed "_s + at(u"Gama/c.avi"_s),
                                                   u"move-failed "_s + at(u"Gama/c.srt"_s)}));
    EXPECT_EQ(gama.skipped[0].detail, u"Permission denied"_s);
    // Alfa meets S shared with Beta and reports it once.
    EXPECT_EQ(describe(worker->results()[0].skipped), QStringList{u"folder-shared "_s + at(u"S"_s)});
    // Three films give three statuses.
    EXPECT_EQ(view.statuses.size(), 3);
}

TEST_F(RenameRun, NothingToRename)
{
    FilmRecord empty;
    empty[Col::Title] = u"Bez souborů"_s;
    list.appendFilm(empty);
    EXPECT_FALSE(anyFilmHasFiles(list));
    // Even with no files, the run ends with one finished call, no change and an empty report.
    run(RenameOptions(), disk);
    EXPECT_EQ(view.finishedCalls, 1);
    EXPECT_FALSE(view.anyChanged);
    EXPECT_EQ(skippedReport(worker->results()), QString());
}

TEST_F(RenameRun, AbortStopsAfterTheCurrentFilm)
{
    addFilm(u"Alfa"_s, {u"a.avi"_s});
    addFilm(u"Beta"_s, {u"b.avi"_s});
    // Aborting from the first film's start lets that film finish, starts no other and reports no
    // progress at all.
    view.onFilm = [this] {
        worker->requestAbort();
    };
    run(RenameOptions(), disk);
    EXPECT_EQ(treeOf(dir.path()), (QStringList{u"/Alfa.avi"_s, u"/b.avi"_s}));
    EXPECT_EQ(view.rows, QList<int>{1});
    EXPECT_TRUE(view.percents.isEmpty());
    EXPECT_EQ(view.finishedCalls, 1);
    EXPECT_FALSE(worker->isRunning());
}

TEST_F(RenameRun, AbortInThePartChoiceRecordsWhatMoved)
{
    // x.mkv is renamed before the question about p1 and p2 aborts the run, and Beta never starts.
    addFilm(u"Alfa"_s, {u"x.mkv"_s, u"p1.avi"_s, u"p2.avi"_s});
    addFilm(u"Beta"_s, {u"b.avi"_s});
    parts.answers = {{PartChoice::Abort, {}}};
    run(RenameOptions(), disk);
    EXPECT_EQ(treeOf(dir.path()), (QStringList{u"/Alfa.mkv"_s, u"/b.avi"_s, u"/p1.avi"_s, u"/p2.avi"_s}));
    // The moved file gets its new path, while the unmoved parts keep their original entries.
    EXPECT_EQ(list.cell(1, Col::Files),
              at(u"Alfa.mkv"_s) + u" (5)|"_s + entry(u"p1.avi"_s) + u'|' + entry(u"p2.avi"_s) + u'|');
    EXPECT_EQ(worker->results().size(), 1);
}

TEST(DiskMoves, NeverReplaceAndStepAsideOnlyForTheSameFile)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    writeFile(d + u"a.avi"_s, "a");
    writeFile(d + u"b.avi"_s, "b");
    writeFile(d + u"F/x"_s, "x");
    writeFile(d + u"G/y"_s, "y");
    DiskFs fs;
    QString error;
    // Moves never replace an existing file or folder, and they report an error instead.
    EXPECT_FALSE(fs.move(d + u"a.avi"_s, d + u"b.avi"_s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fs.move(d + u"F"_s, d + u"G"_s, &error));
    EXPECT_EQ(treeOf(dir.path()), (QStringList{u"/F/x"_s, u"/G/y"_s, u"/a.avi"_s, u"/b.avi"_s}));
    EXPECT_EQ(readFile(d + u"b.avi"_s), "b");

    // A case-only rename on a case-sensitive volume is a plain move.
    EXPECT_TRUE(fs.move(d + u"a.avi"_s, d + u"A.avi"_s, &error));
    EXPECT_EQ(readFile(d + u"A.avi"_s), "a");

    // Two names of one file that differ in case look like a case-insensitive volume: the step
    // through a temporary name cannot finish here, and everything is put back.
    ASSERT_EQ(
        ::link(QFile::encodeName(d + u"b.avi"_s).constData(), QFile::encodeName(d + u"B.avi"_s).constData()),
        0);
    EXPECT_TRUE(fs.isCaseVariant(d + u"b.avi"_s, d + u"B.avi"_s));
    EXPECT_FALSE(fs.isCaseVariant(d + u"b.avi"_s, d + u"A.avi"_s));
    // The move fails, and the tree, both link names included, is as it was.
    EXPECT_FALSE(fs.move(d + u"b.avi"_s, d + u"B.avi"_s, &error));
    EXPECT_EQ(treeOf(dir.path()), (QStringList{u"/A.avi"_s, u"/B.avi"_s, u"/F/x"_s, u"/G/y"_s, u"/b.avi"_s}));
}

} // namespace
