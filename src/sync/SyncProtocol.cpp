/*
 * Holds the stateless parts of the synchronisation protocol: reading the service's login, check
 * and download replies, building the JSON bodies it is sent, and matching table rows to ČSFD ids.
 * planCheck compares the service's films and removal records with the table (through FilmIdIndex
 * and the memory of the last synchronisation) and splits them into send, fetch and remove lists.
 * buildUploadData and buildDownloadRequest turn those lists into request bodies, and
 * readDownloadReply with applyDownloadedFilm writes fetched films back into the list. Times travel
 * as 14-digit "yyyyMMddhhmmss" stamps, which sort as strings in time order.
 */
#include "sync/SyncProtocol.h"

#include "core/Clock.h"
#include "core/Endpoints.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace vidorka::sync {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString& text)
{
    // toStdString gives the UTF-8 bytes that nlohmann::json stores.
    return text.toStdString();
}

// A JSON value as an id: a string of digits, or a whole non-negative number.
QString idOf(const QJsonValue& value)
{
    // A string id must be all digits; "12a" or "" gives an empty id, which every caller treats as
    // unusable.
    if (value.isString())
        return isDigits(value.toString()) ? value.toString() : QString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Only whole numbers below 9e15 are accepted, where a double still holds each integer
        // exactly: 42.0 gives "42", while 42.5 or -1 give nothing.
        if (d >= 0 && d < 9.0e15 && d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return {};
}

// A reply object with its "movies" array.
std::optional<QJsonObject> replyWithMovies(const QByteArray& reply, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &parseError);
    // Both a parse failure and valid JSON that is not an object, such as an array, are refused,
    // with the reason written only when error is given.
    if (doc.isNull() || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("the reply is not a JSON object");
        return std::nullopt;
    }
    if (!doc.object().value(QStringLiteral("movies")).isArray()) {
        if (error)
            *error = QStringLiteral("the reply has no \"movies\" array");
        return std::nullopt;
    }
    return doc.object();
}

std::optional<QJsonArray> moviesOf(const QByteArray& reply, QString* error)
{
    const std::optional<QJsonObject> object = replyWithMovies(reply, error);
    if (!object)
        return std::nullopt;
    return object->value(QStringLiteral("movies")).toArray();
}

// Members of a downloaded film read into columns, in the column order.
struct MemberColumn
{
    // The member name in a downloaded film object.
    QStringView member;
    // The FilmRecord column the member fills. applyDownloadedFilm stops its loop at Col::Note, so
    // the order of the entries matters.
    int column;
};
// clang-format off
constexpr MemberColumn DownloadedMembers[] = {
    {u"title", Col::Title},           {u"originalTitle", Col::OriginalTitle}, {u"genre", Col::Genres},
    {u"director", Col::Director},     {u"country", Col::Country},             {u"year", Col::Year},
    {u"length", Col::Length},         {u"csfdRating", Col::CsfdRating},       {u"imdbRating", Col::ImdbRating},
    {u"userRating", Col::UserRating}, {u"watched", Col::Watched},             {u"addedDate", Col::AddedDate},
    {u"custom1", Col::Custom1},       {u"custom2", Col::Custom2},             {u"custom3", Col::Custom3},
    {u"actors", Col::Actors},         {u"minLength", Col::MinLength},         {u"maxLength", Col::MaxLength},
    {u"content", Col::Content},       {u"note", Col::Note},                   {u"hd", Col::Hd},
    {u"serial", Col::Serial},
};
// clang-format on

} // namespace

LoginAnswer readLoginAnswer(const QByteArray& body)
{
    // "-" means no attempts are left, and one digit is the number of attempts left after a wrong
    // account. Every other body, including an empty one, counts as success; "3" gives WrongAccount
    // with 3.
    if (body == "-")
        return {LoginAnswer::Exhausted, 0};
    if (body.size() == 1 && body[0] >= '0' && body[0] <= '9')
        return {LoginAnswer::WrongAccount, body[0] - '0'};
    return {LoginAnswer::Success, 0};
}

QString loginFailureText(const LoginAnswer& answer)
{
    switch (answer.kind) {
    case LoginAnswer::Success:
        return {};
    case LoginAnswer::Exhausted:
        return QStringLiteral("Všechny pokusy o přihlášení byly vyčerpány.\rVynulování proběhne o půlnoci.");
    case LoginAnswer::WrongAccount:
        break;
    }
    // The endings follow the count: 1 gives "Zbývá 1 pokus.", 2 to 4 give "Zbývají 3 pokusy.", and
    // 0 or 5 and above give "Zbývá 5 pokusů.".
    const int n = answer.attemptsLeft;
    QString ending = QStringLiteral("á");
    QString ending2 = QStringLiteral("ů");
    if (n >= 2 && n <= 4) {
        ending = QStringLiteral("ají");
        ending2 = QStringLiteral("y");
    } else if (n == 1) {
        ending2.clear();
    }
    return QStringLiteral("Neexistující účet či špatné heslo. Zbýv") + ending + u' ' + QString::number(n) +
           QStringLiteral(" pokus") + ending2 + u'.';
}

bool isValidStamp(const QString& stamp)
{
    // Rejecting anything but exactly 14 digits keeps the slices below at fixed positions.
    if (stamp.size() != 14 || !isDigits(stamp))
        return false;
    auto n = [&](int from, int count) {
        return QStringView(stamp).mid(from, count).toInt();
    };
    // The slices are year, month, day, hour, minute and second, so a month of 13 or an hour of 24
    // fails QDate or QTime validity.
    return QDate::isValid(n(0, 4), n(4, 2), n(6, 2)) && QTime::isValid(n(8, 2), n(10, 2), n(12, 2));
}

std::optional<QString> serviceDateStamp(const QString& text)
{
    QString stamp;
    // Eight characters are taken as a date alone and get midnight; isValidStamp below checks that
    // they are digits.
    if (text.size() == 8) {
        stamp = text + QStringLiteral("000000");
    } else {
        // "yyyy-mm-dd hh:nn:ss", optionally ".zzz" after it.
        if (text.size() < 19 || (text.size() > 19 && text[19] != u'.'))
            return std::nullopt;
        // Date and time may be separated by a space or by 'T'.
        const QChar sep = text[10];
        if (text[4] != u'-' || text[7] != u'-' || (sep != u' ' && sep != u'T') || text[13] != u':' ||
            text[16] != u':')
            return std::nullopt;
        // Fractional seconds must be digits and are then dropped. A trailing "." with nothing
        // after it fails here, because isDigits refuses empty text.
        if (text.size() > 19 && !isDigits(text.mid(20)))
            return std::nullopt;
        // Digits are taken from fixed positions: "1234-05-06 07:08:09" becomes "12340506070809".
        stamp = text.mid(0, 4) + text.mid(5, 2) + text.mid(8, 2) + text.mid(11, 2) + text.mid(14, 2) +
                text.mid(17, 2);
    }
    if (!isValidStamp(stamp))
        return std::nullopt;
    return stamp;
}

QString uploadDate(const QString& stamp)
{
    // The reverse form for uploads: "12340506070809" becomes "1234-05-06 07:08:09". Callers pass a
    // stamp already known to be valid.
    return stamp.mid(0, 4) + u'-' + stamp.mid(4, 2) + u'-' + stamp.mid(6, 2) + u' ' + stamp.mid(8, 2) + u':' +
           stamp.mid(10, 2) + u':' + stamp.mid(12, 2);
}

QString listFileDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // The file's modification day in local time, or empty when there is no file.
    return info.lastModified().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

bool isDigits(const QString& text)
{
    // Empty text is not counted as digits, so an empty id never passes as one.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII 0 to 9 count; other Unicode digits are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString csfdIdOfUrl(const QString& url, const QString& csfdDomain)
{
    // Looks for "<domain>/film/" followed by digits that end at the end of the text, at '-' or at
    // ';'. A match like "/film/12ab" is passed over and the search resumes after that marker, so a
    // later address in the same cell, where addresses are joined by ';', still counts.
    const QString marker = csfdDomain + QStringLiteral("/film/");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = url.indexOf(marker, from);
        if (at < 0)
            return {};
        const qsizetype start = at + marker.size();
        qsizetype end = start;
        while (end < url.size() && url[end] >= u'0' && url[end] <= u'9')
            ++end;
        if (end > start && (end == url.size() || url[end] == u'-' || url[end] == u';'))
            return url.mid(start, end - start);
        from = start;
    }
}

FilmIdIndex::FilmIdIndex(const std::vector<FilmRecord>& rows, const QString& csfdDomain)
{
    m_rows.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString id = csfdIdOfUrl(rows[i][Col::Url], csfdDomain);
        if (!id.isEmpty())
            m_rows.insert(id, m_rows.value(id, int(i) + 1));
        else if (!rows[i][Col::Url].isEmpty() || !rows[i][Col::Title].isEmpty())
            ++m_withoutId;
    }
}

void FilmIdIndex::add(const QString& id, int row)
{
    // As in the constructor, an id already present keeps its first row.
    if (!m_rows.contains(id))
        m_rows.insert(id, row);
}

SyncMemory memoryOf(const std::vector<FilmRecord>& rows, const QString& csfdDomain)
{
    SyncMemory memory;
    memory.reserve(qsizetype(rows.size()));
    for (const FilmRecord& film : rows) {
        const QString id = csfdIdOfUrl(film[Col::Url], csfdDomain);
        // The first row with an id wins, matching FilmIdIndex, so the memory and the index agree
        // on duplicates.
        if (!id.isEmpty() && !memory.contains(id))
            memory.insert(id, film[Col::Changed]);
    }
    return memory;
}

std::optional<int> checkBusy(const QByteArray& reply)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    // Anything other than an object with "busy" true, including a malformed reply, means the
    // service is not busy.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("busy")).toBool())
        return std::nullopt;
    // A missing "retryAfter" gives 1, and the value is clamped to 1..10: 0 becomes 1 and 30
    // becomes 10.
    return std::clamp(doc.object().value(QStringLiteral("retryAfter")).toInt(1), 1, 10);
}

std::optional<CheckPlan> planCheck(const QByteArray& reply, const std::vector<FilmRecord>& rows,
                                   const QString& csfdDomain, const QDateTime& now, QString* error,
                                   const CheckContext& context)
{
    // A reply shorter than the smallest JSON object, "{}", is refused before parsing.
    if (reply.size() < 2) {
        if (error)
            *error = QStringLiteral("the check reply is shorter than 2 characters");
        return std::nullopt;
    }
    const std::optional<QJsonObject> object = replyWithMovies(reply, error);
    if (!object)
        return std::nullopt;
    const QJsonArray movies = object->value(QStringLiteral("movies")).toArray();

    const QString checkTime = TimeText::stamp(now);
    const FilmIdIndex index(rows, csfdDomain);
    CheckPlan plan;
    // An empty run means the service does not know runs; removals are then never decided from
    // tombstones or the memory.
    plan.run = object->value(QStringLiteral("run")).toString();
    // Films removed on some computer, with the time of the removal.
    QHash<QString, QString> tombstones;
    // Tombstones with an unusable id or date are dropped, and a later tombstone for the same id
    // replaces the earlier one.
    for (const QJsonValue& value : object->value(QStringLiteral("removed")).toArray()) {
        const QJsonObject tombstone = value.toObject();
        const QString id = idOf(tombstone.value(QStringLiteral("csfdId")));
        const std::optional<QString> when =
            serviceDateStamp(tombstone.value(QStringLiteral("date")).toString());
        if (!id.isEmpty() && when)
            tombstones.insert(id, *when);
    }
    plan.withoutCsfdAddress = index.withoutId();
    // Ensures each row enters rowsToStamp once, even when localTime is asked about it twice.
    std::vector<bool> stamped(rows.size(), false);
    // A row without a readable change time takes the check's time, in the table too.
    auto localTime = [&](int row) -> QString {
        // Rows are 1-based, as in FilmIdIndex.
        const FilmRecord& film = rows[std::size_t(row - 1)];
        if (isValidStamp(film[Col::Changed]))
            return film[Col::Changed];
        if (!stamped[std::size_t(row - 1)]) {
            stamped[std::size_t(row - 1)] = true;
            plan.rowsToStamp.emplace_back(row, film[Col::Url]);
        }
        // The row then counts as changed at the time of the check.
        return checkTime;
    };

    for (const QJsonValue& value : movies) {
        const QJsonObject movie = value.toObject();
        const QString id = idOf(movie.value(QStringLiteral("csfdId")));
        const QJsonValue dateValue = movie.value(QStringLiteral("date"));
        const std::optional<QString> serverTime =
            dateValue.isString() ? serviceDateStamp(dateValue.toString()) : std::nullopt;
        // A film without a usable id cannot be matched, so it is only counted.
        if (id.isEmpty()) {
            ++plan.skippedFilms;
            continue;
        }
        // Repeats of an id after its first entry are ignored entirely and are not counted as
        // skipped.
        if (plan.knownIds.contains(id))
            continue;
        // An id with a date we cannot read is accounted for but left alone on both sides.
        plan.knownIds.insert(id);
        if (!serverTime) {
            ++plan.skippedFilms;
            continue;
        }
        const int row = index.row(id);
        if (row == 0) {
            plan.removeList.append(id);
            // Held at the last synchronisation and unchanged on the service since: the person
            // removed it here. Changed elsewhere since, or never seen: it comes (back).
            bool removedHere = false;
            // Removal here is decided only with a memory and a run. For example, if the memory
            // holds stamp A for the id and the service's date B satisfies B <= A, the film goes to
            // removedThere; a newer B, or no memory entry, fetches it.
            if (context.memory && !plan.run.isEmpty()) {
                const auto known = context.memory->constFind(id);
                removedHere =
                    known != context.memory->cend() && isValidStamp(*known) && *serverTime <= *known;
                if (removedHere)
                    plan.removedThere.emplace_back(id, *known);
            }
            if (!removedHere)
                plan.fetchList.append(id);
            continue;
        }
        const QString local = localTime(row);
        const QString& server = *serverTime;
        // The newer side wins: a newer service time fetches the film by id, and a newer local time
        // sends the row by its URL. With equal times, only a missing poster file can trigger a
        // fetch.
        if (server > local)
            plan.fetchList.append(id);
        else if (server < local)
            plan.sendList.append(rows[std::size_t(row - 1)][Col::Url]);
        else if (context.posterPresent && movie.value(QStringLiteral("poster")).toString() == u"1" &&
                 !context.posterPresent(rows[std::size_t(row - 1)][Col::Poster]))
            plan.fetchList.append(id); // a poster download that was given up earlier
    }

    // Every local film the service does not hold, once per id, in table order; one removed on
    // another computer after its last change here goes here too.
    std::vector<std::pair<int, QString>> unmatched;
    // Collects indexed films whose id the service never listed, whether or not its date was
    // readable.
    for (auto it = index.rows().cbegin(); it != index.rows().cend(); ++it) {
        if (!plan.knownIds.contains(it.key()))
            unmatched.emplace_back(it.value(), it.key());
    }
    // Sorting the pairs by row number restores table order.
    std::sort(unmatched.begin(), unmatched.end());
    for (const auto& [row, id] : unmatched) {
        const QString local = localTime(row);
        const auto removed = tombstones.constFind(id);
        // Removal needs a run, a tombstone, and a local change at or before the removal: a local
        // stamp A with a tombstone B where A <= B removes the row, while a later local edit sends
        // the film instead.
        if (!plan.run.isEmpty() && removed != tombstones.cend() && local <= *removed)
            plan.rowsToRemove.emplace_back(row, rows[std::size_t(row - 1)][Col::Url]);
        else
            plan.sendList.append(rows[std::size_t(row - 1)][Col::Url]);
    }
    return plan;
}

UploadData buildUploadData(const std::vector<FilmRecord>& rows, const QStringList& sendList,
                           const QStringList& removeList, const QString& posterDir, const QDateTime& now)
{
    // The first row for each URL wins; sendList entries with no matching row are skipped below.
    QHash<QString, std::size_t> byUrl;
    byUrl.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!byUrl.contains(rows[i][Col::Url]))
            byUrl.insert(rows[i][Col::Url], i);
    }

    const QString nowStamp = TimeText::stamp(now);
    UploadData data;
    Json movies = Json::array();
    const QDir posters(posterDir);
    for (const QString& url : sendList) {
        const auto found = byUrl.constFind(url);
        if (found == byUrl.cend())
            continue;
        const FilmRecord& film = rows[*found];
        Json movie = Json::object();
        // Columns 0 through Col::Serial go out under their FieldNames; later columns are not sent
        // as members.
        for (int col = 0; col <= Col::Serial; ++col)
            movie[utf8(FieldNames[std::size_t(col)].toString())] = utf8(film[col]);
        const QString& changed = film[Col::Changed];
        // A row without a valid change time is dated with the current time.
        movie["date"] = utf8(uploadDate(isValidStamp(changed) ? changed : nowStamp));
        const QString poster = film[Col::Poster];
        // Only a plain name inside the poster folder is attached.
        if (!poster.isEmpty() && !poster.contains(u'/') && !poster.contains(u'\\') && poster != u".." &&
            QFileInfo(posters.filePath(poster)).isFile())
            data.posters.push_back({int(movies.size()), posters.filePath(poster), poster});
        movies.push_back(std::move(movie));
    }
    data.films = int(movies.size());
    Json toDelete = Json::array();
    for (const QString& id : removeList)
        toDelete.push_back(Json{{"ID", utf8(id)}});

    Json root = Json::object();
    root["movies"] = std::move(movies);
    root["moviesToDelete"] = std::move(toDelete);
    // The compact form escapes line feeds inside strings; none may travel raw.
    data.json = QByteArray::fromStdString(root.dump(-1, ' ', false, Json::error_handler_t::replace));
    data.json.replace("\n", "\\n");
    return data;
}

QByteArray buildDownloadRequest(const QStringList& fetchList)
{
    Json movies = Json::array();
    for (const QString& id : fetchList)
        movies.push_back(Json{{"ID", utf8(id)}});
    Json root = Json::object();
    root["movies"] = std::move(movies);
    return QByteArray::fromStdString(root.dump());
}

std::optional<std::vector<DownloadedFilm>> readDownloadReply(const QByteArray& reply, int* skipped,
                                                             QString* error)
{
    const std::optional<QJsonArray> movies = moviesOf(reply, error);
    if (!movies)
        return std::nullopt;
    std::vector<DownloadedFilm> films;
    films.reserve(std::size_t(movies->size()));
    int skippedCount = 0;
    for (const QJsonValue& value : *movies) {
        const QJsonObject movie = value.toObject();
        DownloadedFilm film;
        bool complete = true;
        // Strings are taken as they are and numbers are written with 17 significant digits (7
        // gives "7", 7.5 gives "7.5"). A missing member, null or bool marks the film incomplete.
        auto text = [&](QStringView member) {
            const QJsonValue v = movie.value(member);
            if (v.isString())
                return v.toString();
            if (v.isDouble())
                return QString::number(v.toDouble(), 'g', 17);
            complete = false;
            return QString();
        };
        film.csfdId = text(u"csfdId");
        film.imdbId = text(u"imdbId");
        for (const MemberColumn& m : DownloadedMembers)
            film.record[m.column] = text(m.member);
        const QString poster = text(u"poster");
        const std::optional<QString> date = serviceDateStamp(text(u"date"));
        // The film is skipped when any member is missing or of another type, when the ČSFD id is
        // not digits, when a non-empty IMDb id is not digits, or when the date cannot be read.
        if (!complete || !isDigits(film.csfdId) || (!film.imdbId.isEmpty() && !isDigits(film.imdbId)) ||
            !date) {
            ++skippedCount;
            continue;
        }
        film.posterOnService = poster == u"1";
        film.changed = *date;
        films.push_back(std::move(film));
    }
    // The skip count is only reported when asked for.
    if (skipped)
        *skipped = skippedCount;
    return films;
}

QString downloadedFilmUrl(const DownloadedFilm& film, const Endpoints& endpoints)
{
    QString url = endpoints.csfdBase + QStringLiteral("/film/") + film.csfdId;
    if (!film.imdbId.isEmpty()) {
        QString imdbHost = endpoints.imdbBase;
        // An https IMDb base is written into the stored URL with http.
        if (imdbHost.startsWith(u"https://"))
            imdbHost = QStringLiteral("http://") + imdbHost.mid(8);
        // For example, with ČSFD id 12 and IMDb id 34 the URL is csfdBase + "/film/12;" + the http
        // IMDb host + "/title/tt34/combined".
        url += u';' + imdbHost + QStringLiteral("/title/tt") + film.imdbId + QStringLiteral("/combined");
    }
    return url;
}

std::optional<ImageType> imageTypeOf(const QByteArray& bytes)
{
    // The type comes from the leading bytes, not from a file name.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return ImageType{QStringLiteral("jpg"), "image/jpeg"};
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return ImageType{QStringLiteral("png"), "image/png"};
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return ImageType{QStringLiteral("gif"), "image/gif"};
    // The size check ensures there are four bytes at offset 8 to compare.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return ImageType{QStringLiteral("webp"), "image/webp"};
    return std::nullopt;
}

QByteArray contentTypeOfPosterName(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"jpg" || ext == u"jpeg")
        return "image/jpeg";
    if (ext == u"png")
        return "image/png";
    if (ext == u"gif")
        return "image/gif";
    if (ext == u"webp")
        return "image/webp";
    // An unknown extension gets the generic binary type.
    return "application/octet-stream";
}

void applyDownloadedFilm(FilmList& films, FilmIdIndex& index, const DownloadedFilm& film,
                         const std::optional<QString>& posterName, const Endpoints& endpoints)
{
    int row = index.row(film.csfdId);
    // The index was built before this download; a row that no longer carries the id means the
    // table changed under it, so look again.
    if (row > films.filmCount() ||
        (row > 0 && csfdIdOfUrl(films.cell(row, Col::Url), endpoints.csfdDomain) != film.csfdId)) {
        index = FilmIdIndex(films.films(), endpoints.csfdDomain);
        row = index.row(film.csfdId);
    }
    if (row == 0) {
        // An unknown film is appended as an empty record and indexed, so a later film in the same
        // download with that id updates this row.
        row = films.appendFilm(FilmRecord{});
        index.add(film.csfdId, row);
    }
    for (const MemberColumn& m : DownloadedMembers) {
        // The loop writes only the columns listed before Note; Note, Hd and Serial are written
        // after Url below.
        if (m.column == Col::Note)
            break;
        films.setCell(row, m.column, film.record[m.column]);
    }
    // Without a name, the row keeps whatever poster it had.
    if (posterName)
        films.setCell(row, Col::Poster, *posterName);
    films.setCell(row, Col::Url, downloadedFilmUrl(film, endpoints));
    films.setCell(row, Col::Note, film.record[Col::Note]);
    films.setCell(row, Col::Hd, film.record[Col::Hd]);
    films.setCell(row, Col::Serial, film.record[Col::Serial]);
    // The change time is set to the service's date, so the next check finds both sides equal and
    // moves nothing.
    films.setCell(row, Col::Changed, film.changed);
}

QByteArray buildSettingsData(const Settings& s)
{
    auto flag = [](bool on) {
        return std::string(on ? "1" : "0");
    };
    auto number = [](int n) {
        return std::to_string(n);
    };
    Json data = Json::object();
    data["remember_filters"] = flag(s.pamatovat_filtry);
    data["remember_sorting"] = flag(s.pamatovat_razeni);
    // Zero-based settings go out one-based: column 0 is sent as "1".
    data["sorting_column"] = number(s.razeni_sloupec + 1);
    data["sorting_direction"] = number(s.razeni + 1);
    data["show_path"] = flag(s.zobrazovat_cestu);
    data["show_size"] = flag(s.zobrazovat_velikost);
    data["mark_row_under_cursor"] = flag(s.oznacovat_radek_pod_mysi);
    data["go_to_row_under_cursor"] = number(s.prejit_na_radek_pod_mysi + 1);
    data["original_title"] = flag(s.originalni_nazev);
    // The rating setting is sent shifted down by 5: a value of 7 is sent as "2".
    data["rating"] = number(s.hodnoceni - 5);
    data["both_ratings"] = flag(s.obe_hodnoceni);
    data["user_rating"] = flag(s.moje_hodnoceni);
    data["watched"] = flag(s.zhlednuto);
    data["watched_date"] = flag(s.zhlednuto_s_datem);
    data["added_date"] = flag(s.sloupec_pridano);
    data["custom_1"] = flag(s.vlastni1);
    data["custom_2"] = flag(s.vlastni2);
    data["custom_3"] = flag(s.vlastni3);
    data["custom_1_name"] = utf8(s.vlastni1_nazev);
    data["custom_2_name"] = utf8(s.vlastni2_nazev);
    data["custom_3_name"] = utf8(s.vlastni3_nazev);
    data["note"] = flag(s.poznamka);
    // Encoded the same way as the upload body: invalid UTF-8 is replaced and line feeds are
    // escaped.
    QByteArray json = QByteArray::fromStdString(data.dump(-1, ' ', false, Json::error_handler_t::replace));
    json.replace("\n", "\\n");
    return json;
}

} // namespace vidorka::sync
