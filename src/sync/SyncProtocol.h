#pragma once

#include "core/FilmColumns.h"
#include "core/FilmList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vidorka {

struct Endpoints;
struct Settings;

namespace sync {

// Pure pieces of the web-service protocol: answers, dates, the check's work lists, the JSON of
// the requests and the films that come back. No I/O; any thread.

// --- login ---------------------------------------------------------------------------------

struct LoginAnswer
{
    enum Kind
    {
        Success,
        Exhausted,    // "-": every attempt used up until midnight
        WrongAccount, // a digit: unknown account or wrong password, that many attempts left
    };
    Kind kind = Success;
    int attemptsLeft = 0;
};

LoginAnswer readLoginAnswer(const QByteArray& body);
// The Czech message of a failed login (empty for success).
QString loginFailureText(const LoginAnswer& answer);

// --- dates ---------------------------------------------------------------------------------

// Times are compared as local "yyyymmddhhnnss" stamps: both sides write local wall-clock times,
// and text needs no time-zone lookup (which costs a file check per conversion).
// Whether text is a valid "yyyymmddhhnnss" stamp.
bool isValidStamp(const QString& stamp);
// A date of the service as a stamp: 8 characters "yyyymmdd" (midnight), otherwise
// "yyyy-mm-dd hh:nn:ss" (also with "T" and with milliseconds, which are dropped). Nothing when it
// is neither.
std::optional<QString> serviceDateStamp(const QString& text);
// The upload form of a stamp: "yyyy-mm-dd hh:nn:ss".
QString uploadDate(const QString& stamp);
// The list file's last write as "yyyy-mm-dd" (empty when the file is missing).
QString listFileDate(const QString& path);

// --- film ids --------------------------------------------------------------------------------

// The ČSFD id of a url cell: digits after csfdDomain + "/film/" followed by "-", ";" or the end.
QString csfdIdOfUrl(const QString& url, const QString& csfdDomain);
// Whether text is a non-empty run of ASCII digits.
bool isDigits(const QString& text);

// Rows by ČSFD id, built once over the table; the first row of an id counts. Row numbers are
// 1-based like FilmList's.
class FilmIdIndex final
{
public:
    FilmIdIndex() = default;
    FilmIdIndex(const std::vector<FilmRecord>& rows, const QString& csfdDomain);
    // 0 when no row has the id.
    int row(const QString& id) const { return m_rows.value(id, 0); }
    void add(const QString& id, int row);
    const QHash<QString, int>& rows() const { return m_rows; }
    // Films (rows with a title or a url) that have no ČSFD id, so cannot travel.
    int withoutId() const { return m_withoutId; }

private:
    QHash<QString, int> m_rows;
    int m_withoutId = 0;
};

// --- check -----------------------------------------------------------------------------------

struct CheckPlan
{
    QStringList sendList;   // url cells of local films to send
    QStringList removeList; // ids to remove from the service
    QStringList fetchList;  // ids to fetch
    QSet<QString> knownIds; // ids the check accounted for
    // Rows (1-based, with their url) whose empty "changed" takes the check's time.
    std::vector<std::pair<int, QString>> rowsToStamp;
    int skippedFilms = 0;       // service films with a bad id or date
    int withoutCsfdAddress = 0; // local films that cannot travel: no ČSFD address
    // The run the service granted (its optional "run" member); empty for a service that does not
    // know runs, which then gets the plain chain.
    QString run;
    // Films the person removed here since the last synchronisation (in the memory, not in the
    // list, unchanged on the service since): id and the change time known then. Removed from the
    // service at the run's end.
    std::vector<std::pair<QString, QString>> removedThere;
    // Rows (1-based, with their url) of films removed on another computer after their last change
    // here (the service's "removed" tombstones).
    std::vector<std::pair<int, QString>> rowsToRemove;

    bool needsUpload() const { return !sendList.isEmpty() || !removeList.isEmpty(); }
    bool needsDownload() const { return !fetchList.isEmpty(); }
};

// A check reply saying that another run of the list is going on: the seconds to wait before
// asking again. Nothing for any other reply.
std::optional<int> checkBusy(const QByteArray& reply);

// What a list held at its last completed synchronisation: each film id with its change time
// then ("yyyymmddhhnnss").
using SyncMemory = QHash<QString, QString>;
SyncMemory memoryOf(const std::vector<FilmRecord>& rows, const QString& csfdDomain);

// What the program knows beyond the rows.
struct CheckContext
{
    // The list's memory; none on its first synchronisation on this computer, which then never
    // removes anything from the service.
    const SyncMemory* memory = nullptr;
    // Whether a poster cell names a file in the poster folder. A film whose poster the service
    // holds (its optional "poster" member) and whose row has none is fetched again.
    std::function<bool(const QString& posterName)> posterPresent;
};

// Builds the work lists from the check reply and a snapshot of the film rows. Fails (nothing,
// with a reason) when the reply is not a JSON object with a "movies" array. Every local row with a
// ČSFD id that the service does not hold is sent.
std::optional<CheckPlan> planCheck(const QByteArray& reply, const std::vector<FilmRecord>& rows,
                                   const QString& csfdDomain, const QDateTime& now, QString* error = nullptr,
                                   const CheckContext& context = {});

// --- upload ----------------------------------------------------------------------------------

struct PosterPart
{
    int index = 0;    // n of "poster_" + n
    QString path;     // the file in the poster folder
    QString fileName; // the row's poster cell
};

struct UploadData
{
    QByteArray json; // the "data" field: no raw line feed
    std::vector<PosterPart> posters;
    int films = 0; // films in "movies"
};

// "data" of /import for the sendList rows (looked up by url in the snapshot) and the removeList;
// posters are those of the rows whose file exists in posterDir.
UploadData buildUploadData(const std::vector<FilmRecord>& rows, const QStringList& sendList,
                           const QStringList& removeList, const QString& posterDir, const QDateTime& now);

// "data" of /export.
QByteArray buildDownloadRequest(const QStringList& fetchList);

// --- download --------------------------------------------------------------------------------

struct DownloadedFilm
{
    QString csfdId;
    QString imdbId;
    FilmRecord record; // columns 0-18 and 22-24 as sent
    bool posterOnService = false;
    QString changed; // the service's date as a stamp
};

// Reads the /export reply. Fails when it is not a JSON object with a "movies" array; a film with a
// missing member, a non-digit id or a bad date is skipped and counted.
std::optional<std::vector<DownloadedFilm>> readDownloadReply(const QByteArray& reply, int* skipped = nullptr,
                                                             QString* error = nullptr);

// The url a downloaded film gets: CsfdBase/film/id, and ";" with the IMDb address ending
// "/combined" when it has an IMDb id.
QString downloadedFilmUrl(const DownloadedFilm& film, const Endpoints& endpoints);

// The image types a poster may have, recognised by its bytes; the extension and content type of
// one ("jpg", "image/jpeg"), nothing for anything else.
struct ImageType
{
    QString extension;
    QByteArray contentType;
};
std::optional<ImageType> imageTypeOf(const QByteArray& bytes);
// The content type of a poster file name by its extension (for the upload's file parts).
QByteArray contentTypeOfPosterName(const QString& fileName);

// Writes one downloaded film into the table (UI thread): the row of its id, or a new row. A
// posterName replaces the poster cell. The index follows appended rows.
void applyDownloadedFilm(FilmList& films, FilmIdIndex& index, const DownloadedFilm& film,
                         const std::optional<QString>& posterName, const Endpoints& endpoints);

// --- settings --------------------------------------------------------------------------------

// "data" of /import-settings: the display settings the web view follows.
QByteArray buildSettingsData(const Settings& settings);

} // namespace sync
} // namespace vidorka
