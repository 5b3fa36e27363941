// Parses 1,000 ČSFD film pages of 80-150 kB from memory (UTF-8 bytes, as a download leaves them)
// and prints pages per second on one core. The pages are the saved real pages of the tests, each
// lengthened with page furniture so that sizes spread over the range.
#include "core/FilmList.h"
#include "csfd/FilmPage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <vector>

using namespace vidorka;

int main()
{
    const char* names[] = {"film-535121-na-spatne-strane-2026-03.html",
                           "film-535121-na-spatne-strane-2022-12.html", "film-71924-kralovstvi-2021-06.html"};
    std::vector<QByteArray> sources;
    for (const char* name : names) {
        QFile f(QStringLiteral(VIDORKA_BENCH_DATA "/") + QString::fromUtf8(name));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "CsfdPageBench: cannot read %s\n", name);
            return 1;
        }
        sources.push_back(f.readAll());
    }

    constexpr int PageCount = 1000;
    std::vector<QByteArray> pages;
    pages.reserve(PageCount);
    const QByteArray furniture = "<div class=\"box-content\"><a href=\"/film/1-x/\">Podobné filmy</a> "
                                 "<span class=\"info\">(2001)</span></div>\n";
    qint64 totalBytes = 0;
    for (int i = 0; i < PageCount; ++i) {
        QByteArray page = sources[std::size_t(i) % sources.size()];
        const qsizetype target = 80 * 1024 + qsizetype(i * 7919 % (70 * 1024)); // 80..150 kB
        const qsizetype bodyEnd = page.lastIndexOf("</body>");
        QByteArray extra;
        while (page.size() + extra.size() < target)
            extra += furniture;
        page.insert(bodyEnd < 0 || bodyEnd > page.size() ? page.size() : bodyEnd, extra);
        totalBytes += page.size();
        pages.push_back(std::move(page));
    }

    csfd::FilmPageOptions options;
    options.mode = csfd::LoadMode::Add;
    options.imdbBase = QStringLiteral("https://www.imdb.com");

    qint64 checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& bytes : pages) {
        const QString page = QString::fromUtf8(bytes);
        FilmRecord row;
        row[Col::Url] = QStringLiteral("https://www.csfd.cz/film/535121");
        csfd::FilmPageFinds finds;
        csfd::parseFilmPage(page, row, options, finds);
        checksum += row[Col::Actors].size() + row[Col::Content].size() + finds.actors.size();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    std::printf("CsfdPageBench: %d film pages, %.1f MB, average %.0f kB\n", PageCount,
                double(totalBytes) / 1e6, double(totalBytes) / PageCount / 1024.0);
    std::printf(
        "  parse (UTF-8 decoding included): %.3f s, %.0f pages/s, %.0f MB/s (target >= 2000 pages/s)\n",
        seconds, PageCount / seconds, double(totalBytes) / 1e6 / seconds);
    std::printf("  checksum %lld\n", checksum);
    return 0;
}
