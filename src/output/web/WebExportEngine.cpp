// The export's web view and printing, in a module the programs load when first needed: it is what
// brings in Chromium, Qt Quick, QML and Qt PDF.
#include "output/ExportEngine.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <unistd.h>

// Qt's own (exported, without a public header): the context the web engine's compositor shares.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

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

// Settings Chromium needs before its first page: no sandbox when running as root (it refuses to
// start otherwise), no GPU on the offscreen platform. Values already set stay.
void prepareEnvironment()
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform == "minimal") {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    } else if (!qt_gl_global_share_context()) {
        // Loaded after the application was made (the window program): the shared context the web
        // engine would have made at the application's start is made now; it lives until the end.
        auto* context = new QOpenGLContext;
        context->setFormat(QSurfaceFormat::defaultFormat());
        context->create();
        qt_gl_set_global_share_context(context);
    }
}

class WebPageView final : public ExportPageView
{
public:
    explicit WebPageView(QWidget* parent) : m_view(new QWebEngineView(parent))
    {
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            if (m_loaded)
                m_loaded(ok, m_view->url().toLocalFile());
        });
    }
    ~WebPageView() override { delete m_view.data(); }

    QWidget* widget() const override { return m_view; }
    void load(const QString& pagePath) override { m_view->load(QUrl::fromLocalFile(pagePath)); }
    void setLoadedCallback(std::function<void(bool, const QString&)> loaded) override
    {
        m_loaded = std::move(loaded);
    }

private:
    QPointer<QWebEngineView> m_view;
    std::function<void(bool, const QString&)> m_loaded;
};

class WebPrintJob final : public ExportPrintJob
{
public:
    ~WebPrintJob() override { dropPage(); }

    void print(const QString& pagePath, Bands bands, Done done) override
    {
        // A fresh page each time: the print layout rearranges the document.
        dropPage();
        m_bands = std::move(bands);
        m_done = std::move(done);
        m_page = new QWebEnginePage;
        m_loadConnection =
            QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page, [this](bool ok) { loaded(ok); });
        m_page->load(QUrl::fromLocalFile(pagePath));
    }

private:
    // A page going away answers its waiting scripts with nothing; those answers are not this
    // print's.
    void dropPage()
    {
        m_dropping = true;
        delete m_page;
        m_page = nullptr;
        m_dropping = false;
    }

    void loaded(bool ok)
    {
        if (!ok) {
            finish({}, QStringLiteral("the page could not be loaded"));
            return;
        }
        QObject::disconnect(m_loadConnection);
        m_page->runJavaScript(paginateScript(),
                              [this](const QVariant& result) { paginated(result.toInt()); });
    }

    void paginated(int pages)
    {
        if (m_dropping)
            return;
        if (pages < 1) {
            finish({}, QStringLiteral("the page could not be laid out"));
            return;
        }
        m_pages = pages;
        QJsonArray parts;
        for (int page = 1; page <= pages; ++page) {
            const std::array<QStringList, 2> band = m_bands(page, pages);
            parts.append(QJsonArray{toJson(band[0]), toJson(band[1])});
        }
        m_page->runJavaScript(headersScript(parts), [this](const QVariant&) {
            if (m_dropping)
                return;
            const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
            m_page->printToPdf(
                [this](const QByteArray& pdf) {
                    finish(pdf, pdf.isEmpty() ? QStringLiteral("printing to PDF failed") : QString());
                },
                layout);
        });
    }

    void finish(const QByteArray& pdf, const QString& error)
    {
        if (m_dropping)
            return;
        // The callback may start the next print, which replaces what this one holds.
        const Done done = std::move(m_done);
        if (done)
            done(pdf, error.isEmpty() ? m_pages : 0, error);
    }

    QWebEnginePage* m_page = nullptr;
    QMetaObject::Connection m_loadConnection;
    Bands m_bands;
    Done m_done;
    int m_pages = 0;
    bool m_dropping = false;
};

class WebEngine final : public ExportEngine
{
public:
    std::unique_ptr<ExportPageView> createView(QWidget* parent) override
    {
        return std::make_unique<WebPageView>(parent);
    }
    std::unique_ptr<ExportPrintJob> createPrintJob() override { return std::make_unique<WebPrintJob>(); }

    bool drawPdf(const QByteArray& pdf, QPrinter& printer, QString* error) override
    {
        const auto failed = [error](const QString& why) {
            if (error)
                *error = why;
            return false;
        };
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
};

} // namespace

} // namespace vidorka

extern "C" Q_DECL_EXPORT vidorka::ExportEngine* vidorka_export_engine(int version)
{
    if (version != vidorka::ExportEngineVersion)
        return nullptr;
    static vidorka::WebEngine* engine = [] {
        vidorka::prepareEnvironment();
        return new vidorka::WebEngine;
    }();
    return engine;
}
