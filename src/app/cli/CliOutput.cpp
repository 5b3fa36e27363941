#include "app/cli/CliOutput.h"

#include "app/cli/CliCommon.h"
#include "core/DataDir.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "media/MediaValues.h"
#include "output/ClipboardCopy.h"
#include "output/ExportMedia.h"
#include "output/ExportPage.h"
#include "output/Rtf.h"
#include "output/Templates.h"

#include <QFile>
#include <QSaveFile>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// The data folder's settings; secrets stay out of reach (a memory store).
Settings readSettings(const QString& dataDir)
{
    Settings settings;
    MemorySecretStore secrets;
    SettingsFile::read(dataDir + QString::fromUtf16(DataFiles::SettingsFile), settings, secrets);
    return settings;
}

// "--rows 2,5": 1-based film rows, marked as the user marks them. Empty optional on bad input.
std::optional<std::vector<int>> parseRows(const QString& text, int filmCount)
{
    std::vector<int> rows;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int row = part.trimmed().toInt(&ok);
        if (!ok || row < 1 || row > filmCount)
            return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

// Marks --rows; without it every film counts as shown.
bool selectRows(const CommandLine& line, LoadedList& list, std::vector<int>& shown, int* exitCode)
{
    shown.clear();
    for (int row = 1; row <= int(list.films.size()); ++row)
        shown.push_back(row);
    if (!line.isSet(QStringLiteral("rows")))
        return true;
    const std::optional<std::vector<int>> rows =
        parseRows(line.value(QStringLiteral("rows")), int(list.films.size()));
    if (!rows) {
        *exitCode = line.usageError(
            QStringLiteral("--rows takes film rows 1..%1 separated by commas").arg(list.films.size()));
        return false;
    }
    for (const int row : *rows)
        list.films[std::size_t(row - 1)].marked = true;
    return true;
}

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
        QStringLiteral("vidorka-cli copy FILE.xls [--template NAME] [--rows 2,5] [--data-dir DIR]"));
    line.addValueOption(QStringLiteral("template"));
    line.addValueOption(QStringLiteral("rows"));
    line.addDataDirOption();
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();
    const QString dataDir = line.dataDir();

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
    CommandLine line(QStringLiteral(
        "vidorka-cli export FILE.xls --out FILE.htm --no-pages [--no-poster] [--no-cast] [--no-plot] "
        "[--original-title] [--extra FILE] [--rows 2,5] [--data-dir DIR]"));
    line.addValueOption(QStringLiteral("out"));
    line.addValueOption(QStringLiteral("extra"));
    line.addValueOption(QStringLiteral("rows"));
    for (const char* flag : {"no-poster", "no-cast", "no-plot", "no-pages", "original-title"})
        line.addFlag(QString::fromLatin1(flag));
    line.addDataDirOption();
    if (!line.parse(arguments) || line.positional().size() != 1)
        return line.usageError();
    if (!line.isSet(QStringLiteral("out")))
        return line.usageError(QStringLiteral("missing --out"));
    // Pages are cut by text measured with the font, which needs the windowing system.
    if (!line.isSet(QStringLiteral("no-pages")))
        return line.usageError(QStringLiteral("pagination measures text with the font and needs the windows; "
                                              "use --no-pages"));
    const QString dataDir = line.dataDir();

    ExportInput input;
    input.options.poster = !line.isSet(QStringLiteral("no-poster"));
    input.options.cast = !line.isSet(QStringLiteral("no-cast"));
    input.options.plot = !line.isSet(QStringLiteral("no-plot"));
    input.options.pages = false;
    input.options.originalTitle = line.isSet(QStringLiteral("original-title"));
    const QString extra = line.isSet(QStringLiteral("extra"))
                              ? line.value(QStringLiteral("extra"))
                              : dataDir + QString::fromUtf16(DataFiles::ExtraPrintData);
    QFile fragment(extra);
    if (fragment.open(QIODevice::ReadOnly))
        input.fragment = QString::fromUtf8(fragment.readAll());
    else if (line.isSet(QStringLiteral("extra")))
        return fail(ExitFailure, extra + QStringLiteral(": ") + fragment.errorString());

    int exitCode = ExitOk;
    std::optional<LoadedList> list = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    std::vector<int> shown;
    if (!selectRows(line, *list, shown, &exitCode))
        return exitCode;
    for (const int row : rowsToOutput(list->films, shown))
        input.films.push_back(list->films[std::size_t(row - 1)]);

    QString error;
    LibMediaReader reader;
    FilmExportMedia media(reader);
    ExportHooks hooks;
    hooks.media = &media;
    const std::optional<QByteArray> page = buildExportPage(dataDir, input, hooks, &error);
    if (!page)
        return fail(ExitFailure, error);
    QSaveFile out(line.value(QStringLiteral("out")));
    if (!out.open(QIODevice::WriteOnly) || out.write(*page) != page->size() || !out.commit())
        return fail(ExitFailure,
                    line.value(QStringLiteral("out")) + QStringLiteral(": ") + out.errorString());
    Json json = Json::object();
    json["films"] = input.films.size();
    json["bytes"] = page->size();
    printJson(json);
    return ExitOk;
}

} // namespace vidorka::cli

namespace vidorka::cli {

int runPrintPdf(const QStringList&)
{
    return fail(ExitUsage, QStringLiteral("print-pdf: not built yet"));
}

} // namespace vidorka::cli
