// Media labels of 1,000 files (dimensions only, then every audio value) and rename plans for 1,000
// films with 2,000 files (without and with media placeholders), all through the media library and
// the disk with warm caches. The files are hard links to two small clips made by ffmpeg (1920x1080
// with AC-3 5.1 and AAC 2.0 in Matroska; 1280x720 with AC-3 2.0 in MP4). Prints the figures; the
// tree is deleted at the end.
#include "core/FilmList.h"
#include "media/MediaValues.h"
#include "media/RenameFs.h"
#include "media/RenamePlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

using namespace vidorka;

namespace {

// Number of hard links made under labels, and the divisor for the per-file CPU figure printed
// after each labels run.
constexpr int LabelFiles = 1000;
// Number of film folders; each gets two video files, so the rename plan covers Films * 2 files.
constexpr int Films = 1000;

bool ffmpeg(const QStringList& arguments)
{
    // Runs the ffmpeg program with the fixed leading options plus the given arguments. The result
    // is true only if the process finished within 120 seconds, exited normally and returned code
    // 0, so a missing program or a timeout gives false.
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                              QStringLiteral("error"), QStringLiteral("-y")} +
                      arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool makeClips(const QString& mkv, const QString& mp4)
{
    // Builds the leading arguments shared by both clips: a one-second test picture at 5 frames per
    // second in the given size, a one-second 48 kHz sine, and the video encoder with its quality
    // setting.
    const auto input = [](const char* size) {
        return QStringList{QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("testsrc=rate=5:duration=1:size=") + QLatin1StringView(size),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("sine=sample_rate=48000:duration=1"),
                           QStringLiteral("-c:v"),
                           QStringLiteral("mpeg4"),
                           QStringLiteral("-q:v"),
                           QStringLiteral("31")};
    };
    // The first clip splits the sine into two streams and maps the picture and both sounds. It
    // encodes the first sound as AC-3 with 6 channels and the second as AAC, and tags the first
    // with a language. Because && short-circuits, the second clip is not made if the first fails.
    return ffmpeg(input("1920x1080") +
                  QStringList{QStringLiteral("-filter_complex"), QStringLiteral("[1:a]asplit=2[x][y]"),
                              QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                              QStringLiteral("[x]"), QStringLiteral("-map"), QStringLiteral("[y]"),
                              QStringLiteral("-c:a:0"), QStringLiteral("ac3"), QStringLiteral("-ac:a:0"),
                              QStringLiteral("6"), QStringLiteral("-c:a:1"), QStringLiteral("aac"),
                              QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=cze"), mkv}) &&
           ffmpeg(input("1280x720") + QStringList{QStringLiteral("-c:a"), QStringLiteral("ac3"),
                                                  QStringLiteral("-ac"), QStringLiteral("2"),
                                                  QStringLiteral("-metadata:s:a:0"),
                                                  QStringLiteral("language=slk"), mp4});
}

// Wall and CPU time of this thread: the machine may be shared, and the CPU time shows the work alone.
struct Stopwatch
{
    QElapsedTimer wall;
    // Fields initialise in declaration order, so this CPU reading is taken when the object is
    // built, just before the constructor body starts the wall timer.
    double cpuStart = cpuMs();

    Stopwatch() { wall.start(); }
    static double cpuMs()
    {
        timespec t{};
        // CLOCK_THREAD_CPUTIME_ID counts only the calling thread, so work done on any other thread
        // is left out of the CPU figure.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Converts to milliseconds: for example, 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    std::pair<double, double> elapsed() const
    {
        // Returns the pair (wall, CPU) in milliseconds. Wall is nanoseconds divided by 1e6, and
        // CPU is the difference from the reading taken at construction.
        return {double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpuStart};
    }
};

bool link(const QString& from, const QString& to)
{
    // POSIX hard link: both names share one file, so no clip data is copied. It returns false if
    // the target already exists or the call fails for any other reason.
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The library's reader, counting the files it reads.
class CountingReader final : public MediaReader
{
public:
    // Counts every read call made during one plan; plan copies it to *reads, so the printout shows
    // how many files the template made the planner open.
    int reads = 0;
    MediaValues read(const QString& path, const MediaNeeds& needs) override
    {
        ++reads;
        return m_reader.read(path, needs);
    }

private:
    // The real reader that every counted call is forwarded to, with the same path and needs.
    LibMediaReader m_reader;
};

// Takes the proposal, as pressing "OK" does.
class AcceptParts final : public PartChooser
{
public:
    PartChoice choose(const QStringList&, const QString& proposal) override
    {
        // Ignores the offered list and returns Ok with the proposal unchanged, so planning never
        // stops to wait for a choice.
        return {PartChoice::Ok, proposal};
    }
};

std::pair<double, double> labels(const QStringList& paths, const MediaNeeds& needs, int* hd)
{
    // A fresh reader for each call. It is built before the timer starts, so its setup is not
    // measured.
    LibMediaReader reader;
    const Stopwatch timer;
    *hd = 0;
    for (const QString& path : paths) {
        const MediaValues v = reader.read(path, needs);
        *hd += v.width >= 1280 ? 1 : 0;
    }
    return timer.elapsed();
}

std::pair<double, double> plan(const std::vector<FilmRecord>& films, const QString& templateText, int* moves,
                               int* reads)
{
    RenameOptions options;
    options.templateText = templateText;
    RenameContext context(options);
    CountingReader media;
    AcceptParts parts;
    FolderOwners owners;
    context.media = &media;
    context.parts = &parts;
    context.owners = &owners;
    DiskFs disk;
    const Stopwatch timer;
    // First pass: every row's file paths are registered with owners before any film is planned.
    // Rows are numbered from 1, and films[row - 1] holds each row's record.
    for (int row = 1; row <= int(films.size()); ++row) {
        QStringList paths;
        // Splitting on '|' with SkipEmptyParts drops the empty piece after the trailing '|'.
        // Cutting at the last " (" turns ".../film.mkv (100)" into ".../film.mkv". With no " (",
        // lastIndexOf gives -1 and left(-1) keeps the whole entry.
        for (const QString& entry : films[std::size_t(row - 1)][Col::Files].split(u'|', Qt::SkipEmptyParts))
            paths.append(entry.left(entry.lastIndexOf(u" (")));
        owners.setRow(row, paths);
    }
    // One PlannedFs over the disk is shared by every film in the second pass, so each film is
    // planned against the moves already planned for earlier rows.
    PlannedFs planned(disk);
    *moves = 0;
    for (int row = 1; row <= int(films.size()); ++row)
        *moves += int(planFilm(row, films[std::size_t(row - 1)], context, planned).moves.size());
    *reads = media.reads;
    return timer.elapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The temporary folder and everything under it are removed when dir is destroyed, including on
    // the early returns below.
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString mkv = root + QStringLiteral("/clip.mkv"), mp4 = root + QStringLiteral("/clip.mp4");
    if (!makeClips(mkv, mp4)) {
        std::fputs("media_bench: ffmpeg could not make the clips\n", stderr);
        return 1;
    }

    // 1,000 files, every other one of each kind.
    QStringList paths;
    QDir().mkpath(root + QStringLiteral("/labels"));
    for (int i = 0; i < LabelFiles; ++i) {
        // Even numbers get .mkv and link the Matroska clip, odd numbers get .mp4 and link the MP4
        // clip: 0.mkv, 1.mp4, 2.mkv, and so on.
        const QString path = root + QStringLiteral("/labels/%1.%2").arg(i).arg(i % 2 ? u"mp4" : u"mkv");
        if (!link(i % 2 ? mp4 : mkv, path))
            return 1;
        paths.append(path);
    }
    int hd = 0;
    // The first 20 files with full needs; the returned times are discarded.
    labels(paths.mid(0, 20), {true, true, true}, &hd); // warm the caches and the library
    const auto [dimensions, dimensionsCpu] = labels(paths, {true, true, false}, &hd);
    std::printf("labels of %d files, dimensions only: %.0f ms, CPU %.0f ms (%.2f ms per file)\n", LabelFiles,
                dimensions, dimensionsCpu, dimensionsCpu / LabelFiles);
    const auto [audio, audioCpu] = labels(paths, {true, true, true}, &hd);
    std::printf("labels of %d files, all audio values: %.0f ms, CPU %.0f ms (%.2f ms per file)\n", LabelFiles,
                audio, audioCpu, audioCpu / LabelFiles);

    // 1,000 films in their own folders: half with two parts "CD1"/"CD2" of one kind, half with a
    // Matroska and an MP4 file and a subtitle.
    std::vector<FilmRecord> films;
    for (int i = 0; i < Films; ++i) {
        const QString folder = root + QStringLiteral("/films/%1").arg(i);
        QDir().mkpath(folder);
        // Odd folders get film.mkv and film.mp4; even folders get two .mkv parts. In the link
        // below, the ".mp4" ending alone decides which clip each name points to.
        QStringList names = i % 2
                                ? QStringList{QStringLiteral("film.mkv"), QStringLiteral("film.mp4")}
                                : QStringList{QStringLiteral("Film CD1.mkv"), QStringLiteral("Film CD2.mkv")};
        FilmRecord film;
        film[Col::Title] = QStringLiteral("Film číslo %1: návrat").arg(i);
        film[Col::Year] = QStringLiteral("1999");
        for (const QString& name : names) {
            if (!link(name.endsWith(u"mp4") ? mp4 : mkv, folder + u'/' + name))
                return 1;
            // Each entry has the form "path (100)|", which is exactly the form plan splits and
            // cuts back to the bare path.
            film[Col::Files] += folder + u'/' + name + QStringLiteral(" (100)|");
        }
        if (i % 2)
            QFile(folder + QStringLiteral("/film.srt")).open(QIODevice::WriteOnly);
        films.push_back(film);
    }
    int moves = 0, reads = 0;
    // moves and reads are overwritten by each plan call, so each printf shows only its own run.
    const auto [plain, plainCpu] = plan(films, QStringLiteral("%rok"), &moves, &reads);
    std::printf("rename plan of %d films with %d files, no media placeholders: %.0f ms, CPU %.0f ms "
                "(%d moves, %d files read)\n",
                Films, Films * 2, plain, plainCpu, moves, reads);
    const auto [withMedia, withMediaCpu] =
        plan(films, QStringLiteral("%HD %audio_format %jazyky_kanaly"), &moves, &reads);
    std::printf("rename plan of %d films with %d files, with media placeholders: %.0f ms, CPU %.0f ms "
                "(%d moves, %d files read)\n",
                Films, Films * 2, withMedia, withMediaCpu, moves, reads);
    return 0;
}
