// The synchronisation service's replies as the client reads them: the login answer, the /check
// JSON (busy or a film list planned against local rows), the /export JSON written into a table,
// and a downloaded poster's type.
#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "sync/SyncProtocol.h"

#include <cstdint>

using namespace vidorka;

namespace {

// Local rows the check and the download meet: a film the service may hold, one it may not, and a
// row without a ČSFD address.
std::vector<FilmRecord> localRows()
{
    std::vector<FilmRecord> rows(3);
    rows[0][Col::Title] = QStringLiteral("Pulp Fiction");
    rows[0][Col::Url] = QStringLiteral("https://www.csfd.cz/film/8852-pulp-fiction/");
    rows[0][Col::Changed] = QStringLiteral("20240101120000");
    rows[1][Col::Title] = QStringLiteral("Na špatné straně");
    rows[1][Col::Url] =
        QStringLiteral("https://www.csfd.cz/film/535121-na-spatne-strane/;https://www.imdb.com/title/tt1/");
    rows[2][Col::Title] = QStringLiteral("Bez adresy");
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    sync::loginFailureText(sync::readLoginAnswer(reply));
    sync::imageTypeOf(reply);
    sync::checkBusy(reply);

    static const std::vector<FilmRecord> rows = localRows();
    static const Endpoints endpoints;
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    const sync::SyncMemory memory = sync::memoryOf(rows, endpoints.csfdDomain);
    sync::CheckContext context;
    context.memory = size % 2 ? &memory : nullptr;
    context.posterPresent = [](const QString& name) {
        return name.size() % 2 == 0;
    };
    sync::planCheck(reply, rows, endpoints.csfdDomain, now, nullptr, context);

    int skipped = 0;
    const auto films = sync::readDownloadReply(reply, &skipped);
    if (!films)
        return 0;
    FilmList table(Clock::system());
    for (const FilmRecord& row : rows)
        table.appendFilm(row);
    sync::FilmIdIndex index(rows, endpoints.csfdDomain);
    for (const sync::DownloadedFilm& film : *films) {
        sync::downloadedFilmUrl(film, endpoints);
        sync::applyDownloadedFilm(table, index, film, film.csfdId + QStringLiteral(".jpg"), endpoints);
    }
    return 0;
}
