// Figures for the browsing windows, offscreen: a change of the current film to a refreshed detail
// panel (cast sidebar open, 60 actors with photos, painted), and the statistics window over 50,000
// shown films until it is visible with its summary, then until the actor table arrives (with the
// longest pause of the event loop meanwhile).

#include "browsing/Statistics.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/DetailPanel.h"
#include "browsing/ui/Statistika_f.h"
#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace vidorka;

namespace {

// Takes a copy, so sorting leaves the caller's vector alone; for the 40 samples here, index 20 is
// the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Twelve first names and ten last names give 120 combinations, each picked by random() % size.
QString randomName(std::mt19937& random)
{
    static const char16_t* const first[] = {u"Jan",  u"Petr",   u"Eva",  u"Jana",   u"Tomáš",  u"Marie",
                                            u"John", u"Robert", u"Emma", u"Olivia", u"Ondřej", u"Zdeněk"};
    static const char16_t* const last[] = {
        u"Novák", u"Svoboda", u"Dvořák",   u"Černý",  u"Procházka",
        u"Smith", u"Johnson", u"Williams", u"Kučera", u"Wolfeschlegelstein"};
    return QString::fromUtf16(first[random() % std::size(first)]) + u' ' +
           QString::fromUtf16(last[random() % std::size(last)]);
}

void detailPanelFigures()
{
    QTemporaryDir tmp;
    const QString dataDir = tmp.path() + u'/';
    const QString photos = dataDir + QString::fromUtf16(DataFiles::ActorPhotos) + u'/';
    QDir().mkpath(photos);
    // One JPEG is encoded, read back as bytes and its file removed, so the folder ends up holding
    // only the numbered copies.
    QImage photo(100, 132, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    {
        QImage(photo).save(photos + u"template.jpg"_qs, "JPEG");
        QFile f(photos + u"template.jpg"_qs);
        f.open(QIODevice::ReadOnly);
        jpeg = f.readAll();
        f.close();
        QFile::remove(photos + u"template.jpg"_qs);
    }
    // A folder of 5,000 photos, as after years of loading.
    for (int id = 1; id <= 5000; ++id) {
        // Files 1.jpg..5000.jpg, all with the same bytes.
        QFile f(photos + QString::number(id) + u".jpg"_qs);
        f.open(QIODevice::WriteOnly);
        f.write(jpeg);
    }
    std::mt19937 random(7);
    FilmList films(Clock::system());
    for (int film = 0; film < 2; ++film) {
        QStringList actors;
        for (int a = 0; a < 60; ++a) {
            // Film 0 uses ids 1..60 and film 1 ids 61..120, all among the 5,000 files written
            // above.
            const int id = 1 + film * 60 + a;
            actors.append(randomName(random) + u" ("_qs + QString::number(id) + u"-herec)"_qs);
        }
        FilmRecord r;
        r[Col::Title] = u"Film %1"_qs.arg(film);
        r[Col::Actors] = actors.join(u", "_qs);
        r[Col::Content] = QString(800, u'x');
        r[Col::Files] = u"/f/a.mkv (4702000000)|/f/b.mkv (1000)|"_qs;
        r[Col::Url] = u"https://www.csfd.cz/film/1;https://www.imdb.com/title/tt1/"_qs;
        films.appendFilm(r);
    }
    Settings settings;
    Endpoints endpoints;
    DetailPanel panel(films, settings, endpoints, dataDir);
    panel.resize(944, 230);
    panel.show();
    // The sidebar is sized and shown so the cast list is visible during the timing.
    panel.sidebar()->resize(125, 560);
    panel.sidebar()->show();
    // Lets the pending show and resize events settle before the first timing.
    QApplication::processEvents();

    // Times one switch together with a synchronous repaint of the panel and of the cast list's
    // viewport, so painting is part of every figure.
    const auto change = [&](int row) {
        QElapsedTimer timer;
        timer.start();
        panel.showFilm(row);
        panel.repaint();
        panel.sidebar()->castList()->viewport()->repaint();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    std::vector<double> cold, warm;
    for (int i = 0; i < 40; ++i) {
        // Emptying Qt's global pixmap cache forces anything cached there to be made again, which
        // is the "photos decoded" case; the warm runs below skip this step.
        QPixmapCache::clear();
        // Alternating rows 1 and 2 makes every call a real change of film.
        cold.push_back(change(1 + i % 2));
    }
    for (int i = 0; i < 40; ++i)
        warm.push_back(change(1 + i % 2));
    std::printf("detail panel, 60 actors with photos (5,000 in the folder), sidebar open:\n"
                "  current film change to a painted panel: median %.2f ms (photos decoded), %.2f ms (photos "
                "cached)\n",
                median(cold), median(warm));
}

void statisticsFigures()
{
    constexpr int FilmCount = 50000;
    std::mt19937 random(11);
    static const char16_t* const genres[] = {u"Drama", u"Komedie", u"Akční", u"Horor", u"Sci-Fi", u"Krimi"};
    static const char16_t* const countries[] = {u"Česko", u"USA", u"Francie", u"Německo", u"Velká Británie"};
    FilmList films(Clock::system());
    std::vector<FilmRecord> rows;
    rows.reserve(FilmCount);
    for (int i = 0; i < FilmCount; ++i) {
        FilmRecord r;
        r[Col::Title] = u"Film %1"_qs.arg(i);
        r[Col::Genres] =
            QString::fromUtf16(genres[random() % 6]) + u", "_qs + QString::fromUtf16(genres[random() % 6]);
        r[Col::Country] = QString::fromUtf16(countries[random() % 5]);
        // The number after the name limits directors to 120 × 100 = 12,000 distinct names.
        r[Col::Director] = randomName(random) + u' ' + QString::number(random() % 100);
        r[Col::Year] = QString::number(1930 + random() % 95);
        // Minimum and maximum lengths are equal, at 70..159 minutes.
        r[Col::MinLength] = r[Col::MaxLength] = QString::number(70 + random() % 90);
        r[Col::CsfdRating] = QString::number(random() % 100);
        // Two thirds of the films read "0".
        r[Col::Watched] = random() % 3 ? u"0"_qs : u"201507"_qs;
        QStringList actors;
        for (int a = 0; a < 15; ++a)
            actors.append(randomName(random) + u' ' + QString::number(random() % 300) + u" (1-x)"_qs);
        r[Col::Actors] = actors.join(u", "_qs);
        r[Col::Files] = u"/f/a.mkv (1)|"_qs;
        r[Col::Hd] = u"0"_qs;
        r[Col::Serial] = u"0"_qs;
        rows.push_back(std::move(r));
    }
    films.setFilms(std::move(rows));
    std::vector<int> shown(FilmCount);
    // Rows 1..50,000, so every film is shown.
    for (int i = 0; i < FilmCount; ++i)
        shown[std::size_t(i)] = i + 1;

    {
        // The pointers are gathered before the timer starts, so only computeStatistics is timed.
        std::vector<const FilmRecord*> pointers;
        for (int row : shown)
            pointers.push_back(&films.film(row));
        QElapsedTimer timer;
        timer.start();
        const Statistics stats = computeStatistics(pointers, TriState::Grey, TriState::Grey);
        std::printf("statistics of 50,000 films without the window: %.1f ms\n",
                    double(timer.nsecsElapsed()) / 1e6);
    }
    for (int run = 0; run < 3; ++run) {
        // A fresh window each run, so no state carries over between the three runs.
        StatisticsWindow window;
        bool arrived = false;
        QObject::connect(&window, &StatisticsWindow::actorsCounted, [&] { arrived = true; });
        QElapsedTimer timer;
        timer.start();
        window.open(films, shown, TriState::Grey, TriState::Grey);
        window.repaint();
        // Time until open returns and the window has painted once.
        const double visible = double(timer.nsecsElapsed()) / 1e6;

        // The event loop keeps running while the worker counts: its longest pause is the freeze.
        qint64 longestPause = 0;
        // Starting here counts the gap before the first tick as a pause too.
        qint64 last = timer.nsecsElapsed();
        QTimer tick;
        // A 2 ms tick: any gap between timeouts well beyond that shows the loop was blocked.
        tick.setInterval(2);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = timer.nsecsElapsed();
            longestPause = std::max(longestPause, now - last);
            last = now;
        });
        tick.start();
        while (!arrived)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double actors = double(timer.nsecsElapsed()) / 1e6;
        std::printf(
            "statistics window, 50,000 shown films (run %d): visible with summary %.1f ms, actor table "
            "%.1f ms, longest event-loop pause %.1f ms\n",
            run + 1, visible, actors, double(longestPause) / 1e6);
        window.close();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    detailPanelFigures();
    statisticsFigures();
    return 0;
}
