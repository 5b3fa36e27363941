#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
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

// The service's storage in one SQLite file: accounts with argon2id hashes of the clients'
// digests, login attempts per name and day, sessions, lists per account and list path, films,
// posters, deferred deletions and display settings. Every statement is parametrised. Thread-safe
// (one connection behind a mutex).
class WebStore final
{
public:
    static constexpr int AttemptsPerDay = 5;

    ~WebStore();
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    // Opens or creates the database; nothing (with the reason) when it cannot.
    static std::unique_ptr<WebStore> open(const QString& path, QString* error = nullptr);

    // A new account; false when the name is taken or empty. digest is what clients send.
    bool addAccount(const QString& name, const QString& digest, QString* error = nullptr);
    // Checks name and digest, counting failures per name and local day (unknown names too).
    LoginCheck login(const QString& name, const QString& digest, const QDate& today);
    // The account of a name, 0 when unknown.
    qint64 accountId(const QString& name);

    QString createSession(qint64 accountId);
    // The account of a live session, 0 when none.
    qint64 sessionAccount(const QString& token);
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

    // One upload in one transaction: the films upserted by id (a poster replaces the old one),
    // then the deletions deferred until the list's next download or check.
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
        QStringList deletions;
        QString listDate;
    };
    bool storeUpload(qint64 listId, const Upload& upload);
    // Applies the deferred deletions except those of ids asked for (which are kept).
    bool applyDeletions(qint64 listId, const QStringList& keep);

    std::optional<StoredPoster> poster(qint64 listId, const QString& csfdId);
    // The poster of the id in any list of the account (newest first).
    std::optional<StoredPoster> posterOfAccount(qint64 accountId, const QString& csfdId);

    bool storeSettings(qint64 accountId, const QByteArray& json);
    QByteArray settings(qint64 accountId);

private:
    explicit WebStore(sqlite3* db) : m_db(db) {}
    bool exec(const char* sql);

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace vidorka::web
