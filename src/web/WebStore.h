#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

namespace vidorka::web {

// One film as the service keeps it: the uploaded members verbatim.
struct StoredFilm
{
    QString csfdId;
    QByteArray json; // the uploaded film object (members as sent)
    QString date;    // the film's "date" as uploaded
    bool hasPoster = false;
};

struct StoredPoster
{
    QByteArray contentType;
    QByteArray bytes;
};

// How a login attempt came out.
struct LoginCheck
{
    enum Kind
    {
        Ok,
        Wrong,     // unknown account or wrong password; attemptsLeft follows
        Exhausted, // no attempts left today
    };
    Kind kind = Wrong;
    int attemptsLeft = 0;
    qint64 accountId = 0;
};

// The argon2id cost of new accounts' hashes: by default what OWASP suggests for interactive logins
// (19 MiB, 2 passes). A hash keeps its cost, so a lower one suits only throw-away stores.
struct HashCost
{
    uint32_t memoryKiB = 19 * 1024;
    uint32_t passes = 2;
};

// The service's storage in one SQLite file: accounts with argon2id hashes of the clients'
// digests, login attempts per name and day, sessions, lists per account and list path, films,
// posters, tombstones of films a person removed, and display settings. Every statement is parametrised.
// Thread-safe (one connection behind a mutex).
class WebStore final
{
public:
    static constexpr int AttemptsPerDay = 5;
    // A session ends after this long without a request.
    static constexpr qint64 SessionIdleSeconds = 30 * 24 * 3600;

    ~WebStore();
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    // Opens or creates the database; nothing (with the reason) when it cannot.
    static std::unique_ptr<WebStore> open(const QString& path, QString* error = nullptr, HashCost cost = {});

    // A new account; false when the name is taken or empty. digest is what clients send.
    bool addAccount(const QString& name, const QString& digest, QString* error = nullptr);
    // Checks name and digest, counting failures per name and local day (unknown names too).
    LoginCheck login(const QString& name, const QString& digest, const QDate& today);
    // The account of a name, 0 when unknown.
    qint64 accountId(const QString& name);

    QString createSession(qint64 accountId);
    // The account of a live session, 0 when none.
    qint64 sessionAccount(const QString& token);
    // Logging out: the token opens nothing any more.
    void endSession(const QString& token);
    void setSessionList(const QString& token, qint64 listId);
    qint64 sessionList(const QString& token);

    // The list of an account and path, created on first use.
    qint64 listId(qint64 accountId, const QString& path);
    struct ListInfo
    {
        qint64 id = 0;
        QString path;
        int films = 0;
    };
    std::vector<ListInfo> lists(qint64 accountId);

    // Films of a list, ordered by id.
    std::vector<StoredFilm> films(qint64 listId);
    std::optional<StoredFilm> film(qint64 listId, const QString& csfdId);

    // One upload in one transaction: the films upserted by id (a poster replaces the old one).
    // A film with a tombstone is taken only when it changed after the removal (and the tombstone
    // goes); an older copy stays removed. ignored counts those.
    struct Upload
    {
        struct Film
        {
            QString csfdId;
            QByteArray json;
            QString date;
            std::optional<StoredPoster> poster;
        };
        std::vector<Film> films;
        QString listDate;
    };
    bool storeUpload(qint64 listId, const Upload& upload, int* ignored = nullptr);

    // A film a person removed on a computer: its id, and its change time when that computer
    // last synchronised (the proof that nobody changed it since).
    struct Removal
    {
        QString csfdId;
        QString knownDate;
    };
    // Deletes in one transaction each film whose stored date is not later than its known date,
    // with its poster, and leaves a tombstone (id, date). A film changed since stays. Returns the
    // number of films deleted, or -1 on failure.
    int removeFilms(qint64 listId, const std::vector<Removal>& removals, const QString& date);
    struct Tombstone
    {
        QString csfdId;
        QString date;
    };
    std::vector<Tombstone> tombstones(qint64 listId);

    std::optional<StoredPoster> poster(qint64 listId, const QString& csfdId);
    // The poster of the id in any list of the account (newest first).
    std::optional<StoredPoster> posterOfAccount(qint64 accountId, const QString& csfdId);

    bool storeSettings(qint64 accountId, const QByteArray& json);
    QByteArray settings(qint64 accountId);

    // For the web view: the date of a list's last upload (empty when none), a poster's version
    // ("updated-size", empty when there is no poster) and the database file's path.
    QString listDate(qint64 listId);
    QString posterVersion(qint64 listId, const QString& csfdId);
    QString databasePath();

private:
    explicit WebStore(sqlite3* db) : m_db(db) {}
    bool exec(const char* sql);

    sqlite3* m_db = nullptr;
    HashCost m_hashCost;
    std::mutex m_mutex;
};

} // namespace vidorka::web
