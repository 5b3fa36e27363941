// Scan A over a generated tree of 100,000 files in 5,000 folders, next to `find DIR -type f` on the
// same tree, both with warm caches. Prints the figures; the tree is deleted at the end.
#include "adding/IgnoreList.h"
#include "adding/Scans.h"
#include "adding/VideoPaths.h"
#include "core/FilmList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace vidorka;

namespace {

// Generation stops as soon as this many files exist, even in the middle of a folder.
constexpr int Files = 100000;
constexpr int Folders = 5000;
// At 21 files per title folder, 4,761 folders hold 99,981 files, so the 4,762nd title folder gets
// only 19.
constexpr int FilesPerFolder = 21;
constexpr int DvdEvery = 50;     // every 50th folder is a VIDEO_TS folder
// In generate, the test is i % 100 == 25 (for example 25 and 125). Such an i is never a multiple
// of 50, so no folder is both DVD and Blu-ray.
constexpr int BlurayEvery = 100; // every 100th (not a DVD) is a BDMV/STREAM folder

void touch(const QString& path)
{
    // O_CREAT | O_TRUNC leaves a zero-byte file, and the descriptor is closed straight away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
}

struct Tree
{
    int files = 0;
    int videos = 0;
    int folders = 0;
    std::vector<FilmRecord> films;
};

// 50 groups of 100 title folders, 5,000 folders in all. An ordinary title folder holds one or
// two video files among documents and pictures; every 50th holds a DVD ("VIDEO_TS") and every
// 100th a Blu-ray ("BDMV/STREAM") instead, each counted with its folders. A fifth of the titles'
// first files belong to films of the list.
Tree generate(const QString& root)
{
    Tree tree;
    static const char* const other[] = {".txt", ".jpg", ".nfo", ".srt", ".png", ".sub", ".xml", ".idx"};
    for (int i = 0; tree.files < Files; ++i) {
        // Groups are named with a two-digit, zero-padded i / 100; for example, i = 4761 gives
        // skupina47.
        const QString group = root + QStringLiteral("/skupina%1").arg(i / 100, 2, 10, QChar(u'0'));
        if (i % 100 == 0) {
            QDir().mkpath(group);
            ++tree.folders;
        }
        const QString title = group + QStringLiteral("/Film %1").arg(i);
        const bool dvd = i % DvdEvery == 0;
        const bool bluray = !dvd && i % BlurayEvery == 25;
        QString leaf = title;
        if (dvd)
            leaf += QStringLiteral("/VIDEO_TS");
        else if (bluray)
            leaf += QStringLiteral("/BDMV/STREAM");
        QDir().mkpath(leaf);
        // A DVD adds the title folder and VIDEO_TS (2 folders); a Blu-ray adds the title folder,
        // BDMV and STREAM (3 folders).
        tree.folders += dvd ? 2 : bluray ? 3 : 1;
        // Every fourth ordinary title has one video file, the others have two; the remaining files
        // are documents and pictures.
        const int videos = i % 4 == 0 ? 1 : 2;
        for (int f = 0; f < FilesPerFolder && tree.files < Files; ++f) {
            QString name;
            if (dvd) {
                // f = 0 gives VIDEO_TS.IFO, f = 1..9 gives VTS_01_0.IFO to VTS_09_0.IFO, and f =
                // 10..20 gives VTS_01_1.VOB to VTS_01_11.VOB.
                name = f == 0   ? QStringLiteral("VIDEO_TS.IFO")
                       : f < 10 ? QStringLiteral("VTS_%1_0.IFO").arg(f, 2, 10, QChar(u'0'))
                                : QStringLiteral("VTS_01_%1.VOB").arg(f - 9);
            } else if (bluray) {
                name = QStringLiteral("%1.m2ts").arg(f, 5, 10, QChar(u'0'));
            } else if (f < videos) {
                name = QStringLiteral("Film.%1.part%2.1080p.BluRay.x264.mkv").arg(i).arg(f + 1);
            } else {
                name = QStringLiteral("soubor%1").arg(f) + QLatin1StringView(other[f % 8]);
            }
            const QString path = leaf + u'/' + name;
            touch(path);
            ++tree.files;
            // A name counts as video when passesExtensionTest accepts it, except for IFO files
            // other than VIDEO_TS.IFO.
            if (passesExtensionTest(name, DefaultVideoExtensions) &&
                !(name.endsWith(u".IFO") && name != u"VIDEO_TS.IFO"))
                ++tree.videos;
            // The first file of titles with i % 5 == 1 (1, 6, 11 and so on) becomes a film record
            // whose Files entry is the path followed by " (0)|".
            if (f == 0 && i % 5 == 1) {
                FilmRecord film;
                film[Col::Title] = QStringLiteral("Film %1").arg(i);
                film[Col::Files] = path + QStringLiteral(" (0)|");
                tree.films.push_back(film);
            }
        }
    }
    return tree;
}

// Takes the vector by value, so sorting does not reorder the caller's times.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Picks the upper middle: 7 runs give index 3, and 4 runs give index 2.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vidorka-scan-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QString root = dir.path();
    // The number of timed runs of each; more for profiling.
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    std::printf("generating the tree in %s ...\n", qUtf8Printable(root));
    const Tree tree = generate(root);
    std::printf("%d files (%d video files) in %d folders; %zu films in the list\n", tree.files, tree.videos,
                tree.folders, tree.films.size());

    IgnoreList ignore;
    ignore.add(root + QStringLiteral("/skupina49"));
    // The films from the generated tree, the ignore list and a false flag make up the context
    // shared by every scan.
    const ScanContext context{tree.films, &ignore, false};
    const QString extensions = DefaultVideoExtensions.toString();

    auto scanOnce = [&](std::size_t* reports) {
        ScanReport report;
        AddScanOptions options;
        options.folderRule = true;
        options.extensionSet = extensions;
        QElapsedTimer timer;
        timer.start();
        const ScanOutcome outcome = Hledani_souboru(root, options, context, report);
        // Only the Hledani_souboru call is timed; the options and the report are set up before the
        // timer starts.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!outcome.complete())
            std::fprintf(stderr, "the scan could not read %s\n",
                         qPrintable(outcome.unreadFolders.constFirst()));
        if (reports)
            *reports = report.reports().size();
        return ms;
    };
    auto findOnce = [&] {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
        find.waitForFinished(-1);
        return double(timer.nsecsElapsed()) / 1e6;
    };

    // Warm the caches.
    findOnce();
    std::size_t reports = 0;
    // The untimed warm-up scan is also the only run that records the number of reports; the timed
    // runs pass nullptr.
    scanOnce(&reports);

    std::vector<double> scans;
    std::vector<double> finds;
    // find and the scan alternate within each run, so both see about the same cache state.
    for (int i = 0; i < runs; ++i) {
        finds.push_back(findOnce());
        scans.push_back(scanOnce(nullptr));
    }
    const double scanMin = *std::min_element(scans.begin(), scans.end());
    const double findMin = *std::min_element(finds.begin(), finds.end());
    std::printf("scan A reports: %zu\n", reports);
    std::printf("scan A          : min %8.1f ms, median %8.1f ms (%d runs)\n", scanMin, median(scans), runs);
    std::printf("find DIR -type f: min %8.1f ms, median %8.1f ms (%d runs)\n", findMin, median(finds), runs);
    std::printf("ratio scan/find : min %.2f, median %.2f (target: at most 2)\n", scanMin / findMin,
                median(scans) / median(finds));
#ifndef __OPTIMIZE__
    // __OPTIMIZE__ is defined by GCC and Clang when optimisation is on, so this note appears only
    // in unoptimised builds.
    std::printf("note: built without optimisation; measure a Release or RelWithDebInfo build\n");
#endif
    return 0;
}
