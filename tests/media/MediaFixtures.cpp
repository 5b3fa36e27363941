/*
 * Creates the media files the tests need by running the ffmpeg program once per build folder.
 * mediaFixtures() keeps a function-local static filled by makeOnce(). makeOnce takes a lock file
 * beside the folder and reuses the files when the version marker exists. Otherwise it wipes the
 * folder, calls make(true) and writes the marker only if the current test has no failure.
 * make(false) only fills in the paths, and each ffmpeg failure is reported with ADD_FAILURE, which
 * fails the calling test without stopping it.
 */
#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace vidorka::test {

namespace {

using namespace Qt::StringLiterals;

// Runs ffmpeg with error-only logging and -y to overwrite. It returns false when ffmpeg does not
// finish within 60 s, crashes or exits non-zero, and its stderr goes into the failure message.
bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(u"ffmpeg"_s,
                  QStringList{u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s} + arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A picture and a tone of duration seconds.
QStringList inputs(const QString& size, const QString& duration)
{
    // A test pattern at 5 frames per second becomes input 0 and a 48 kHz sine becomes input 1, so
    // later maps use 0:v and 1:a.
    return {u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size="_s + size + u":rate=5:duration="_s + duration,
            u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=sample_rate=48000:duration="_s + duration};
}

// Bump when the files below change, so that a build folder makes them again.
constexpr QStringView Version = u"complete-1";

MediaFixtures make(bool generate)
{
    MediaFixtures f;
    // The folder comes from the build definition VIDORKA_MEDIA_FIXTURES_DIR.
    f.folder = QStringLiteral(VIDORKA_MEDIA_FIXTURES_DIR);
    const QString d = f.folder + u'/';
    f.mkv = d + u"Pelíšky ěščř.mkv"_s;
    f.mp4 = d + u"mp4/Film.mp4"_s;
    f.lossless = d + u"hd/Lossless.mkv"_s;
    f.vob = d + u"DVD/VIDEO_TS/VTS_01_1.VOB"_s;
    f.ifo = d + u"DVD/VIDEO_TS/VIDEO_TS.IFO"_s;
    f.bdmv = d + u"BD/BDMV"_s;
    f.m2tsFirst = d + u"BD/BDMV/STREAM/00000.m2ts"_s;
    f.m2tsSecond = d + u"BD/BDMV/STREAM/00001.m2ts"_s;

    // Without generate only the paths are set, and no file is checked or made.
    if (!generate)
        return f;
    for (const char* sub : {"mp4", "hd", "DVD/VIDEO_TS", "BD/BDMV/STREAM"})
        QDir().mkpath(d + QString::fromLatin1(sub));
    // -q:v 31 is the coarsest quantizer, which keeps the files small.
    const QStringList mpeg4 = {u"-c:v"_s, u"mpeg4"_s, u"-q:v"_s, u"31"_s};
    const QStringList mpeg2 = {u"-c:v"_s, u"mpeg2video"_s, u"-q:v"_s, u"31"_s};
    // Two audio streams from one tone: 5.1 AC-3 Czech and 2.0 AAC English.
    ffmpeg(inputs(u"1920x1080"_s, u"1"_s) + mpeg4 +
           QStringList{u"-filter_complex"_s,
                       u"[1:a]asplit=2[x][y]"_s,
                       u"-map"_s,
                       u"0:v"_s,
                       u"-map"_s,
                       u"[x]"_s,
                       u"-map"_s,
                       u"[y]"_s,
                       u"-c:a:0"_s,
                       u"ac3"_s,
                       u"-ac:a:0"_s,
                       u"6"_s,
                       u"-c:a:1"_s,
                       u"aac"_s,
                       u"-ac:a:1"_s,
                       u"2"_s,
                       u"-metadata:s:a:0"_s,
                       u"language=cze"_s,
                       u"-metadata:s:a:1"_s,
                       u"language=eng"_s,
                       f.mkv});
    // One AC-3 2.0 stream tagged "slk", which the tests read back as SK.
    ffmpeg(
        inputs(u"1280x720"_s, u"0.4"_s) + mpeg4 +
        QStringList{u"-c:a"_s, u"ac3"_s, u"-ac"_s, u"2"_s, u"-metadata:s:a:0"_s, u"language=slk"_s, f.mp4});
    // asplit feeds one tone to both a TrueHD and a DTS (dca) encoder. "-strict -2" allows ffmpeg's
    // experimental encoders for these two formats.
    ffmpeg(inputs(u"720x576"_s, u"0.4"_s) + mpeg4 +
           QStringList{u"-filter_complex"_s,
                       u"[1:a]asplit=2[x][y]"_s,
                       u"-map"_s,
                       u"0:v"_s,
                       u"-map"_s,
                       u"[x]"_s,
                       u"-map"_s,
                       u"[y]"_s,
                       u"-c:a:0"_s,
                       u"truehd"_s,
                       u"-ac:a:0"_s,
                       u"6"_s,
                       u"-c:a:1"_s,
                       u"dca"_s,
                       u"-ac:a:1"_s,
                       u"6"_s,
                       u"-strict"_s,
                       u"-2"_s,
                       u"-metadata:s:a:0"_s,
                       u"language=slo"_s,
                       u"-metadata:s:a:1"_s,
                       u"language=ger"_s,
                       f.lossless});
    // -target pal-dvd picks MPEG-2 video at 720x576 with AC-3 audio in a DVD program stream.
    ffmpeg(inputs(u"720x576"_s, u"0.4"_s) + QStringList{u"-target"_s, u"pal-dvd"_s, u"-ac"_s, u"2"_s, f.vob});
    // Not a real IFO: the renaming only needs the name; the media of a DVD come from its VOB.
    QFile ifo(f.ifo);
    // A short write counts as a failure: the literal is 12 bytes.
    if (!ifo.open(QIODevice::WriteOnly) || ifo.write("DVDVIDEO-VMG") != 12)
        ADD_FAILURE() << "cannot write " << f.ifo.toStdString();
    ifo.close();
    // m2ts mode writes the 192-byte packets of Blu-ray streams, with AC-3 audio.
    const QStringList m2ts = {u"-f"_s, u"mpegts"_s, u"-mpegts_m2ts_mode"_s, u"1"_s, u"-c:a"_s, u"ac3"_s};
    // The second stream is written first: name order decides, not the order of making.
    ffmpeg(inputs(u"1280x720"_s, u"0.4"_s) + mpeg2 + m2ts + QStringList{u"-ac"_s, u"2"_s, f.m2tsSecond});
    // 00000.m2ts is written last, with 1920x1080 and 6 channels, which the tests read as 5.1.
    ffmpeg(inputs(u"1920x1080"_s, u"0.4"_s) + mpeg2 + m2ts + QStringList{u"-ac"_s, u"6"_s, f.m2tsFirst});
    return f;
}

// Made once per build folder: every test of the suite runs as its own process.
MediaFixtures makeOnce()
{
    // This is the same folder that make() fills.
    const QString folder = QStringLiteral(VIDORKA_MEDIA_FIXTURES_DIR);
    // The lock serializes test processes that start together. It lives beside the folder, so
    // removeRecursively below cannot delete it.
    QLockFile lock(folder + u".lock"_s);
    // A lock failure is reported, but the files are still made or reused.
    if (!lock.lock())
        ADD_FAILURE() << "cannot lock " << folder.toStdString();
    const QString marker = folder + u'/' + Version.toString();
    // Once the marker exists the files are reused without being checked.
    if (QFileInfo::exists(marker)) {
        MediaFixtures f = make(false);
        return f;
    }
    // Clears the files of an older version, or of a run that stopped halfway.
    QDir(folder).removeRecursively();
    MediaFixtures f = make(true);
    QFile done(marker);
    // The marker is written only when no failure was added, so the next process tries again after
    // a failed ffmpeg run.
    if (!::testing::Test::HasFailure() && done.open(QIODevice::WriteOnly))
        done.close();
    return f;
}

} // namespace

const MediaFixtures& mediaFixtures()
{
    // The static is initialized once per process, on the first call, and C++ makes that
    // initialization thread-safe.
    static const MediaFixtures fixtures = makeOnce();
    return fixtures;
}

} // namespace vidorka::test
