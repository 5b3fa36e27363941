/*
 * Implements the "detail" subcommand, which reports what the detail panel shows for one grid row,
 * as JSON. It checks --row and --width, reads the settings without failing on them, and opens the
 * list. It then rebuilds the grid as the list opens: the remembered sort if pamatovat_razeni is
 * set, and the initial filter for today's date. The Nth shown row is passed to detailContent, and
 * an ActorPhotos lookup in the data folder adds a photo path to each cast entry.
 */
#include "app/cli/CliDetail.h"

#include "app/cli/CliCommon.h"
#include "browsing/ActorPhotos.h"
#include "browsing/DetailTexts.h"
#include "browsing/FilterCondition.h"
#include "browsing/Sorting.h"
#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

using Json = nlohmann::ordered_json;

// Accepts only a whole number above zero. "3" gives 3, while "0", "-2", "x" and numbers too large
// for int give nullopt.
std::optional<int> positiveNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int runDetail(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("vidorka-cli detail FILE.xls --row N [--width W] [--sidebar] [--data-dir DIR]"));
    line.addValueOption(QStringLiteral("row"));
    line.addValueOption(QStringLiteral("width"));
    line.addFlag(QStringLiteral("sidebar"));
    line.addDataDirOption();
    if (!line.parse(arguments))
        return line.usageError();
    // Exactly one positional argument, the list file, is allowed. A second one is named in the
    // error.
    if (line.positional().size() > 1)
        return line.usageError(QStringLiteral("unexpected argument: ") + line.positional()[1]);
    if (line.positional().isEmpty() || !line.isSet(QStringLiteral("row")))
        return line.usageError(QStringLiteral("missing FILE.xls or --row"));
    const std::optional<int> row = positiveNumber(line.value(QStringLiteral("row")));
    if (!row)
        return line.usageError(QStringLiteral("invalid value for --row: ") +
                               line.value(QStringLiteral("row")));
    // Without --width, the actors line is measured against DesignActorsLineWidth.
    int width = DesignActorsLineWidth;
    if (line.isSet(QStringLiteral("width"))) {
        const std::optional<int> given = positiveNumber(line.value(QStringLiteral("width")));
        if (!given)
            return line.usageError(QStringLiteral("invalid value for --width: ") +
                                   line.value(QStringLiteral("width")));
        width = *given;
    }
    const QString dataDir = line.dataDir();
    Settings settings;
    MemorySecretStore secrets; // nothing is written back
    // The result is ignored, so a missing or unreadable settings file leaves the defaults in
    // place.
    SettingsFile::read(dataDir + QString::fromUtf16(DataFiles::SettingsFile), settings, secrets);

    int exitCode = ExitOk;
    // openList has already printed the reason when it fails; exitCode is then ExitFailure.
    std::optional<LoadedList> list = openList(line.positional().constFirst(), ExitFailure, &exitCode);
    if (!list)
        return exitCode;
    // The grid as the list opens: sorted by the remembered column, the initial filters applied.
    if (settings.pamatovat_razeni) {
        const SortState sort = SortState::remembered(settings);
        sortFilms(list->films, sort.column, sort.descending);
    }
    // Today's date gives both the filter's year and its condition, so the same --row can pick a
    // different film on another day.
    const QDate today = Clock::system().now().date();
    const std::vector<int> shown =
        shownRows(list->films, FilterCondition(FilterState::initial(today.year(), settings), today));
    // --row counts 1-based among the shown films only. With 5 shown films, --row 6 is a usage
    // error.
    if (*row > int(shown.size()))
        return line.usageError(
            QStringLiteral("--row %1 is beyond the %2 shown films").arg(*row).arg(shown.size()));
    // shown holds 1-based indices into films, so both values are shifted down by one. For example,
    // with --row 2 and shown {4, 7}, the index is shown[1] = 7, which is films[6].
    const FilmRecord& film = list->films[std::size_t(shown[std::size_t(*row - 1)] - 1)];

    DetailOptions options;
    options.sidebarOpen = line.isSet(QStringLiteral("sidebar"));
    options.fullPaths = settings.zobrazovat_cestu;
    options.sizes = settings.zobrazovat_velikost;
    options.actorsLineWidth = width;
    options.dataDir = dataDir;
    const DetailContent content = detailContent(film, options);

    ActorPhotos photos(dataDir);
    Json cast = Json::array();
    for (const CastEntry& entry : content.cast) {
        // A cast entry whose key has no photo gets JSON null instead of an empty string.
        const QString photo = photos.find(entry.key);
        Json actor = Json::object();
        actor["name"] = entry.name.toStdString();
        actor["key"] = entry.key.toStdString();
        actor["photo"] = photo.isEmpty() ? Json() : Json(photo.toStdString());
        cast.push_back(std::move(actor));
    }
    Json files = Json::array();
    for (const QString& file : content.files)
        files.push_back(file.toStdString());
    Json out = Json::object();
    out["title"] = content.title.toStdString();
    // actorsLine is the text for the width chosen above; actorsTooltip comes from the same actors
    // content.
    out["actorsLine"] = content.actors.text().toStdString();
    out["actorsTooltip"] = content.actors.tooltip.toStdString();
    out["cast"] = std::move(cast);
    out["files"] = std::move(files);
    out["csfd"] = content.csfd.toStdString();
    out["imdb"] = content.imdb.toStdString();
    printJson(out);
    return ExitOk;
}

} // namespace vidorka::cli
