/*
 * Prints the generated page and then delivers the result. PagePrinter::print hands the page to the
 * engine's print job with a callback that expands the header and footer for each page. It reports
 * through finished(), also when no engine is available, and m_busy refuses a second print until
 * then. toPrinter sends the PDF on: a PDF-file printer gets the bytes written atomically, a native
 * printer goes through lp, and otherwise the engine draws the pages onto the printer.
 */
#include "output/ui/ExportPrinting.h"

#include "output/ExportEngine.h"
#include "output/ExportSave.h"

#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

namespace vidorka {

PagePrinter::PagePrinter(QObject* parent) : QObject(parent)
{}

PagePrinter::~PagePrinter() = default;

bool PagePrinter::print(const QString& pagePath, const QString& header, const QString& footer)
{
    if (m_busy)
        return false;
    m_busy = true;
    // Every path clears m_busy before emitting, so a slot on finished() can start the next print.
    const auto done = [this](const QByteArray& pdf, int pages, const QString& error) {
        m_busy = false;
        emit finished(pdf, pages, error);
    };
    QString error;
    ExportEngine* engine = exportEngine(&error);
    if (!engine) {
        // Queued, so finished() comes only after print() has returned true, as it does for a real
        // job.
        QMetaObject::invokeMethod(
            this, [done, error] { done({}, 0, error); }, Qt::QueuedConnection);
        return true;
    }
    // The job is created on the first print and reused for later ones.
    if (!m_job)
        m_job = engine->createPrintJob();
    m_job->print(
        pagePath,
        [header, footer](int page, int pages) {
            // Called for each page with its number and the page count, so "&p" and "&P" can be
            // filled in per page.
            return std::array<QStringList, 2>{headerPartsForPage(header, page, pages),
                                              headerPartsForPage(footer, page, pages)};
        },
        done);
    return true;
}

bool PagePrinter::toPrintQueue(const QByteArray& pdf, const QString& printerName, int copies, QString* error)
{
    // Searched for in PATH; an empty result means there is no print queue to use.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        if (error)
            *error = QStringLiteral("no print queue (lp)");
        return false;
    }
    QTemporaryFile file;
    // A short write or a failed flush stops before lp runs, so lp never reads a partial file.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Separate arguments: a printer's name never reaches a shell. "lp" has read the file when it
    // returns, so the temporary copy may go then.
    QStringList arguments;
    if (!printerName.isEmpty())
        arguments << QStringLiteral("-d") << printerName;
    // Copies below 1 are sent as 1; "--" ends lp's options, so a file name starting with "-" is
    // still read as a file.
    arguments << QStringLiteral("-n") << QString::number(std::max(1, copies)) << QStringLiteral("-t")
              << QStringLiteral("Vidorka") << QStringLiteral("--") << file.fileName();
    QProcess process;
    process.start(lp, arguments);
    // Waits at most 60 s; a timeout, a crash or a non-zero exit counts as failure, with lp's
    // standard error as the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

bool PagePrinter::toPrinter(const QByteArray& pdf, QPrinter& printer, QString* error)
{
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so a
        // failed write leaves an existing file untouched.
        QSaveFile file(printer.outputFileName());
        if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit())
            return true;
        return failed(file.errorString());
    }
    if (printer.outputFormat() == QPrinter::NativeFormat &&
        toPrintQueue(pdf, printer.printerName(), printer.copyCount()))
        return true;
    // Without a print queue that takes PDF the pages go to the printer as pictures.
    QString why;
    ExportEngine* engine = exportEngine(&why);
    if (!engine)
        return failed(why);
    return engine->drawPdf(pdf, printer, error);
}

} // namespace vidorka
