/*
 * Tests the media layer against the real files from mediaFixtures(). LibMediaReader::read returns
 * MediaValues limited by a MediaNeeds mask. fillFilePlaceholders and fillFilmPlaceholders turn
 * those values into text. filmMediaValues and mediaReports walk a Files cell and drop entries that
 * do not exist, and mediaFilePath maps a Blu-ray folder to its first stream. The expected numbers
 * follow the streams that MediaFixtures.cpp makes.
 */
#include "MediaFixtures.h"
#include "media/MediaInfoFile.h"
#include "media/MediaLabels.h"
#include "media/MediaListing.h"
#include "media/MediaPlaceholders.h"
#include "media/MediaValues.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

const test::MediaFixtures& files()
{
    return test::mediaFixtures();
}

// Asks for every value. MediaNeedsTest reads the fields as width, height and audio.
const MediaNeeds All{true, true, true};

TEST(MediaFiles, LibraryAnswers)
{
    // If the library cannot be loaded, the reading tests below would only see zeros.
    EXPECT_TRUE(mediaLibraryAvailable());
}

// What the library reads from each kind of file, as labels.
TEST(MediaFiles, ValuesOfRealFiles)
{
    struct Case
    {
        QString path;
        int width, height;
        QStringList audio; // language + channels + format of each stream
    };
    const Case cases[] = {
        {files().mkv, 1920, 1080, {u"CZ5.1DD"_s, u"EN2.0AAC"_s}},
        {files().mp4, 1280, 720, {u"SK2.0DD"_s}},
        {files().lossless, 720, 576, {u"SK5.1TrueHD"_s, u"DE5.1DTS"_s}},
        {files().vob, 720, 576, {u"2.0DD"_s}},
        {files().m2tsFirst, 1920, 1080, {u"5.1DD"_s}},
    };
    LibMediaReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const MediaValues v = reader.read(c.path, All);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_EQ(v.audioCount, c.audio.size());
        QStringList audio;
        for (const AudioStreamValues& s : v.audio)
            audio.append(s.language + channelLabel(s.channels) + s.format);
        EXPECT_EQ(audio, c.audio);
    }
}

TEST(MediaFiles, PlaceholdersOfOneFile)
{
    LibMediaReader reader;
    const QString t = u"%HD %audio_format %audio_kanaly %jazyky_kanaly_formaty %jazyky %CZ_SK"_s;
    // fileNeeds(t) limits the read to what the template names.
    EXPECT_EQ(fillFilePlaceholders(t, reader.read(files().mkv, fileNeeds(t))),
              u"1080p DD 5.1 CZ5.1DD EN2.0AAC CZ EN CZ"_s);
    // A 720x576 picture has no HD label, so the output starts with a space. %CZ_SK gives SK here,
    // since there is no Czech stream.
    EXPECT_EQ(fillFilePlaceholders(t, reader.read(files().lossless, fileNeeds(t))),
              u" TrueHD 5.1 SK5.1TrueHD DE5.1DTS SK DE SK"_s);
}

TEST(MediaFiles, PlaceholdersOfAFilm)
{
    LibMediaReader reader;
    const QString t = u"%HD %sirka %audio_format %audio_kanaly %jazyky %CZ_SK"_s;
    const QString cell =
        files().lossless + u" (3)|"_s + files().folder + u"/gone.mkv (2)|"_s + files().mkv + u" (1)|"_s;
    const QList<MediaValues> values = filmMediaValues(cell, t, reader);
    ASSERT_EQ(values.size(), 2);
    // The film takes 1080p and 1920 from the mkv and TrueHD over DD. Its languages come out sorted
    // as CZ DE EN SK, not in cell order.
    EXPECT_EQ(fillFilmPlaceholders(t, values), u"1080p 1920 TrueHD 5.1 CZ DE EN SK CZ SK"_s);
}

TEST(MediaFiles, ReadsOnlyWhatIsNeeded)
{
    LibMediaReader reader;
    // With empty needs nothing is read, not even the audio count.
    const MediaValues none = reader.read(files().mkv, {});
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.audioCount, 0);
    const MediaValues width = reader.read(files().mkv, fileNeeds(u"%sirka"_s));
    EXPECT_EQ(width.width, 1920);
    EXPECT_EQ(width.height, 0);
    // audioCount is filled even when only %sirka is asked for, while the stream list stays empty.
    EXPECT_EQ(width.audioCount, 2);
    EXPECT_TRUE(width.audio.isEmpty());
}

TEST(MediaFiles, WhatCannotBeReadGivesNothing)
{
    LibMediaReader reader;
    for (const QString& path :
         {files().folder + u"/missing.mkv"_s, files().folder + u"/hd"_s, files().ifo, QString()}) {
        const MediaValues v = reader.read(path, All);
        EXPECT_EQ(v.width, 0) << path.toStdString();
        EXPECT_EQ(v.audioCount, 0) << path.toStdString();
    }
    MediaInfoFile info;
    // open fails for a missing file, and inform() then returns an empty string.
    EXPECT_FALSE(info.open(files().folder + u"/missing.mkv"_s));
    EXPECT_EQ(info.inform(), QString());
}

TEST(MediaFiles, BlurayStandsForItsFirstStream)
{
    // A BDMV folder maps to its first stream by name, and an ordinary file maps to itself.
    EXPECT_EQ(mediaFilePath(files().bdmv), files().m2tsFirst);
    EXPECT_EQ(mediaFilePath(files().mkv), files().mkv);
    // A folder named BDMV without streams has no media file.
    QTemporaryDir dir;
    const QString empty = dir.path() + u"/empty/BDMV"_s;
    QDir().mkpath(empty);
    EXPECT_EQ(mediaFilePath(empty), QString());
}

TEST(MediaFiles, ReportsOfAFilmsFiles)
{
    // Four entries, one of them missing. The missing entry is skipped, and the Blu-ray entry is
    // reported under its stream path.
    const QString cell = files().mkv + u" (100)|"_s + files().folder + u"/gone.avi (5)|"_s + files().bdmv +
                         u" (900)|"_s + files().ifo + u" (12)|"_s;
    const QList<MediaReport> reports = mediaReports(cell);
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].path, files().mkv);
    EXPECT_TRUE(reports[0].report.contains(u"Matroska"_s));
    EXPECT_EQ(reports[1].path, files().m2tsFirst);
    // The report text groups the width digits with a space.
    EXPECT_TRUE(reports[1].report.contains(u"1 920"_s));
    // The IFO exists: it is listed with whatever the library makes of it.
    EXPECT_EQ(reports[2].path, files().ifo);
    // A cell holding only missing files gives no reports at all.
    EXPECT_TRUE(mediaReports(files().folder + u"/gone.avi (5)|"_s).isEmpty());
}

} // namespace
