/*
 * Runs the command-line tool through cli() and checks its JSON output and exit codes. The media
 * command is run on a Matroska file, on a Blu-ray folder, on a missing file and with no arguments.
 * For rename-plan, the CliRename fixture builds a small folder tree and a three-film list file in
 * SetUp. Each test then runs rename-plan against that list and compares tree() snapshots to see
 * what moved on disk. The exit codes asserted are 0 for success, 1 for an input that cannot be
 * read and 2 for refused arguments.
 */
#include "MediaFixtures.h"
#include "cli/CliRunner.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::test;
using namespace Qt::StringLiterals;

namespace {

TEST(CliMedia, PrintsValuesLabelsAndPlaceholdersPerFile)
{
    const MediaFixtures& f = mediaFixtures();
    // The files are reported in argument order, so files[0] is the mkv and files[1] the Blu-ray
    // folder.
    const CliRun run = cli({u"media"_s, f.mkv, f.bdmv});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray files = run.json()[u"files"_s].toArray();
    ASSERT_EQ(files.size(), 2);
    const QJsonObject mkv = files[0].toObject();
    EXPECT_EQ(mkv[u"path"_s].toString(), f.mkv);
    EXPECT_EQ(mkv[u"width"_s].toInt(), 1920);
    EXPECT_EQ(mkv[u"height"_s].toInt(), 1080);
    const QJsonObject labels = mkv[u"labels"_s].toObject();
    EXPECT_EQ(labels[u"hd"_s].toString(), u"1080p"_s);
    EXPECT_EQ(labels[u"audioFormat"_s].toString(), u"DD"_s);
    // Index 1 is the second audio stream, which the fixture makes as AAC 2.0 English.
    EXPECT_EQ(labels[u"audio"_s].toArray()[1].toObject()[u"channels"_s].toString(), u"2.0"_s);
    const QJsonObject placeholders = mkv[u"placeholders"_s].toObject();
    EXPECT_EQ(placeholders[u"%jazyky_kanaly_formaty"_s].toString(), u"CZ5.1DD EN2.0AAC"_s);
    EXPECT_EQ(placeholders[u"%jazyky"_s].toString(), u"CZ EN"_s);
    EXPECT_EQ(placeholders[u"%CZ_SK"_s].toString(), u"CZ"_s);
    // Each file carries exactly nine placeholders, so adding or removing one in the tool changes
    // this count.
    EXPECT_EQ(placeholders.size(), 9);
    // A Blu-ray folder is read through its first stream.
    EXPECT_EQ(files[1].toObject()[u"path"_s].toString(), f.bdmv);
    // The path stays the folder as given, while 5.1 is the channel label of 00000.m2ts and not the
    // 2.0 of 00001.m2ts.
    EXPECT_EQ(files[1].toObject()[u"placeholders"_s].toObject()[u"%audio_kanaly"_s].toString(), u"5.1"_s);

    // A path that does not exist gives exit code 1, with the file name in the error text.
    const CliRun missing = cli({u"media"_s, f.folder + u"/none.mkv"_s});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("none.mkv"));
    // Giving no file at all is a usage error, with exit code 2.
    EXPECT_EQ(cli({u"media"_s}).exitCode, 2);
}

// Each test gets its own QTemporaryDir, so renames made by one test never reach another.
struct CliRename : ::testing::Test
{
    void SetUp() override
    {
        root = dir.path() + u"/Filmy"_s;
        // Builds one list row with a fixed original title and year, so only the title and the
        // Files cell differ between films.
        auto film = [](const QString& title, const QString& files) {
            FilmRecord r;
            r[Col::Title] = title;
            r[Col::OriginalTitle] = u"Original"_s;
            r[Col::Year] = u"1999"_s;
            // A Files cell is a run of "path (n)|" entries, as in the rows built below.
            r[Col::Files] = files;
            return r;
        };
        // One byte per file is enough content. pelisky.srt shares its base name with pelisky.avi,
        // and the plan reports it as a second, subtitle move.
        for (const char16_t* f :
             {u"/pelisky.avi", u"/pelisky.srt", u"/cd/Film CD1.avi", u"/cd/Film CD2.avi", u"/x.mkv"})
            writeFile(root + QString::fromUtf16(f), "v");
        // Row 1 has one file, row 2 has two CD parts in /cd, and row 3 has one mkv directly in
        // root, the same folder as row 1.
        films = {film(u"Pelíšky"_s, root + u"/pelisky.avi (1)|"_s),
                 film(u"Díly"_s, root + u"/cd/Film CD1.avi (1)|"_s + root + u"/cd/Film CD2.avi (1)|"_s),
                 film(u"Jiný"_s, root + u"/x.mkv (1)|"_s)};
        list = dir.path() + u"/seznam.xls"_s;
        // An ASSERT in SetUp ends the test before its body runs if the list cannot be written.
        ASSERT_TRUE(writeListFile(list, films));
    }

    // Returns the sorted file paths relative to root with their leading slash, for example
    // "/cd/Film CD1.avi". Sorting keeps the comparison independent of the directory iteration
    // order.
    QStringList tree() const
    {
        QStringList files;
        for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files.append(it.next().mid(root.size()));
        files.sort();
        return files;
    }

    // The whole tree and the list files are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString root, list;
    std::vector<FilmRecord> films;
};

TEST_F(CliRename, PlanTouchesNothing)
{
    const QStringList before = tree();
    // Rows are 1-based, so rows 1 and 2 are Pelíšky and Díly. With template %rok, Pelíšky becomes
    // "Pelíšky 1999". With --part Film, "Film CD1.avi" becomes "Díly 1999 CD1.avi".
    const CliRun run = cli(
        {u"rename-plan"_s, list, u"--rows"_s, u"1,2"_s, u"--template"_s, u"%rok"_s, u"--part"_s, u"Film"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Planning alone must leave the disk exactly as it was.
    EXPECT_EQ(tree(), before);
    const QJsonArray out = run.json()[u"films"_s].toArray();
    ASSERT_EQ(out.size(), 2);
    const QJsonObject first = out[0].toObject();
    EXPECT_EQ(first[u"row"_s].toInt(), 1);
    const QJsonArray moves = first[u"moves"_s].toArray();
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0].toObject()[u"kind"_s].toString(), u"file"_s);
    EXPECT_EQ(moves[0].toObject()[u"to"_s].toString(), root + u"/Pelíšky 1999.avi"_s);
    EXPECT_EQ(moves[1].toObject()[u"kind"_s].toString(), u"subtitle"_s);
    // The planned Files cell keeps the "(1)|" counts and swaps in the new paths.
    EXPECT_EQ(first[u"files"_s].toString(), root + u"/Pelíšky 1999.avi (1)|"_s);
    EXPECT_EQ(out[1].toObject()[u"files"_s].toString(),
              root + u"/cd/Díly 1999 CD1.avi (1)|"_s + root + u"/cd/Díly 1999 CD2.avi (1)|"_s);

    // With --part skip the multi-part film gets no moves at all, and the run still succeeds.
    const CliRun skipped = cli({u"rename-plan"_s, list, u"--rows"_s, u"2"_s, u"--part"_s, u"skip"_s});
    ASSERT_EQ(skipped.exitCode, 0) << skipped.err.toStdString();
    EXPECT_TRUE(skipped.json()[u"films"_s].toArray()[0].toObject()[u"moves"_s].toArray().isEmpty());
}

TEST_F(CliRename, BadOptionsAreRefused)
{
    // Each set must be refused with exit 2: a slash in the template, ":" for --colon, row 4 past
    // the three rows, "(" for --keep, --apply alone, and a three-letter --keep-separator.
    for (const QStringList& args :
         {QStringList{u"--template"_s, u"a/b"_s}, QStringList{u"--colon"_s, u":"_s},
          QStringList{u"--rows"_s, u"4"_s}, QStringList{u"--keep"_s, u"("_s}, QStringList{u"--apply"_s},
          QStringList{u"--keep-separator"_s, u"abc"_s}}) {
        const CliRun run = cli(QStringList{u"rename-plan"_s, list} + args);
        // The joined arguments are printed on failure to identify which case was accepted.
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
    }
    const CliRun forbidden = cli({u"rename-plan"_s, list, u"--slash"_s, u"|"_s});
    // For "|" as --slash this checks the error text rather than the exit code.
    EXPECT_TRUE(QString::fromUtf8(forbidden.err).contains(u"Název souboru nemůže obsahovat tyto znaky"_s));
}

TEST_F(CliRename, ApplyRenamesAndWritesTheList)
{
    const QString out = dir.path() + u"/nový.xls"_s;
    // --by-original builds the name from OriginalTitle, so row 3's x.mkv becomes Original.mkv.
    const CliRun run = cli({u"rename-plan"_s, list, u"--by-original"_s, u"--rename-folder"_s, u"--rows"_s,
                            u"3"_s, u"--apply"_s, u"--out"_s, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The folder holds other films' files: only the file is renamed.
    EXPECT_EQ(tree(), (QStringList{u"/Original.mkv"_s, u"/cd/Film CD1.avi"_s, u"/cd/Film CD2.avi"_s,
                                   u"/pelisky.avi"_s, u"/pelisky.srt"_s}));
    const QJsonObject film = run.json()[u"films"_s].toArray()[0].toObject();
    // The folder rename that was not done is reported under skipped, with reason "folder-shared".
    EXPECT_EQ(film[u"skipped"_s].toArray()[0].toObject()[u"reason"_s].toString(), u"folder-shared"_s);
    const std::optional<LoadedList> written = readListFile(out);
    ASSERT_TRUE(written);
    ASSERT_EQ(written->films.size(), 3u);
    // In the list written to --out, row 3 carries its new path with its count kept.
    EXPECT_EQ(written->films[2][Col::Files], root + u"/Original.mkv (1)|"_s);
    // A renamed row gets a 14-character Changed value, while the untouched row 1 below keeps it
    // empty.
    EXPECT_EQ(written->films[2][Col::Changed].size(), 14);
    // Row 1 was not in --rows, so its Files cell is written back unchanged.
    EXPECT_EQ(written->films[0][Col::Files], films[0][Col::Files]);
    EXPECT_EQ(written->films[0][Col::Changed], QString());
}

} // namespace
