/*
 * Runs the command-line tool through cli() over files made in a temporary folder and checks its
 * JSON output and exit codes. SetUp creates files of chosen sizes, since reported sizes and
 * entries come from them, and listFile() writes a one-film list naming the Listed file. Scan
 * reports are compared as sorted compact texts because folder order varies, while member order is
 * checked on the raw output.
 */
#include "CliRunner.h"
#include "core/FilmList.h"
#include "core/ListIo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using test::cli;
using test::CliRun;

namespace {

// The objects of an array as compact JSON texts, sorted: the file system chooses the order of
// sibling folders.
QStringList sortedObjects(const QJsonArray& array)
{
    QStringList out;
    for (const QJsonValue& v : array)
        out << QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    out.sort();
    return out;
}

QString object(const QJsonObject& o)
{
    // Compact text of one object, so objects compare as strings.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

class CliAddingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Alien is a plain file, Vetřelec a DVD whose two IFO files sum to 30 and Predator a
        // Blu-ray tree whose streams sum to 300; notes.txt is never reported.
        file(u"Filmy/Alien/Alien.1979.mkv"_s, 4702);
        file(u"Filmy/Alien/notes.txt"_s, 3);
        file(u"Filmy/Vetřelec/VIDEO_TS/VIDEO_TS.IFO"_s, 10);
        file(u"Filmy/Vetřelec/VIDEO_TS/VTS_01_0.IFO"_s, 20);
        file(u"Filmy/Predator/BDMV/STREAM/00000.m2ts"_s, 100);
        file(u"Filmy/Predator/BDMV/STREAM/00001.m2ts"_s, 200);
        file(u"Filmy/Listed/Terminator.avi"_s, 5);
        // Skip holds a file ignored by name and a subfolder ignored whole.
        file(u"Filmy/Skip/Ignored.avi"_s, 5);
        file(u"Filmy/Skip/sub/Deeper.avi"_s, 5);
    }

    QString at(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    void file(const QString& relative, qint64 size)
    {
        // Parent folders are made first; resize() sets the size without writing any content.
        QDir().mkpath(QFileInfo(at(relative)).path());
        QFile f(at(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }

    QString listFile()
    {
        FilmRecord film;
        film[Col::Title] = u"Terminátor"_s;
        // An entry is the path, the size in parentheses and a closing '|'; 5 is the size of the
        // file made in SetUp.
        film[Col::Files] = at(u"Filmy/Listed/Terminator.avi (5)|"_s);
        const QString path = at(u"seznam.xls"_s);
        EXPECT_TRUE(writeListFile(path, {film}));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(CliAddingTest, ScanReportsNewListedAndIgnoredItems)
{
    const CliRun run = cli({u"scan"_s, at(u"Filmy"_s), u"--list"_s, listFile(), u"--ignore"_s,
                            at(u"Filmy/Skip/Ignored.avi"_s), u"--ignore"_s, at(u"Filmy/Skip/sub"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    EXPECT_EQ(json.keys(), QStringList{u"reports"_s});
    // Titles come from the file name without extension or from the folder holding the disc folder;
    // DVDs report VIDEO_TS.IFO and Blu-rays the BDMV folder. Deeper.avi, under the ignored folder,
    // gets no report at all.
    const QStringList expected = {
        object({{u"kind"_s, u"new"_s},
                {u"item"_s, u"file"_s},
                {u"path"_s, at(u"Filmy/Alien/Alien.1979.mkv"_s)},
                {u"size"_s, 4702},
                {u"title"_s, u"Alien.1979"_s},
                {u"entry"_s, at(u"Filmy/Alien/Alien.1979.mkv (4702)"_s)}}),
        object({{u"kind"_s, u"new"_s},
                {u"item"_s, u"dvd"_s},
                {u"path"_s, at(u"Filmy/Vetřelec/VIDEO_TS/VIDEO_TS.IFO"_s)},
                {u"size"_s, 30},
                {u"title"_s, u"Vetřelec"_s},
                {u"entry"_s, at(u"Filmy/Vetřelec/VIDEO_TS/VIDEO_TS.IFO (30)"_s)}}),
        object({{u"kind"_s, u"new"_s},
                {u"item"_s, u"bluray"_s},
                {u"path"_s, at(u"Filmy/Predator/BDMV"_s)},
                {u"size"_s, 300},
                {u"title"_s, u"Predator"_s},
                {u"entry"_s, at(u"Filmy/Predator/BDMV (300)"_s)}}),
        object({{u"kind"_s, u"listed"_s},
                {u"location"_s, at(u"Filmy/Listed/"_s)},
                {u"name"_s, u"Terminator.avi"_s},
                {u"film"_s, u"Terminátor"_s}}),
        object({{u"kind"_s, u"ignored"_s},
                {u"location"_s, at(u"Filmy/Skip/"_s)},
                {u"name"_s, u"Ignored.avi"_s}}),
    };
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(sortedObjects(json[u"reports"_s].toArray()), sortedExpected);
    // Members in the documented order.
    EXPECT_LT(run.out.indexOf("\"kind\""), run.out.indexOf("\"item\""));
    EXPECT_LT(run.out.indexOf("\"title\""), run.out.indexOf("\"entry\""));
}

TEST_F(CliAddingTest, ScanMaskExtensionsAndFolderNames)
{
    // ALIEN matches despite its case, and --by-folder-name takes the title from the folder, not
    // from Alien.1979.
    CliRun run = cli({u"scan"_s, at(u"Filmy"_s), u"--mask"_s, u"ALIEN"_s, u"--by-folder-name"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonArray reports = run.json()[u"reports"_s].toArray();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0][u"title"_s].toString(), u"Alien"_s);

    // With no list and no ignores all three AVI files are new, while the mkv and disc items are
    // left out.
    run = cli({u"scan"_s, at(u"Filmy/"_s), u"--ext"_s, u"AVI"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    reports = run.json()[u"reports"_s].toArray();
    QStringList names;
    for (const QJsonValue& r : reports)
        names << r[u"title"_s].toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Deeper"_s, u"Ignored"_s, u"Terminator"_s}));
}

TEST_F(CliAddingTest, ScanWatchedFindsEachItemOnce)
{
    // Predator is passed as its folder and as its BDMV folder yet found once; the listed file and
    // the ignored Skip folder add nothing, leaving two finds.
    const CliRun run = cli({u"scan-watched"_s, at(u"Filmy/Predator"_s), at(u"Filmy/Predator/BDMV"_s),
                            at(u"Filmy/Listed"_s), at(u"Filmy/Skip"_s), at(u"Filmy/Vetřelec"_s), u"--list"_s,
                            listFile(), u"--ignore"_s, at(u"Filmy/Skip"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray finds = run.json()[u"finds"_s].toArray();
    ASSERT_EQ(finds.size(), 2) << run.out.toStdString();
    EXPECT_EQ(object(finds[0].toObject()), object({{u"name"_s, u"Predator"_s},
                                                   {u"extension"_s, u""_s},
                                                   {u"location"_s, at(u"Filmy/Predator/BDMV"_s)}}));
    EXPECT_EQ(object(finds[1].toObject()), object({{u"name"_s, u"Vetřelec"_s},
                                                   {u"extension"_s, u""_s},
                                                   {u"location"_s, at(u"Filmy/Vetřelec/VIDEO_TS"_s)}}));
    EXPECT_LT(run.out.indexOf("\"name\""), run.out.indexOf("\"extension\""));
}

TEST(CliTitle, CleanMatchCommon)
{
    // Dots become spaces and 1080p, BluRay and x264 are dropped; the year and -GROUP stay.
    CliRun run = cli({u"title"_s, u"clean"_s, u"The.Matrix.1999.1080p.BluRay.x264-GROUP"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json(), QJsonObject({{u"title"_s, u"The Matrix 1999 -GROUP"_s}}));

    run = cli({u"title"_s, u"match"_s, u"Vetřelec"_s, u"Alien"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_DOUBLE_EQ(run.json()[u"shoda"_s].toDouble(), 0.25);

    // The shared "Film CD" is shown; "A" and "Alien" give an empty part that is not shown.
    run = cli({u"title"_s, u"common"_s, u"Film CD1"_s, u"Film CD2"_s});
    EXPECT_EQ(run.json(), QJsonObject({{u"part"_s, u"Film CD"_s}, {u"shown"_s, true}}));
    run = cli({u"title"_s, u"common"_s, u"A"_s, u"Alien"_s});
    EXPECT_EQ(run.json(), QJsonObject({{u"part"_s, u""_s}, {u"shown"_s, false}}));
}

TEST(CliEntries, AddAndOrder)
{
    // B (5) lands between A (9) and C (1); with --smallest-first the sizes run 1, 5, 9.
    CliRun run = cli({u"entries"_s, u"add"_s, u"A.mkv (9)|C.mkv (1)|"_s, u"B.mkv (5)"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json(),
              QJsonObject({{u"files"_s, u"A.mkv (9)|B.mkv (5)|C.mkv (1)|"_s}, {u"length"_s, u""_s}}));

    run = cli({u"entries"_s, u"add"_s, u"--smallest-first"_s, u"C.mkv (1)|A.mkv (9)|"_s, u"B.mkv (5)"_s});
    EXPECT_EQ(run.json()[u"files"_s], u"C.mkv (1)|B.mkv (5)|A.mkv (9)|"_s);

    // --series drops the duplicate b.avi, orders A, a, b and sets the count in the length to the
    // three entries left.
    run = cli({u"entries"_s, u"order"_s, u"b.avi (1)|A.avi (2)|a.avi (3)|b.avi (1)|"_s, u"5x45 (60)"_s,
               u"--series"_s});
    EXPECT_EQ(run.json(), QJsonObject({{u"files"_s, u"A.avi (2)|a.avi (3)|b.avi (1)|"_s},
                                       {u"length"_s, u"3x45 (60)"_s}}));

    // Without --series the sizes run 5 then 1, the unknown size ? sits between them and the length
    // text is kept.
    run = cli({u"entries"_s, u"order"_s, u"a (1)|x (?)|b (5)|"_s, u"120"_s});
    EXPECT_EQ(run.json(), QJsonObject({{u"files"_s, u"b (5)|x (?)|a (1)|"_s}, {u"length"_s, u"120"_s}}));
}

TEST(CliAddingErrors, UsageAndUnreadableList)
{
    // Usage errors: missing or extra arguments, --series given to scan, --mask without its value,
    // match with one title, and the unknown split and sort commands.
    const QList<QStringList> usage = {
        {u"scan"_s},
        {u"scan"_s, u"a"_s, u"b"_s},
        {u"scan"_s, u"a"_s, u"--series"_s},
        {u"scan"_s, u"a"_s, u"--mask"_s},
        {u"scan-watched"_s},
        {u"title"_s, u"match"_s, u"a"_s},
        {u"title"_s, u"split"_s, u"a"_s},
        {u"entries"_s, u"add"_s, u"x (1)|"_s},
        {u"entries"_s, u"sort"_s, u"x (1)|"_s, u"1"_s},
    };
    for (const QStringList& arguments : usage) {
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    QTemporaryDir dir;
    // A missing list file fails with exit code 1, not the usage code 2.
    const CliRun run = cli({u"scan"_s, dir.path(), u"--list"_s, dir.filePath(u"chybí.xls"_s)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
