#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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
        Exhausted, // no attempts left today for this name from this address
        Throttled, // the address failed too often, with any names: it waits retryAfter seconds
    };
    Kind kind = Wrong;
    int attemptsLeft = 0;
    qint64 accountId = 0;
    int retryAfter = 0;
};

// The argon2id cost of new accounts' hashes: by default what OWASP suggests for interactive logins
// (19 MiB, 2 passes). A hash keeps its cost, so a lower one suits only throw-away stores.
struct HashCost
{
    uint32_t memoryKiB = 19 * 1024;
    uint32_t passes = 2;
};

// The service's storage in one SQLite file: accounts (found by the key of their name) with argon2id
// hashes of the clients' digests, failed logins per name, client address and day, sessions, lists per account
// and list path, films, posters, tombstones of films a person removed, and display settings. Every statement
// is parametrised. Thread-safe (one connection behind a mutex).
class WebStore final
{
public:
    // Wrong logins a name may have from one address in a day; a stranger's failures elsewhere
    // never block the owner's address.
    static constexpr int AttemptsPerDay = 5;
    // Failed logins an address may have with any names before each further attempt waits: 1 s,
    // then twice as long after each failure, at most MaxLoginDelay. An hour without a failure
    // forgets the address.
    static constexpr int FreeFailuresPerAddress = 10;
    static constexpr std::chrono::seconds MaxLoginDelay{15 * 60};
    static constexpr std::chrono::seconds AddressFailuresKept{3600};
    // A session ends after this long without a request.
    static constexpr qint64 SessionIdleSeconds = 30 * 24 * 3600;

    ~WebStore();
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    // Opens or creates the database; nothing (with the reason) when it cannot.
    static std::unique_ptr<WebStore> open(const QString& path, QString* error = nullptr, HashCost cost = {});

    // A new account; false when the name is not allowed (see checkAccountName) or its key is
    // taken. digest is what clients send.
    bool addAccount(const QString& name, const QString& digest, QString* error = nullptr);
    // Checks name and digest, counting failures per name key, client address and local day
    // (unknown names too) and per address across names; each attempt is counted before the slow
    // check, in one step with the limits.
    LoginCheck login(const QString& name, const QString& digest, const QDate& today,
                     const QString& address = {});
    // The account of a name (by its key), 0 when unknown.
    qint64 accountId(const QString& name);
    // The name as the account was created.
    QString accountName(qint64 accountId);

    // Administration: a new password (ends the account's sessions), an account removed with its
    // lists and posters, a list removed. False when there was no such account or list.
    bool setPassword(const QString& name, const QString& digest);
    bool deleteAccount(const QString& name);
    bool deleteList(qint64 accountId, const QString& path);
    struct AccountInfo
    {
        QString name;
        int lists = 0;
        int films = 0;
        qint64 bytes = 0;
        qint64 lastSync = 0; // seconds since the epoch, 0: never
    };
    std::vector<AccountInfo> accounts();
    // Bytes the account's films and posters take.
    qint64 storageUsed(qint64 accountId);
    void markSynced(qint64 accountId);
    // A consistent copy of the database into a new file (SQLite's online backup), readable by its
    // owner only; the service may keep running meanwhile.
    bool backup(const QString& path, QString* error = nullptr);
    // Whether the database answers.
    bool healthy();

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
            // A poster read only when it is stored (a large upload waits in a file).
            std::function<std::optional<StoredPoster>()> loadPoster;
        };
        std::vector<Film> films;
        QString listDate;
        // The most the account may hold afterwards, in bytes; 0: no limit.
        qint64 quotaBytes = 0;
    };
    // overQuota tells that nothing was stored because the account would hold more than its quota
    // (an upload that frees space is taken even above it).
    bool storeUpload(qint64 listId, const Upload& upload, int* ignored = nullptr, bool* overQuota = nullptr);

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

    qint64 storageUsedLocked(qint64 accountId);

    struct AddressFailures
    {
        int count = 0;
        std::chrono::steady_clock::time_point last;
        std::chrono::steady_clock::time_point nextAllowed;
    };

    sqlite3* m_db = nullptr;
    HashCost m_hashCost;
    std::mutex m_mutex;
    std::map<QString, AddressFailures> m_addressFailures; // under m_mutex
};

} // namespace vidorka::web
