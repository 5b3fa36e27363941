// The missing-files check over 10,000 films with 3 present files each, next to a plain stat() of
// the same 30,000 paths; and the relocation search of 5,000 entries over a tree of 100,000 files,
// next to `find DIR` on that tree. Warm caches, medians of 5 runs. The trees are deleted at the end.
#include "adding/MissingFiles.h"
#include "adding/Tnova_umisteni.h"
#include "core/Clock.h"
#include "core/FileChooser.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vidorka;

namespace {

constexpr int Films = 10000;
constexpr int EntriesPerFilm = 3;
constexpr int TreeFolders = 1000;
constexpr int FilesPerFolder = 100;
constexpr int Queries = 5000;
constexpr int Runs = 5;

// Creates the file, or empties it if it exists, with POSIX calls, and closes the descriptor at
// once because only the file's presence matters here; a failed open is not reported.
void touch(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// Runs the lambda Runs times, sorts the timings and returns the middle one in milliseconds. With
// Runs = 5 it takes index 2, so a single slow run cannot move the result; 12,500,000 ns becomes
// 12.5 ms.
template <typename F> double medianMs(F&& run)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Answers every Question with 0, so the timed check never waits for input.
class NoPrompts final : public Prompter
{
public:
    int ask(const Question&) override { return 0; }
};

// Every file, save or folder request gets an empty optional, so no path is ever chosen.
class NoChooser final : public FileChooser
{
public:
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

// Builds 10,000 films in 100 folders of 100 films each (check/0 to check/99), each with three
// existing empty files. It then times Kontrola_souboru over them against plain stat() calls on the
// same paths.
void benchCheck(const QString& root)
{
    std::vector<FilmRecord> rows;
    QStringList paths;
    for (int f = 0; f < Films; ++f) {
        const QString folder = root + QStringLiteral("/check/%1").arg(f / 100);
        // The folder is created only for the first film of each hundred; films 0 to 99 all go into
        // check/0.
        if (f % 100 == 0)
            QDir().mkpath(folder);
        FilmRecord film;
        film[Col::Title] = QStringLiteral("Film %1").arg(f);
        film[Col::Serial] = QStringLiteral("0");
        for (int e = 0; e < EntriesPerFilm; ++e) {
            // Film 7, for example, gets "film 7 CD1.avi", "film 7 CD2.avi" and "film 7 CD3.avi".
            const QString path = folder + QStringLiteral("/film %1 CD%2.avi").arg(f).arg(e + 1);
            touch(path);
            paths.append(path);
            // The Files column holds the film's three entries, each written as the path, then "
            // (0)", then a closing '|'.
            film[Col::Files] += path + QStringLiteral(" (0)|");
        }
        rows.push_back(film);
    }
    FilmList films(Clock::system());
    films.setFilms(rows);
    Settings settings;
    NoPrompts prompter;
    NoChooser chooser;
    QStringList ignoredList;
    // The ignored list starts empty, and IgnoredMissing is built over it and the same film list.
    IgnoredMissing ignored(ignoredList, films);
    SystemVolumes volumes;
    CheckContext context{settings, prompter, chooser, ignored, volumes};

    // The paths are encoded once, outside the timed lambda, so the stat baseline measures only the
    // system calls.
    std::vector<QByteArray> native;
    for (const QString& p : paths)
        native.push_back(QFile::encodeName(p));
    long present = 0;
    const double statMs = medianMs([&] {
        // The count is reset on each run, so the printed number comes from the last run alone;
        // with every file present it is 30,000.
        present = 0;
        struct stat st;
        for (const QByteArray& p : native)
            present += ::stat(p.constData(), &st) == 0 ? 1 : 0;
    });
    bool changed = false;
    // Every file exists, so a true changed flag is marked in the output as "[changed!]".
    const double checkMs = medianMs([&] { changed = Kontrola_souboru(films, context).changed; });
    // The ratio is the check time divided by the stat time; 40 ms against 25 ms prints 1.60.
    std::printf("missing-files check, %d films x %d entries: %.1f ms; plain stat of %ld paths: %.1f ms; "
                "ratio %.2f (target <= 2)%s\n",
                Films, EntriesPerFilm, checkMs, present, statMs, checkMs / statMs,
                changed ? " [changed!]" : "");
}

// Builds 1,000 leaf folders of 100 files each, grouped 50 to a parent folder. It then times
// findNewLocations for the queried names against a find over the same tree.
void benchRelocation(const QString& root)
{
    const QString tree = root + QStringLiteral("/tree");
    std::vector<RelocationQuery> queries;
    for (int d = 0; d < TreeFolders; ++d) {
        // d = 137 gives "skupina 2/titul 137", so the 1,000 leaves fall into 20 groups.
        const QString folder = tree + QStringLiteral("/skupina %1/titul %2").arg(d / 50).arg(d);
        QDir().mkpath(folder);
        for (int f = 0; f < FilesPerFolder; ++f) {
            const QString name = QStringLiteral("soubor %1-%2.mkv").arg(d).arg(f);
            touch(folder + u'/' + name);
            // Files 0, 20, 40, 60 and 80 of each folder give 5 queries per folder, and 1,000
            // folders give exactly 5,000, so the cap is reached at the last folder.
            if (int(queries.size()) < Queries && f % 20 == 0)
                queries.push_back({name, 0});
        }
    }
    int found = 0;
    const double searchMs = medianMs([&] {
        // An empty optional counts as nothing found, and found counts only the non-empty results.
        const QStringList result = findNewLocations(tree, queries).value_or(QStringList());
        found =
            int(std::count_if(result.begin(), result.end(), [](const QString& s) { return !s.isEmpty(); }));
    });
    const double findMs = medianMs([&] {
        QProcess find;
        // The output goes to the null device, so the child does not block on a full pipe and
        // nothing has to be read back; waitForFinished(-1) waits with no time limit.
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {tree});
        find.waitForFinished(-1);
    });
    std::printf("relocation search, %zu entries over %d files: %.1f ms (%d found); find: %.1f ms; ratio %.2f "
                "(target <= 2)\n",
                queries.size(), TreeFolders * FilesPerFolder, searchMs, found, findMs, searchMs / findMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Exits with 1 if the temporary folder cannot be made. Both benchmarks then work under its
    // path, in check/ and in tree/.
    if (!dir.isValid())
        return 1;
    benchCheck(dir.path());
    benchRelocation(dir.path());
    return 0;
}
