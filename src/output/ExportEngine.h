#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace vidorka {

// What the web engine module (OnDemandModule's WebExportModule) gives the program: the export's
// view and its printing. Plain virtual interfaces, no signals, so nothing of the module's Qt meta
// data is shared with the program.

// The page in a web view. UI thread.
class ExportPageView
{
public:
    virtual ~ExportPageView() = default;
    // The view's widget, a child of the parent given at creation; the view deletes it.
    virtual QWidget* widget() const = 0;
    virtual void load(const QString& pagePath) = 0;
    // Called when a page finished loading, with the page file's path.
    virtual void setLoadedCallback(std::function<void(bool ok, const QString& pagePath)> loaded) = 0;
};

// One print of a page file into PDF bytes. UI thread.
class ExportPrintJob
{
public:
    // The header's and the footer's three parts (left, centre, right) of a page.
    using Bands = std::function<std::array<QStringList, 2>(int page, int pageCount)>;
    // pdf is empty on failure.
    using Done = std::function<void(const QByteArray& pdf, int pageCount, const QString& error)>;
    virtual ~ExportPrintJob() = default;
    // Laid out in A4 pages whose text area holds 1067 px, no film block cut by a page end, the
    // bands in the margins; done follows once, later.
    virtual void print(const QString& pagePath, Bands bands, Done done) = 0;
};

class ExportEngine
{
public:
    virtual std::unique_ptr<ExportPageView> createView(QWidget* parent) = 0;
    virtual std::unique_ptr<ExportPrintJob> createPrintJob() = 0;
    // Draws a printed PDF's pages on a printer, each fitted to its page.
    virtual bool drawPdf(const QByteArray& pdf, QPrinter& printer, QString* error) = 0;

protected:
    ~ExportEngine() = default;
};

// The module's entry: the engine (alive until the program ends) for this interface version, or
// null. Settings Chromium needs are made on the first call; made before the application object,
// the call also prepares the shared OpenGL contexts of a visible web view.
inline constexpr int ExportEngineVersion = 1;
inline constexpr char ExportEngineFunction[] = "vidorka_export_engine";
using ExportEngineEntry = ExportEngine* (*)(int version);

// The engine, loading the module on the first call; null with the reason when it cannot be loaded.
ExportEngine* exportEngine(QString* error = nullptr);

} // namespace vidorka
