/*
 * Supplies the parts of the command-line tool that depend on fonts or the web view. They are
 * reached through functions looked up at run time in PageTextModule, or through exportEngine.
 * makeGuiApplication prepares the web engine before the application exists. pageTextMeasure and
 * printPageToPdf are meant to run after it, once that application is in place.
 */
#include "app/cli/CliPrint.h"

#include "output/ExportEngine.h"
#include "output/ExportSave.h"
#include "output/OnDemandModule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace vidorka::cli {

std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv, bool web)
{
    // An existing non-empty QT_QPA_PLATFORM is kept; only an unset or empty one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString error;
    // The web engine prepares itself when loaded before the application exists.
    if (web && !exportEngine(&error)) {
        std::fprintf(stderr, "vidorka-cli: %s\n", qUtf8Printable(error));
        return nullptr;
    }
    using Make = QCoreApplication* (*)(int*, char**);
    // The module's function creates the application, and the unique_ptr then owns it. argc is
    // passed by address because the application goes on using the caller's argc and argv.
    const auto make =
        reinterpret_cast<Make>(onDemandFunction(PageTextModule, "vidorka_make_gui_application", &error));
    if (!make) {
        std::fprintf(stderr, "vidorka-cli: %s\n", qUtf8Printable(error));
        return nullptr;
    }
    return std::unique_ptr<QCoreApplication>(make(&argc, argv));
}

std::function<int(const QString&)> pageTextMeasure(QString* error)
{
    using Measure = int (*)(const QString*);
    const auto measure =
        reinterpret_cast<Measure>(onDemandFunction(PageTextModule, "vidorka_measure_export_text", error));
    if (!measure)
        return {};
    // The lambda copies the function pointer, so it stays callable after this function returns.
    return [measure](const QString& text) {
        return measure(&text);
    };
}

bool printPageToPdf(const QString& pagePath, const QString& header, const QString& footer, QByteArray& pdf,
                    int& pages, QString& error)
{
    ExportEngine* engine = exportEngine(&error);
    if (!engine)
        return false;
    const std::unique_ptr<ExportPrintJob> job = engine->createPrintJob();
    // The print job reports back through callbacks, so a local event loop runs until the finish
    // callback or the timer quits it.
    QEventLoop loop;
    bool finished = false;
    // A page that never loads must not hang a script.
    QTimer::singleShot(10 * 60 * 1000, &loop, [&] {
        error = QStringLiteral("printing did not finish in 10 minutes");
        loop.quit();
    });
    job->print(
        pagePath,
        [&](int page, int count) {
            // For each printed page, the header and footer texts are expanded with that page's
            // number and the page count.
            return std::array<QStringList, 2>{headerPartsForPage(header, page, count),
                                              headerPartsForPage(footer, page, count)};
        },
        [&](const QByteArray& bytes, int count, const QString& why) {
            pdf = bytes;
            pages = count;
            error = why;
            finished = true;
            loop.quit();
        });
    // If the finish callback already ran inside print, the loop is never entered.
    if (!finished)
        loop.exec();
    // On timeout finished stays false. An empty PDF counts as failure even when the job finished,
    // and error then holds the job's reason.
    return finished && !pdf.isEmpty();
}

} // namespace vidorka::cli
