// Parses 1,000 ČSFD film pages of 80-150 kB from memory (UTF-8 bytes, as a download leaves them)
// and prints pages per second on one core.
//
//   csfd_page_bench [FOLDER]
//
// FOLDER holds pages saved from the real site (default: the VIDORKA_CSFD_REAL_PAGES folder). When
// its film pages are absent, pages are built from the crafted template of the tests, with a head,
// cast and plot of real pages' size. Either way each page is lengthened with page furniture so that
// sizes spread over the range.
#include "CraftedPages.h"
#include "core/FilmList.h"
#include "csfd/FilmPage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <vector>

using namespace vidorka;

namespace {

std::vector<QByteArray> realPages(const QString& folder)
{
    const char* names[] = {"film-535121-na-spatne-strane-2026-03.html",
                           "film-535121-na-spatne-strane-2022-12.html", "film-71924-kralovstvi-2021-06.html"};
    std::vector<QByteArray> pages;
    for (const char* name : names) {
        QFile f(folder + u'/' + QString::fromUtf8(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        pages.push_back(f.readAll());
    }
    return pages;
}

// Three films of the crafted layout with what real pages carry before and in the film's part: a
// head of scripts and styles, tens of actors, a plot of some paragraphs.
std::vector<QByteArray> craftedPages()
{
    std::vector<QByteArray> pages;
    for (int n = 0; n < 3; ++n) {
        test::CraftedFilm film;
        film.heading = QStringLiteral("Film číslo %1").arg(n + 1);
        film.actors.clear();
        for (int a = 0; a < 25 + 12 * n; ++a)
            film.actors.append(
                QStringLiteral("/tvurce/%1-herec-%1/prehled/\">Herec Příjmení %1").arg(1000 + a));
        film.directors.append(QStringLiteral("/tvurce/77-druhy-reziser/\">Druhý Režisér"));
        film.plot.clear();
        for (int s = 0; s < 12; ++s)
            film.plot +=
                QStringLiteral("Věta děje číslo %1, v níž se <b>něco</b> stane a nic se nevyjasní. ").arg(s);
        QByteArray page = test::craftedFilmPage(film).toUtf8();
        QByteArray head;
        while (head.size() < 30 * 1024)
            head += "<script type=\"application/json\">{\"name\":\"dataLayer\",\"items\":[1,2,3],\"a\":\"b\"}"
                    "</script>\n<link rel=\"stylesheet\" href=\"/assets/css/style.css?v=1234\">\n";
        page.insert(page.indexOf("</head>"), head);
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VIDORKA_CSFD_REAL_PAGES);
    std::vector<QByteArray> sources = realPages(folder);
    const bool real = !sources.empty();
    if (!real)
        sources = craftedPages();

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

    std::printf("csfd_page_bench: %d film pages (%s), %.1f MB, average %.0f kB\n", PageCount,
                real ? qPrintable(QStringLiteral("real pages from ") + folder) : "crafted pages",
                double(totalBytes) / 1e6, double(totalBytes) / PageCount / 1024.0);
    std::printf(
        "  parse (UTF-8 decoding included): %.3f s, %.0f pages/s, %.0f MB/s (target >= 2000 pages/s)\n",
        seconds, PageCount / seconds, double(totalBytes) / 1e6 / seconds);
    std::printf("  checksum %lld\n", checksum);
    return 0;
}
