#include "output/ui/ExportPrinting.h"

#include "output/ExportSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QtMath>
#include <algorithm>
#include <unistd.h>

namespace vidorka {

namespace {

// The sheet in CSS pixels (96 per inch): A4 is 793.7 × 1122.5. The text area keeps the height
// pagination fills; the bands above and below hold the header and the footer.
constexpr int SheetWidth = 793;
constexpr int SheetHeight = 1121;
constexpr int TextHeight = 1067;
constexpr int Band = 27;

// Moves the body's nodes into sheets: a node that no longer fits starts the next sheet, a forced
// page break (the "film1" class) ends one. The search box is left out, as print media hide it.
// The nodes wait outside the document, so each measure lays out one sheet only (1,000 films: 1 s
// instead of 17 s with the rest still in the body, export_view_bench). Returns the sheet count.
QString paginateScript()
{
    return QStringLiteral(R"JS((function () {
var H = %1, BAND = %2, SW = %3, SH = %4;
var body = document.body;
var search = document.getElementById('hledani-obal');
if (search) search.parentNode.removeChild(search);
var w = Math.min(body.clientWidth, SW - 40); // a template without a width still fits the sheet
var style = document.createElement('style');
style.textContent = '@page{size:210mm 297mm;margin:0}html,body{margin:0!important;padding:0!important;width:auto!important}' +
  '.vidorka-list{position:relative;height:' + SH + 'px;width:' + w + 'px;margin-left:' + Math.max(0, Math.floor((SW - w) / 2)) +
  'px;break-after:page;overflow:hidden}' +
  '.vidorka-text{position:absolute;top:' + BAND + 'px;left:0;width:100%;display:flow-root}' +
  '.vidorka-header,.vidorka-footer{position:absolute;left:0;width:100%;height:14px;font:8pt Arial,sans-serif;white-space:pre}' +
  '.vidorka-header{top:8px}.vidorka-footer{bottom:6px}' +
  '.vidorka-header div,.vidorka-footer div{position:absolute;top:0;left:0;width:100%}';
document.head.appendChild(style);
var nodes = [];
var waiting = document.createDocumentFragment();
Array.prototype.slice.call(body.childNodes).forEach(function (n) {
  if (n.nodeType == 1 && (n.tagName == 'SCRIPT' || n.tagName == 'STYLE')) return;
  nodes.push(n);
  waiting.appendChild(n);
});
var sheets = [], text = null, used = false;
function newSheet() {
  var sheet = document.createElement('div');
  sheet.className = 'vidorka-list';
  var header = document.createElement('div');
  header.className = 'vidorka-header';
  text = document.createElement('div');
  text.className = 'vidorka-text';
  var footer = document.createElement('div');
  footer.className = 'vidorka-footer';
  sheet.appendChild(header);
  sheet.appendChild(text);
  sheet.appendChild(footer);
  body.appendChild(sheet);
  sheets.push(sheet);
  used = false;
}
newSheet();
for (var i = 0; i < nodes.length; ++i) {
  var n = nodes[i];
  text.appendChild(n);
  var shown = n.nodeType == 1 || (n.nodeType == 3 && /\S/.test(n.data));
  if (!shown) continue;
  if (used && text.offsetHeight > H) {
    newSheet();
    text.appendChild(n);
  }
  used = true;
  if (n.nodeType == 1) {
    var cs = getComputedStyle(n);
    if (cs.breakAfter == 'page' || cs.breakAfter == 'always' || cs.pageBreakAfter == 'always') newSheet();
  }
}
if (!used && sheets.length > 1) body.removeChild(sheets.pop());
window.vidorkaSheets = sheets;
return sheets.length;
})())JS")
        .arg(TextHeight)
        .arg(Band)
        .arg(SheetWidth)
        .arg(SheetHeight);
}

// Writes each sheet's header and footer parts (left, centre, right) as text.
QString headersScript(const QJsonArray& parts)
{
    return QStringLiteral(R"JS((function (parts) {
var align = ['left', 'center', 'right'];
function fill(box, texts) {
  for (var k = 0; k < 3; ++k) {
    var d = document.createElement('div');
    d.style.textAlign = align[k];
    d.textContent = texts[k];
    box.appendChild(d);
  }
}
var sheets = window.vidorkaSheets;
for (var i = 0; i < sheets.length; ++i) {
  fill(sheets[i].children[0], parts[i][0]);
  fill(sheets[i].children[2], parts[i][1]);
}
return sheets.length;
})(%1))JS")
        .arg(QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact)));
}

QJsonArray toJson(const QStringList& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}

} // namespace

void prepareWebEngineEnvironment()
{
    // Chromium's sandbox cannot start as root; there is nothing it could protect from there.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal") {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int measureExportText(const QString& text)
{
    static const QFontMetricsF metrics = [] {
        QFont font(QStringLiteral("Arial")); // Liberation Sans through the fontconfig alias
        font.setPointSizeF(7);
        QImage page(1, 1, QImage::Format_ARGB32);
        page.setDotsPerMeterX(3780); // 96 dpi, as the web view lays out
        page.setDotsPerMeterY(3780);
        return QFontMetricsF(font, &page);
    }();
    return qCeil(metrics.boundingRect(QRectF(0, 0, 660, 1e9), Qt::TextWordWrap, text).height());
}

PagePrinter::PagePrinter(QObject* parent) : QObject(parent)
{}

PagePrinter::~PagePrinter() = default;

bool PagePrinter::print(const QString& pagePath, const QString& header, const QString& footer)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_header = header;
    m_footer = footer;
    // A fresh page each time: the print layout rearranges the document.
    delete m_page;
    m_page = new QWebEnginePage(this);
    connect(m_page, &QWebEnginePage::loadFinished, this, &PagePrinter::loaded);
    m_page->load(QUrl::fromLocalFile(pagePath));
    return true;
}

void PagePrinter::loaded(bool ok)
{
    if (!ok) {
        done({}, QStringLiteral("the page could not be loaded"));
        return;
    }
    disconnect(m_page, &QWebEnginePage::loadFinished, this, &PagePrinter::loaded);
    m_page->runJavaScript(paginateScript(), [this](const QVariant& result) { paginated(result.toInt()); });
}

void PagePrinter::paginated(int pages)
{
    if (pages < 1) {
        done({}, QStringLiteral("the page could not be laid out"));
        return;
    }
    m_pages = pages;
    QJsonArray parts;
    for (int page = 1; page <= pages; ++page)
        parts.append(QJsonArray{toJson(headerPartsForPage(m_header, page, pages)),
                                toJson(headerPartsForPage(m_footer, page, pages))});
    m_page->runJavaScript(headersScript(parts), [this](const QVariant&) {
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        m_page->printToPdf(
            [this](const QByteArray& pdf) {
                done(pdf, pdf.isEmpty() ? QStringLiteral("printing to PDF failed") : QString());
            },
            layout);
    });
}

void PagePrinter::done(const QByteArray& pdf, const QString& error)
{
    m_busy = false;
    emit finished(pdf, error.isEmpty() ? m_pages : 0, error);
}

bool PagePrinter::toPrintQueue(const QByteArray& pdf, const QString& printerName, int copies, QString* error)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        if (error)
            *error = QStringLiteral("no print queue (lp)");
        return false;
    }
    QTemporaryFile file;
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
    arguments << QStringLiteral("-n") << QString::number(std::max(1, copies)) << QStringLiteral("-t")
              << QStringLiteral("Vidorka") << QStringLiteral("--") << file.fileName();
    QProcess process;
    process.start(lp, arguments);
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
        QSaveFile file(printer.outputFileName());
        if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit())
            return true;
        return failed(file.errorString());
    }
    if (printer.outputFormat() == QPrinter::NativeFormat &&
        toPrintQueue(pdf, printer.printerName(), printer.copyCount()))
        return true;
    // Without a print queue that takes PDF the pages go to the printer as pictures.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(pdf) != pdf.size() || !copy.flush())
        return failed(copy.errorString());
    QPdfDocument document;
    if (document.load(copy.fileName()) != QPdfDocument::Error::None)
        return failed(QStringLiteral("the printed page could not be read"));
    QPainter painter;
    if (!painter.begin(&printer))
        return failed(QStringLiteral("the printer could not be started"));
    const QRect area = painter.viewport();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        const QSizeF size = document.pagePointSize(i);
        const double scale = std::min(area.width() / size.width(), area.height() / size.height());
        const QImage image = document.render(i, (size * scale).toSize());
        painter.drawImage(area.topLeft(), image);
    }
    return painter.end();
}

} // namespace vidorka
