// The export as the window runs it: 10,000 films with posters (500 distinct JPEGs of about 12 kB)
// paginated with the real font measure, then the page loaded into the web view; and printing to
// PDF with header and footer for the first 1,000 films. Prints times and sizes.
// Usage: export_view_bench [FILMS] [PRINTED_FILMS]
#include "core/DataDir.h"
#include "output/ExportEngine.h"
#include "output/ExportPage.h"
#include "output/ui/ExportPrinting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

QString words(QRandomGenerator& rng, int length)
{
    static const QStringList list = {u"příběh"_s, u"žena"_s,   u"muž"_s,   u"válka"_s, u"láska"_s, u"město"_s,
                                     u"rodina"_s, u"přítel"_s, u"cesta"_s, u"ďábel"_s, u"a"_s,     u"v"_s};
    QString text;
    // The text grows by whole words until it reaches length, so it can overrun by one word and its
    // space.
    while (text.size() < length)
        text += list[int(rng.bounded(list.size()))] + u' ';
    return text;
}

std::vector<FilmRecord> films(int count)
{
    QRandomGenerator rng(7);
    std::vector<FilmRecord> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FilmRecord& f = rows[std::size_t(i)];
        f[Col::Title] = u"Film %1 – %2"_s.arg(i).arg(words(rng, 12));
        f[Col::Genres] = u"Drama, Komedie"_s;
        f[Col::Director] = u"Jiří Novák"_s;
        f[Col::Country] = u"Česko"_s;
        f[Col::Year] = QString::number(1950 + i % 70);
        f[Col::CsfdRating] = u"81"_s;
        QStringList cast;
        for (int a = 0; a < 25; ++a)
            cast.append(u"Herec Číslo%1 (%1-herec)"_s.arg(a));
        f[Col::Actors] = cast.join(u", "_s);
        // Plots run 200..999 characters, since bounded(800) yields 0..799.
        f[Col::Content] = words(rng, 200 + int(rng.bounded(800)));
        // Posters cycle through p0..p499, so with 10,000 films each image serves 20 films.
        f[Col::Poster] = u"p%1.jpg"_s.arg(i % 500);
    }
    return rows;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform set by the caller is kept; otherwise the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // std::atoi gives 0 for a non-numeric argument.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int printed = argc > 2 ? std::atoi(argv[2]) : 1000;

    QTemporaryDir tmp;
    const QString dataDir = tmp.path() + u'/';
    QDir().mkpath(dataDir + QString::fromUtf16(DataFiles::Posters));
    for (int i = 0; i < 500; ++i) {
        QImage image(180, 256, QImage::Format_RGB32);
        // Each poster differs in hue (i % 360) and in its label, so the 500 files are distinct.
        image.fill(QColor::fromHsv(i % 360, 120, 200));
        QPainter(&image).drawText(10, 120, u"Plakát %1"_s.arg(i));
        image.save(dataDir + QString::fromUtf16(DataFiles::Posters) + u"/p%1.jpg"_s.arg(i), "JPG", 85);
    }

    const auto generate = [&](int n, bool pages) {
        ExportInput input;
        input.films = films(n);
        input.options.pages = pages;
        ExportHooks hooks;
        hooks.linkPosters = true; // as the window writes "tisk.htm" in the data folder
        int measured = 0;
        // Counts every text the page builder asks to have measured, then passes it on to the real
        // font measure.
        hooks.measure = [&](const QString& text) {
            ++measured;
            return measureExportText(text);
        };
        QElapsedTimer timer;
        timer.start();
        const std::optional<QByteArray> page = buildExportPage(dataDir, input, hooks);
        const double build = ms(timer);
        // A failed build or a failed write stops the bench with status 1.
        if (!page || !writeExportPage(dataDir, *page))
            std::exit(1);
        std::printf(
            "export %d films with posters%s: generation %.0f ms (%d texts measured), tisk.htm %.1f MB\n", n,
            pages ? ", paginated" : "", build, measured, double(page->size()) / 1e6);
    };
    const QString pagePath = dataDir + QString::fromUtf16(ExportTexts::PageFile);

    generate(count, true);
    {
        // Loaded late, as the window program loads it when "Export / Tisk" is first opened.
        QElapsedTimer timer;
        // The timing covers loading the engine plus making and showing its view.
        timer.start();
        QString error;
        ExportEngine* engine = exportEngine(&error);
        if (!engine) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        const std::unique_ptr<ExportPageView> view = engine->createView(nullptr);
        view->widget()->resize(800, 600);
        view->widget()->show();
        std::printf("web engine module loaded and its view made in %.0f ms\n", ms(timer));
        QEventLoop loop;
        // Any completed load ends the wait; the callback does not look at its flag or message.
        view->setLoadedCallback([&](bool, const QString&) { loop.quit(); });
        timer.start();
        view->load(pagePath);
        loop.exec();
        std::printf("web view: tisk.htm of %d films loaded in %.0f ms\n", count, ms(timer));
    }

    // The page is built and written again for the smaller list before the printer is pointed at
    // pagePath.
    generate(printed, true);
    PagePrinter printer;
    QEventLoop loop;
    int pages = 0;
    qsizetype bytes = 0;
    QObject::connect(&printer, &PagePrinter::finished, &loop,
                     [&](const QByteArray& pdf, int n, const QString&) {
                         // The page count and PDF size come from the finished signal.
                         pages = n;
                         bytes = pdf.size();
                         loop.quit();
                     });
    QElapsedTimer timer;
    timer.start();
    printer.print(pagePath, u"&bVidorka&b"_s, u"&b&p / &P&b"_s);
    loop.exec();
    std::printf("printing %d films: %d pages, PDF %.1f MB in %.0f ms\n", printed, pages, double(bytes) / 1e6,
                ms(timer));
    return 0;
}
