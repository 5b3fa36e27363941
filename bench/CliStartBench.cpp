// The command line's start as whole processes, the median of 15 each: "vidorka-cli --version" and
// "list convert" of a 100-film list against a bare Qt Core program that parses its arguments.
#include "core/FilmList.h"
#include "core/ListIo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

double run(const QString& program, const QStringList& arguments)
{
    QElapsedTimer t;
    t.start();
    QProcess child;
    child.start(program, arguments);
    // A 30-second timeout or a non-zero exit stops the whole bench with the child's error output,
    // so no figure ever comes from a failed run.
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qUtf8Printable(program),
                     child.readAllStandardError().constData());
        std::exit(1);
    }
    // The elapsed time covers starting the process as well as running it until exit.
    return double(t.nsecsElapsed()) / 1e6;
}

double median(const QString& program, const QStringList& arguments)
{
    std::vector<double> times;
    // Fifteen runs; after sorting, index 7 is the exact median.
    for (int i = 0; i < 15; ++i)
        times.push_back(run(program, arguments));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    std::vector<FilmRecord> films(100);
    for (std::size_t i = 0; i < films.size(); ++i) {
        films[i][Col::Title] = u"Film %1"_s.arg(i);
        // The 100 rows have years 1950..2049.
        films[i][Col::Year] = QString::number(1950 + int(i));
        films[i][Col::Url] = u"https://www.csfd.cz/film/%1"_s.arg(i + 1);
    }
    const QString in = tmp.filePath(u"sto.xls"_s);
    if (!writeListFile(in, films))
        return 1;
    const QString cli = QStringLiteral(VIDORKA_CLI_PATH);
    const QString bare = QStringLiteral(VIDORKA_BARE_CORE_PATH);
    // The bare program gets the same --version argument, and its time is the divisor of both
    // ratios below: 30 ms against 15 ms prints 2.00x.
    const double bareTime = median(bare, {u"--version"_s});
    const double version = median(cli, {u"--version"_s});
    const double convert = median(cli, {u"list"_s, u"convert"_s, in, tmp.filePath(u"out.xls"_s)});
    std::printf("bare Qt Core program: %.1f ms\n", bareTime);
    std::printf("vidorka-cli --version: %.1f ms (%.2fx, target 2x)\n", version, version / bareTime);
    std::printf("vidorka-cli list convert, 100 films: %.1f ms (%.2fx, target 2x)\n", convert,
                convert / bareTime);
    return 0;
}
