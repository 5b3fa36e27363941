#include "app/cli/CliPrint.h"

#include "output/ui/ExportPrinting.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace vidorka::cli {

std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareWebEngineEnvironment();
    return std::make_unique<QGuiApplication>(argc, argv);
}

int measurePageText(const QString& text)
{
    return measureExportText(text);
}

bool printPageToPdf(const QString& pagePath, const QString& header, const QString& footer, QByteArray& pdf,
                    int& pages, QString& error)
{
    PagePrinter printer;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&printer, &PagePrinter::finished, &loop,
                     [&](const QByteArray& bytes, int count, const QString& why) {
                         pdf = bytes;
                         pages = count;
                         error = why;
                         finished = true;
                         loop.quit();
                     });
    // A page that never loads must not hang a script.
    QTimer::singleShot(10 * 60 * 1000, &loop, [&] {
        error = QStringLiteral("printing did not finish in 10 minutes");
        loop.quit();
    });
    printer.print(pagePath, header, footer);
    if (!finished)
        loop.exec();
    return finished && !pdf.isEmpty();
}

} // namespace vidorka::cli
