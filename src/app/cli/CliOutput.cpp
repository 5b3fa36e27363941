/*
 * Implements the copy, template show, export and print-pdf commands, each ending with a JSON
 * summary on standard output. copy, export and print-pdf load a list, apply the filter options
 * through selectRows, and use --rows to set marked on films. export and print-pdf share
 * addExportOptions, readExportRun and buildPage, so both build the page bytes the same way; export
 * writes them to --out, while print-pdf prints them to PDF from a temporary file. Pagination and
 * PDF printing come from CliPrint only when VIDORKA_CLI_WINDOWS is defined; in other builds those
 * paths end in a usage exit. needsGuiApplication reads the raw arguments and must agree with that
 * split.
 */
#include "app/cli/CliOutput.h"

#include "app/cli/CliCommon.h"
#include "app/cli/CliFilterOptions.h"
#ifdef VIDORKA_CLI_WINDOWS
#include "app/cli/CliPrint.h"
#endif
#include "core/DataDir.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "media/MediaValues.h"
#include "output/ClipboardCopy.h"
#include "output/ExportMedia.h"
#include "output/ExportPage.h"
#include "output/ExportSave.h"
#include "output/Rtf.h"
#include "output/Templates.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// The data folder's settings; secrets stay out of reach (a memory store).
Settings readSettings(const QString& dataDir)
{
    Settings settings;
    // Secrets the settings file refers to go into a MemorySecretStore that is discarded on return,
    // so only the plain settings are used.
    MemorySecretStore secrets;
    SettingsFile::read(dataDir + QString::fromUtf16(DataFiles::SettingsFile), settings, secrets);
    return settings;
}

// "--rows 2,5": 1-based film rows, marked as the user marks them. Empty optional on bad input.
std::optional<std::vector<int>> parseRows(const QString& text, int filmCount)
{
    std::vector<int> rows;
    // Each comma-separated part is trimmed and must be a whole number in 1..filmCount: "2, 5" with
    // 10 films gives {2, 5}, while "0", "11", "x" or an empty part such as the one after "2,"
    // rejects the whole list, and so does empty text. Duplicates are kept as given.
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int row = part.trimmed().toInt(&ok);
        if (!ok || row < 1 || row > filmCount)
            return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

// The rows the filter options show; --rows marks films among all rows, as the user marks them.
bool selectRows(const CommandLine& line, LoadedList& list, std::vector<int>& shown, int* exitCode)
{
    FilterChoice filter;
    if (const std::optional<QString> error = readFilterOptions(line, filter)) {
        *exitCode = line.usageError(*error);
        return false;
    }
    // The filter is read and applied before --rows, so a bad filter option is reported even when
    // --rows is also wrong.
    shown = filteredRows(list.films, filter);
    // Without --rows, this function leaves every film's marked flag as it is.
    if (!line.isSet(QStringLiteral("rows")))
        return true;
    const std::optional<std::vector<int>> rows =
        parseRows(line.value(QStringLiteral("rows")), int(list.films.size()));
    if (!rows) {
        *exitCode = line.usageError(
            QStringLiteral("--rows takes film rows 1..%1 separated by commas").arg(list.films.size()));
        return false;
    }
    // Rows are checked against all films, not only the shown ones, and marking changes list.films
    // in place so that later output steps see it; marks already set are never cleared here.
    for (const int row : *rows)
        list.films[std::size_t(row - 1)].marked = true;
    return true;
}

// Appended to the usage errors of commands that need fonts or the web view in a build without
// VIDORKA_CLI_WINDOWS.
const QString NeedsWindows = QStringLiteral("needs the windows build (VIDORKA_BUILD_UI=ON)");

// What export and print-pdf share: the page's options, the films and where it goes.
struct ExportRun
{
    // Carries the export options, the optional fragment text and the films picked for output, in
    // output order.
    ExportInput input;
    QString dataDir;
    QString listPath;
    QString out;
};

QString exportOptionsUsage()
{
    return QStringLiteral(
               "[--no-poster] [--no-cast] [--no-plot] [--no-pages] [--original-title] [--extra FILE] "
               "[--rows 2,5] [--data-dir DIR] ") +
           filterOptionsUsage();
}

void addExportOptions(CommandLine& line)
{
    // out is registered here but only checked later, by readExportRun, so a missing --out is
    // reported after parsing succeeds.
    line.addValueOption(QStringLiteral("out"));
    line.addValueOption(QStringLiteral("extra"));
    line.addValueOption(QStringLiteral("rows"));
    for (const char* flag : {"no-poster", "no-cast", "no-plot", "no-pages", "original-title"})
        line.addFlag(QString::fromLatin1(flag));
    line.addDataDirOption();
    addFilterOptions(line);
}

std::optional<ExportRun> readExportRun(const CommandLine& line, int* exitCode)
{
    // Exactly one positional word, the list file, is accepted. Each failure below sets *exitCode
    // and returns empty.
    if (line.positional().size() != 1) {
        *exitCode = line.usageError();
        return std::nullopt;
    }
    if (!line.isSet(QStringLiteral("out"))) {
        *exitCode = line.usageError(QStringLiteral("missing --out"));
        return std::nullopt;
    }
    ExportRun run;
    run.dataDir = line.dataDir();
    run.out = line.value(QStringLiteral("out"));
    run.listPath = line.positional().constFirst();
    ExportOptions& options = run.input.options;
    options.poster = !line.isSet(QStringLiteral("no-poster"));
    options.cast = !line.isSet(QStringLiteral("no-cast"));
    options.plot = !line.isSet(QStringLiteral("no-plot"));
    options.pages = !line.isSet(QStringLiteral("no-pages"));
    options.originalTitle = line.isSet(QStringLiteral("original-title"));
    // An --extra file must open, or the command fails. The default ExtraPrintData file in the data
    // folder is optional: when it cannot be opened, the fragment stays empty.
    const QString extra = line.isSet(QStringLiteral("extra"))
                              ? line.value(QStringLiteral("extra"))
                              : run.dataDir + QString::fromUtf16(DataFiles::ExtraPrintData);
    QFile fragment(extra);
    if (fragment.open(QIODevice::ReadOnly)) {
        run.input.fragment = QString::fromUtf8(fragment.readAll());
    } else if (line.isSet(QStringLiteral("extra"))) {
        *exitCode = fail(ExitFailure, extra + QStringLiteral(": ") + fragment.errorString());
        return std::nullopt;
    }

    std::optional<LoadedList> list = openList(run.listPath, ExitFailure, exitCode);
    if (!list)
        return std::nullopt;
    std::vector<int> shown;
    if (!selectRows(line, *list, shown, exitCode))
        return std::nullopt;
    // rowsToOutput yields 1-based rows, so row 3 copies films[2]. The films are copied into the
    // run, which is why the loaded list can go out of scope when this returns.
    for (const int row : rowsToOutput(list->films, shown))
        run.input.films.push_back(list->films[std::size_t(row - 1)]);
    return run;
}

// The page's bytes, paginated with measured text when asked for.
std::optional<QByteArray> buildPage(const ExportRun& run, QString* error)
{
    // reader and media live in this frame and hooks points at media, so hooks must not be kept
    // past this call. buildExportPage uses them before they are destroyed.
    LibMediaReader reader;
    FilmExportMedia media(reader);
    ExportHooks hooks;
    hooks.media = &media;
#ifdef VIDORKA_CLI_WINDOWS
    // With --no-pages no measure is set, so the fonts' module is never loaded. In builds without
    // VIDORKA_CLI_WINDOWS the measure always stays empty.
    if (run.input.options.pages) {
        hooks.measure = pageTextMeasure(error);
        if (!hooks.measure)
            return std::nullopt;
    }
#endif
    return buildExportPage(run.dataDir, run.input, hooks, error);
}

bool writeOut(const QString& path, const QByteArray& bytes, int* exitCode)
{
    // QSaveFile writes to a temporary file and replaces path only on commit. A short write or a
    // failed commit therefore leaves an earlier file at path as it was.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    *exitCode = fail(ExitFailure, path + QStringLiteral(": ") + out.errorString());
    return false;
}

// Worked example: halfPoints 23 gives size 11.5, and rgb 0x00ff80 gives "#00ff80", because arg
// pads to six lowercase hex digits with zeros. Without a colour, "color" is JSON null.
Json runJson(const TextRun& run)
{
    const CharFormat& f = run.format;
    Json json = Json::object();
    json["text"] = run.text.toStdString();
    json["font"] = f.font.toStdString();
    json["size"] = f.halfPoints / 2.0;
    json["color"] =
        f.hasColor ? Json(QStringLiteral("#%1").arg(f.rgb, 6, 16, QChar(u'0')).toStdString()) : Json();
    json["bold"] = f.bold;
    json["italic"] = f.italic;
    json["underline"] = f.underline;
    return json;
}

} // namespace

int runCopy(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("vidorka-cli copy FILE.xls [--template NAME] [--rows 2,5] [--data-dir DIR] ") +
        filterOptionsUsage());
    line.addValueOption(QStringLiteral("template"));
    line.addValueOption(QStringLiteral("rows"));
    line.addDataDirOption();
    addFilterOptions(line);
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();
    const QString dataDir = line.dataDir();

    // The built-in film template with an empty separator is the fallback. An explicit --template
    // must be a plain name that loads, or the command fails. Without --template, the template
    // named by the settings' sablona is tried, and the fallback stays if it does not load.
    TemplatePair pair{defaultFilmTemplate(), RichDocument()};
    if (line.isSet(QStringLiteral("template"))) {
        const QString name = line.value(QStringLiteral("template"));
        if (!isPlainTemplateName(name))
            return line.usageError(QStringLiteral("not a template name: ") + name);
        std::optional<TemplatePair> named = loadTemplate(dataDir, name);
        if (!named)
            return fail(ExitFailure, QStringLiteral("no template %1 in %2").arg(name, dataDir));
        pair = std::move(*named);
    } else if (std::optional<TemplatePair> current = loadTemplate(dataDir, readSettings(dataDir).sablona)) {
        pair = std::move(*current);
    }

    int exitCode = ExitOk;
    std::optional<LoadedList> list = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    std::vector<int> shown;
    if (!selectRows(line, *list, shown, &exitCode))
        return exitCode;

    Json out = Json::object();
    const std::optional<RichDocument> document = Kopirovat(pair.film, pair.separator, list->films, shown);
    if (!document) {
        // When Kopirovat gives no document, all three fields are JSON null rather than empty
        // strings, and the exit is still ExitOk.
        out["plain"] = out["html"] = out["rtf"] = Json();
    } else {
        const ClipboardContent content = clipboardContent(*document);
        out["plain"] = content.plain.toStdString();
        out["html"] = content.html.toStdString();
        out["rtf"] = content.rtf.toStdString();
    }
    printJson(out);
    return ExitOk;
}

int runTemplate(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli template show FILE.rtf"));
    // The only accepted shape is two positional words: the literal show, then the RTF file.
    if (!line.parse(arguments) || line.positional().size() != 2 || line.positional()[0] != u"show")
        return line.usageError();
    const QString path = line.positional()[1];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ExitFailure, path + QStringLiteral(": ") + file.errorString());
    QString error;
    const std::optional<RichDocument> document = readRtf(file.readAll(), &error);
    if (!document)
        return fail(ExitFailure, path + QStringLiteral(": ") + error);
    // Each styled run becomes one JSON object from runJson, in the document's run order.
    Json runs = Json::array();
    for (const TextRun& run : document->runs())
        runs.push_back(runJson(run));
    Json out = Json::object();
    out["plain"] = document->plainText().toStdString();
    out["runs"] = std::move(runs);
    printJson(out);
    return ExitOk;
}

int runExport(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli export FILE.xls --out FILE.htm ") + exportOptionsUsage());
    addExportOptions(line);
    // Parsing comes before the build check, so a malformed command line is reported as a usage
    // error in every build.
    if (!line.parse(arguments))
        return line.usageError();
#ifndef VIDORKA_CLI_WINDOWS
    // Pages are cut by text measured with the font, which needs the windowing system.
    if (!line.isSet(QStringLiteral("no-pages")))
        return fail(ExitUsage,
                    QStringLiteral("export with pages ") + NeedsWindows + QStringLiteral("; use --no-pages"));
#endif
    int exitCode = ExitOk;
    const std::optional<ExportRun> run = readExportRun(line, &exitCode);
    if (!run)
        return exitCode;
    QString error;
    const std::optional<QByteArray> page = buildPage(*run, &error);
    if (!page)
        return fail(ExitFailure, error);
    if (!writeOut(run->out, *page, &exitCode))
        return exitCode;
    Json json = Json::object();
    // films counts the films after the filter and --rows; bytes is the size of the page as written
    // to --out.
    json["films"] = run->input.films.size();
    json["bytes"] = page->size();
    printJson(json);
    return ExitOk;
}

int runPrintPdf(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("vidorka-cli print-pdf FILE.xls --out FILE.pdf [--header T] [--footer T] ") +
        exportOptionsUsage());
    addExportOptions(line);
    line.addValueOption(QStringLiteral("header"));
    line.addValueOption(QStringLiteral("footer"));
    // As in export, options are parsed first, so a malformed line gives the parser's usage error
    // even in builds that cannot print.
    if (!line.parse(arguments))
        return line.usageError();
#ifndef VIDORKA_CLI_WINDOWS
    return fail(ExitUsage, QStringLiteral("print-pdf ") + NeedsWindows);
#else
    int exitCode = ExitOk;
    const std::optional<ExportRun> run = readExportRun(line, &exitCode);
    if (!run)
        return exitCode;
    QString error;
    const std::optional<QByteArray> page = buildPage(*run, &error);
    if (!page)
        return fail(ExitFailure, error);
    // The page is printed from a file of its own, as the window prints "tisk.htm".
    QTemporaryDir folder;
    // folder removes itself and the page file when runPrintPdf returns, which is after the PDF
    // bytes are already in memory.
    const QString pagePath = folder.path() + u'/' + QString::fromUtf16(ExportTexts::PageFile);
    // When the folder could not be made, its own error is reported; otherwise writeOut has already
    // set exitCode.
    if (!folder.isValid() || !writeOut(pagePath, *page, &exitCode))
        return folder.isValid() ? exitCode : fail(ExitFailure, folder.errorString());
    // The window's defaults: the list's name in the header's centre, "&p / &P" in the footer's.
    const QString header = line.isSet(QStringLiteral("header"))
                               ? line.value(QStringLiteral("header"))
                               : joinHeaderParts({}, QFileInfo(run->listPath).completeBaseName(), {});
    const QString footer =
        line.isSet(QStringLiteral("footer"))
            ? line.value(QStringLiteral("footer"))
            : joinHeaderParts({}, QString::fromUtf16(ExportSaveTexts::DefaultFooterCentre), {});
    QByteArray pdf;
    // Both pages and error are filled by printPageToPdf from the print job's report.
    int pages = 0;
    if (!printPageToPdf(pagePath, header, footer, pdf, pages, error))
        return fail(ExitFailure, error);
    if (!writeOut(run->out, pdf, &exitCode))
        return exitCode;
    Json json = Json::object();
    json["films"] = run->input.films.size();
    json["pages"] = pages;
    json["bytes"] = pdf.size();
    printJson(json);
    return ExitOk;
#endif
}

bool needsGuiApplication(const QStringList& arguments)
{
    // Works on the raw arguments before any CommandLine parses them. An empty line, and any other
    // command, needs no GUI application.
    if (arguments.isEmpty())
        return false;
    if (arguments.constFirst() == u"print-pdf")
        return true;
    // export needs one unless --no-pages appears anywhere among the arguments, matching the check
    // in runExport.
    return arguments.constFirst() == u"export" && !arguments.contains(QStringLiteral("--no-pages"));
}

} // namespace vidorka::cli
