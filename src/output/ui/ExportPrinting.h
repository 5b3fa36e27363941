#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QPrinter;

namespace vidorka {

class ExportPrintJob;

// Height of word-wrapped text in Arial 7 pt in a box 660 px wide, at the page's 96 dpi whatever
// the screen. UI thread (fonts).
int measureExportText(const QString& text);

// Printing the generated page as "Vytisknout" does: the page is laid out in A4 pages whose text
// area holds 1067 px (the height pagination fills), no film block cut by a page end, with the
// three-part header and footer ("&b" between parts, "&p" page number, "&P" page count) in the
// margins; Chromium, from the web engine module loaded on the first print, prints it to a PDF
// that keeps the text. UI thread.
class PagePrinter final : public QObject
{
    Q_OBJECT

public:
    explicit PagePrinter(QObject* parent = nullptr);
    ~PagePrinter() override;

    // Starts printing the page file; finished() follows. False while a print runs.
    bool print(const QString& pagePath, const QString& header, const QString& footer);
    bool busy() const { return m_busy; }

    // Puts a printed PDF on a printer: a PDF file printer gets the bytes as they are and a printer
    // of the print queue the PDF itself (text kept); only without a queue does a printer get the
    // pages drawn at its resolution, each fitted to its page.
    static bool toPrinter(const QByteArray& pdf, QPrinter& printer, QString* error = nullptr);
    // A printer of the system's print queue takes the PDF itself through "lp", so its text stays
    // text; false (nothing sent) when "lp" is missing or refuses the job.
    static bool toPrintQueue(const QByteArray& pdf, const QString& printerName, int copies,
                             QString* error = nullptr);

signals:
    // pdf is empty on failure.
    void finished(const QByteArray& pdf, int pages, const QString& error);

private:
    std::unique_ptr<ExportPrintJob> m_job;
    bool m_busy = false;
};

} // namespace vidorka
