/*
 * Keeps the service's accounts, sessions, lists, films, posters and tombstones in one SQLite
 * database, reached through a single connection opened with SQLite's full mutex; after open, each
 * method that uses the connection holds m_mutex while it does. open creates the file readable by
 * its owner only, applies the schema, adds the columns older databases lack and gives unkeyed
 * names their key. Passwords arrive as digests and are kept as Argon2id encodings, and login
 * counts a failure before the slow verify and takes it back on a match. Uploads and removals run
 * in immediate transactions that compare service-date stamps with tombstones and stored dates, so
 * the newest action on a film wins.
 */
#include "web/WebStore.h"

#include "sync/SyncProtocol.h"
#include "web/AccountNames.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <argon2.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vidorka::web {

namespace {

// Fixed for every hash: one lane, a random salt of SaltBytes and a raw hash of HashBytes; passes
// and memory come from the HashCost passed in.
constexpr uint32_t HashLanes = 1;
constexpr std::size_t SaltBytes = 16;
constexpr std::size_t HashBytes = 32;
// The cutoff for sessions: since sessionAccount renews "created" on use, it measures time without
// use, not age.
constexpr qint64 SessionSeconds = WebStore::SessionIdleSeconds;

// Sessions are kept by a digest of their token: a copy of the database opens no session.
QString tokenDigest(const QString& token)
{
    // Lower-case hex of SHA-256, 64 characters; the same token always gives the same digest, so
    // the table is searched by it.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Filled from the system generator; used for password salts and session tokens.
QByteArray randomBytes(std::size_t count)
{
    QByteArray bytes(qsizetype(count), '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// The encoded string carries the parameters and the salt, so verifyDigest needs no HashCost. Each
// call draws a fresh salt, so the same digest hashed twice gives different strings. Nullopt when
// the library reports anything but ARGON2_OK.
std::optional<QByteArray> hashDigest(const QString& digest, const HashCost& cost = {})
{
    const uint32_t HashPasses = cost.passes;
    const uint32_t HashMemoryKiB = cost.memoryKiB;
    const QByteArray password = digest.toUtf8();
    const QByteArray salt = randomBytes(SaltBytes);
    // Sized by argon2_encodedlen, an upper bound for the encoded text; the zero fill ends it.
    QByteArray encoded(
        qsizetype(argon2_encodedlen(HashPasses, HashMemoryKiB, HashLanes, SaltBytes, HashBytes, Argon2_id)),
        '\0');
    if (argon2id_hash_encoded(HashPasses, HashMemoryKiB, HashLanes, password.constData(),
                              std::size_t(password.size()), salt.constData(), SaltBytes, HashBytes,
                              encoded.data(), std::size_t(encoded.size())) != ARGON2_OK)
        return std::nullopt;
    // Cut at the first NUL so the stored text carries no trailing zero bytes from the oversized
    // buffer.
    encoded.truncate(qsizetype(qstrlen(encoded.constData())));
    return encoded;
}

// Reads cost and salt from the encoded hash itself, so a hash made under another HashCost still
// verifies.
bool verifyDigest(const QByteArray& encoded, const QString& digest)
{
    const QByteArray password = digest.toUtf8();
    return argon2id_verify(encoded.constData(), password.constData(), std::size_t(password.size())) ==
           ARGON2_OK;
}

// Spends the same time on an unknown name as on a known one.
const QByteArray& dummyHash()
{
    // Built once, on first use, with the default cost; value_or leaves it empty when hashing
    // fails, and login ignores what verifying against it returns.
    static const QByteArray hash = hashDigest(QStringLiteral("unknown")).value_or(QByteArray());
    return hash;
}

// One prepared statement; values are bound, never spliced into the text.
class Statement final
{
public:
    // When preparing fails the handle stays null, so step() returns SQLITE_ERROR and run() is
    // false; callers check ok() before a loop of writes.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    // SQLite treats finalizing a null statement as a no-op, so a failed prepare needs no special
    // case.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this returns.
    Statement& bind(int i, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Copied at bind time for the same reason as text; used where the column stores raw bytes,
    // such as film JSON and poster images.
    Statement& bindBlob(int i, const QByteArray& bytes)
    {
        sqlite3_bind_blob(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, qint64 n)
    {
        sqlite3_bind_int64(m_stmt, i, n);
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE on success.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    // True only for SQLITE_DONE, so it fits statements that return no row; a row or an error gives
    // false.
    bool run() { return step() == SQLITE_DONE; }
    // Loops reuse one prepared statement per row: reset rewinds it and clearing the bindings keeps
    // a value from the previous row out of the next.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString text(int col) const
    {
        // The text is read before its byte count, as SQLite expects; a NULL column gives a null
        // pointer and zero bytes, hence an empty string.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray blob(int col) const
    {
        // A NULL column gives an empty array.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)),
                          sqlite3_column_bytes(m_stmt, col));
    }
    // Also used for NULL columns, which read as 0, such as a session's list_id before one is set.
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs as one script on every open; IF NOT EXISTS keeps existing data. foreign_keys is a
// per-connection setting, so it must be set on each open for the cascades that deleteAccount and
// deleteList rely on. WAL lets backup read while writers continue. Two tables, login_attempts and
// pending_deletions, are dropped on each open.
const char* const Schema = R"sql(
PRAGMA foreign_keys = ON;
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, hash TEXT NOT NULL, settings BLOB, name_key TEXT,
  last_sync INTEGER);
DROP TABLE IF EXISTS login_attempts;
CREATE TABLE IF NOT EXISTS login_failures (
  name_key TEXT NOT NULL, address TEXT NOT NULL, day TEXT NOT NULL, failed INTEGER NOT NULL,
  PRIMARY KEY(name_key, address));
CREATE TABLE IF NOT EXISTS sessions (
  token TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  list_id INTEGER, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS lists (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  path TEXT NOT NULL, list_date TEXT NOT NULL DEFAULT '', UNIQUE(account_id, path));
CREATE TABLE IF NOT EXISTS films (
  list_id INTEGER NOT NULL REFERENCES lists(id) ON DELETE CASCADE, csfd_id TEXT NOT NULL,
  data BLOB NOT NULL, date TEXT NOT NULL, PRIMARY KEY(list_id, csfd_id));
CREATE TABLE IF NOT EXISTS posters (
  list_id INTEGER NOT NULL REFERENCES lists(id) ON DELETE CASCADE, csfd_id TEXT NOT NULL,
  content_type TEXT NOT NULL, bytes BLOB NOT NULL, updated INTEGER NOT NULL,
  PRIMARY KEY(list_id, csfd_id));
CREATE TABLE IF NOT EXISTS tombstones (
  list_id INTEGER NOT NULL REFERENCES lists(id) ON DELETE CASCADE, csfd_id TEXT NOT NULL,
  date TEXT NOT NULL, PRIMARY KEY(list_id, csfd_id));
DROP TABLE IF EXISTS pending_deletions;
)sql";

// Found by the key of its name; an older account whose key another one took first keeps no key
// and is found by its exact name first.
const char* const AccountOfName =
    "SELECT id, hash FROM accounts WHERE name_key = ?1 OR (name_key IS NULL AND name = ?2) "
    "ORDER BY name_key IS NULL DESC LIMIT 1";

// A service date as a comparable stamp; empty when it is not one.
QString stampOf(const QString& date)
{
    // An empty result makes storeUpload store the film and makes removeFilms keep it.
    return vidorka::sync::serviceDateStamp(date).value_or(QString());
}

} // namespace

// Every Statement is local to a method and finalized on return, so no statement is left on the
// connection here.
WebStore::~WebStore()
{
    sqlite3_close(m_db);
}

std::unique_ptr<WebStore> WebStore::open(const QString& path, QString* error, HashCost cost)
{
    // A new database holds password digests and people's lists: readable by its owner only. SQLite
    // gives its journal files the database's permissions.
    if (!path.isEmpty() && path != u":memory:" && !path.startsWith(u"file:")) {
        // O_EXCL creates the file with mode 0600 only when it is absent; an existing file keeps
        // its mode and the failed open is ignored. ":memory:" and "file:" names are skipped
        // because they name no plain path.
        const QByteArray file = QFile::encodeName(path);
        if (const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0)
            ::close(fd);
    }
    sqlite3* db = nullptr;
    // FULLMUTEX makes SQLite serialize the connection across threads, underneath m_mutex.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails; it carries the message and is
        // closed here, and closing a null handle does nothing.
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // A statement meeting a lock held by another connection to the file waits up to five seconds
    // before failing with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // From here the store owns db, so the early returns below close it through the destructor.
    std::unique_ptr<WebStore> store(new WebStore(db));
    store->m_hashCost = cost;
    if (!store->exec(Schema)) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    // Databases from before name keys: the columns are added, and each existing name gets its key
    // unless an earlier account holds it already.
    store->exec("ALTER TABLE accounts ADD COLUMN name_key TEXT");
    store->exec("ALTER TABLE accounts ADD COLUMN last_sync INTEGER");
    // The unique index stops two accounts sharing a key; SQLite lets any number of rows keep a
    // NULL key, which is how unkeyed accounts coexist.
    if (!store->exec("CREATE UNIQUE INDEX IF NOT EXISTS accounts_name_key ON accounts(name_key)")) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    {
        // All unkeyed rows are read before any is updated, so no update runs on the table during
        // an open scan of it. By id, the earlier account takes a key first: if ids 3 and 7 give
        // the same key, 3 gets it, UPDATE OR IGNORE leaves 7 unkeyed, and AccountOfName finds 7 by
        // its exact name.
        Statement unkeyed(db, "SELECT id, name FROM accounts WHERE name_key IS NULL ORDER BY id");
        std::vector<std::pair<qint64, QString>> names;
        while (unkeyed.step() == SQLITE_ROW)
            names.emplace_back(unkeyed.integer(0), unkeyed.text(1));
        Statement key(db, "UPDATE OR IGNORE accounts SET name_key = ?2 WHERE id = ?1");
        for (const auto& [id, name] : names) {
            key.reset();
            key.bind(1, id).bind(2, accountNameKey(name)).run();
        }
    }
    return store;
}

// Runs one or more statements with no error text; callers read sqlite3_errmsg. It takes no lock
// itself, so callers after open hold m_mutex.
bool WebStore::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The name is checked by its key, the digest must be non-empty and the slow hash runs before the
// lock, so other requests are not held up while it runs.
bool WebStore::addAccount(const QString& name, const QString& digest, QString* error)
{
    const QString key = accountNameKey(name);
    if (const NameProblem problem = checkAccountName(key); problem != NameProblem::None) {
        if (error)
            *error = QStringLiteral("the name is not allowed: ") + nameProblemText(problem);
        return false;
    }
    if (digest.isEmpty()) {
        if (error)
            *error = QStringLiteral("the password must not be empty");
        return false;
    }
    const std::optional<QByteArray> hash = hashDigest(digest, m_hashCost);
    if (!hash) {
        if (error)
            *error = QStringLiteral("the password could not be hashed");
        return false;
    }
    std::lock_guard lock(m_mutex);
    Statement insert(m_db, "INSERT INTO accounts(name, hash, name_key) VALUES(?1, ?2, ?3)");
    // The trimmed name is stored beside the key; the unique name and name_key columns make a
    // duplicate fail here, and every failed insert is reported as a taken name.
    if (!insert.bind(1, name.trimmed()).bind(2, QString::fromLatin1(*hash)).bind(3, key).run()) {
        if (error)
            *error = QStringLiteral("the account name is taken");
        return false;
    }
    return true;
}

// 0 means no account; the lookup matches by key first, or by the exact name for an unkeyed
// account.
qint64 WebStore::accountId(const QString& name)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, AccountOfName);
    return select.bind(1, accountNameKey(name)).bind(2, name).step() == SQLITE_ROW ? select.integer(0) : 0;
}

// Empty when the id names no account.
QString WebStore::accountName(qint64 accountId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT name FROM accounts WHERE id = ?1");
    return select.bind(1, accountId).step() == SQLITE_ROW ? select.text(0) : QString();
}

LoginCheck WebStore::login(const QString& name, const QString& digest, const QDate& today,
                           const QString& address)
{
    using Clock = std::chrono::steady_clock;
    // The ISO form "yyyy-MM-dd" is compared as text with the stored day, so a row from an earlier
    // day counts as no failures.
    const QString day = today.toString(Qt::ISODate);
    const QString key = accountNameKey(name);
    QByteArray hash;
    qint64 id = 0;
    int failed = 0;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        // The map is pruned only when it holds more than 10000 addresses, dropping those idle
        // longer than AddressFailuresKept, so most logins skip the scan.
        if (m_addressFailures.size() > 10000)
            std::erase_if(m_addressFailures,
                          [&](const auto& item) { return now - item.second.last > AddressFailuresKept; });
        // A new address gets a zeroed entry; a stale one is reset on the next line.
        AddressFailures& byAddress = m_addressFailures[address];
        if (now - byAddress.last > AddressFailuresKept)
            byAddress = AddressFailures{};
        // A throttled request is neither counted nor verified. The wait is rounded up: 1.2 s left
        // answers 2.
        if (now < byAddress.nextAllowed) {
            const auto wait = std::chrono::ceil<std::chrono::seconds>(byAddress.nextAllowed - now);
            return {LoginCheck::Throttled, 0, 0, int(wait.count())};
        }
        Statement attempts(m_db,
                           "SELECT day, failed FROM login_failures WHERE name_key = ?1 AND address = ?2");
        // A row from another day leaves failed at 0, and the upsert below restarts it at 1.
        if (attempts.bind(1, key).bind(2, address).step() == SQLITE_ROW && attempts.text(0) == day)
            failed = int(attempts.integer(1));
        if (failed >= AttemptsPerDay)
            return {LoginCheck::Exhausted, 0, 0, 0};
        // The attempt counts before the slow check, in the same step as the limits: logins run in
        // parallel must not all pass them before any is counted. A match takes it back.
        Statement count(m_db,
                        "INSERT INTO login_failures(name_key, address, day, failed) VALUES(?1, ?2, ?3, 1) "
                        "ON CONFLICT(name_key, address) DO UPDATE SET "
                        "failed = CASE WHEN day = ?3 THEN failed + 1 ELSE 1 END, day = ?3");
        // The upsert starts a new pair at 1, adds one on the same day and restarts at 1 on another
        // day; failed is raised to match so a wrong password reports what is left.
        count.bind(1, key).bind(2, address).bind(3, day).run();
        ++failed;
        ++byAddress.count;
        byAddress.last = now;
        // Per address the delay doubles past the free failures: at FreeFailuresPerAddress failures
        // the wait is 1 s, one more gives 2 s, three more give 8 s, with at most 10 doublings
        // (1024 s) and never more than MaxLoginDelay.
        if (byAddress.count >= FreeFailuresPerAddress) {
            const int doublings = std::min(byAddress.count - FreeFailuresPerAddress, 10);
            byAddress.nextAllowed =
                now + std::min<std::chrono::seconds>(std::chrono::seconds(1LL << doublings), MaxLoginDelay);
        }
        Statement account(m_db, AccountOfName);
        if (account.bind(1, key).bind(2, name).step() == SQLITE_ROW) {
            id = account.integer(0);
            // The encoded hash is ASCII text, so Latin-1 gives back its bytes unchanged.
            hash = account.text(1).toLatin1();
        }
    }
    // The slow check runs outside the lock; an unknown name costs the same.
    bool matches = false;
    // An unknown name is verified against the dummy hash, so both paths spend an Argon2 check.
    if (id != 0)
        matches = verifyDigest(hash, digest);
    else
        (void)verifyDigest(dummyHash(), digest);

    // A match removes the name-and-address failures, including the one counted above, and takes
    // back the address count it added.
    if (matches) {
        std::lock_guard lock(m_mutex);
        Statement clear(m_db, "DELETE FROM login_failures WHERE name_key = ?1 AND address = ?2");
        clear.bind(1, key).bind(2, address).run();
        // Looked up again because another login may have pruned or reset the map while the lock
        // was released.
        AddressFailures& byAddress = m_addressFailures[address];
        byAddress.count = std::max(0, byAddress.count - 1);
        if (byAddress.count < FreeFailuresPerAddress)
            byAddress.nextAllowed = {};
        // Ok reports the full AttemptsPerDay as remaining, since the day's failures were just
        // cleared.
        return {LoginCheck::Ok, AttemptsPerDay, id, 0};
    }
    // With two failures earlier today, failed is 3 here and the answer leaves AttemptsPerDay minus
    // 3, never below 0.
    return {LoginCheck::Wrong, std::max(0, AttemptsPerDay - failed), 0, 0};
}

QString WebStore::createSession(qint64 accountId)
{
    // 32 random bytes as 64 hex characters go to the caller; only their digest is stored.
    const QString token = QString::fromLatin1(randomBytes(32).toHex());
    std::lock_guard lock(m_mutex);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Sessions unused for longer than SessionSeconds are purged whenever one is created.
    Statement expire(m_db, "DELETE FROM sessions WHERE created < ?1");
    expire.bind(1, now - SessionSeconds).run();
    Statement insert(m_db, "INSERT INTO sessions(token, account_id, created) VALUES(?1, ?2, ?3)");
    insert.bind(1, tokenDigest(token)).bind(2, accountId).bind(3, now).run();
    return token;
}

// 0 for an empty, unknown or expired token; the created >= cutoff test rejects a session that
// createSession has not purged yet.
qint64 WebStore::sessionAccount(const QString& token)
{
    if (token.isEmpty())
        return 0;
    const QString digest = tokenDigest(token);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::lock_guard lock(m_mutex);
    qint64 account = 0;
    qint64 lastUse = 0;
    {
        Statement select(m_db, "SELECT account_id, created FROM sessions WHERE token = ?1 AND created >= ?2");
        select.bind(1, digest).bind(2, now - SessionSeconds);
        if (select.step() != SQLITE_ROW)
            return 0;
        account = select.integer(0);
        lastUse = select.integer(1);
    }
    // "created" holds the last use, renewed at most hourly (a page asks for many posters): a
    // session ends after 30 days without one.
    if (now - lastUse > 3600) {
        Statement touch(m_db, "UPDATE sessions SET created = ?2 WHERE token = ?1");
        touch.bind(1, digest).bind(2, now).run();
    }
    return account;
}

// Removes the session's row; an unknown token removes nothing.
void WebStore::endSession(const QString& token)
{
    if (token.isEmpty())
        return;
    const QString digest = tokenDigest(token);
    std::lock_guard lock(m_mutex);
    Statement remove(m_db, "DELETE FROM sessions WHERE token = ?1");
    remove.bind(1, digest).run();
}

// An unknown token changes nothing; no expiry is checked here.
void WebStore::setSessionList(const QString& token, qint64 listId)
{
    std::lock_guard lock(m_mutex);
    Statement update(m_db, "UPDATE sessions SET list_id = ?2 WHERE token = ?1");
    update.bind(1, tokenDigest(token)).bind(2, listId).run();
}

// 0 when the token is unknown or no list was set, since a NULL list_id reads as 0.
qint64 WebStore::sessionList(const QString& token)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT list_id FROM sessions WHERE token = ?1");
    return select.bind(1, tokenDigest(token)).step() == SQLITE_ROW ? select.integer(0) : 0;
}

// Get-or-create: the unique (account_id, path) pair makes the insert a no-op for a known path, and
// the select then returns its id; 0 only when that select finds no row.
qint64 WebStore::listId(qint64 accountId, const QString& path)
{
    std::lock_guard lock(m_mutex);
    Statement insert(m_db, "INSERT OR IGNORE INTO lists(account_id, path) VALUES(?1, ?2)");
    insert.bind(1, accountId).bind(2, path).run();
    Statement select(m_db, "SELECT id FROM lists WHERE account_id = ?1 AND path = ?2");
    return select.bind(1, accountId).bind(2, path).step() == SQLITE_ROW ? select.integer(0) : 0;
}

// Each list comes with its film count, ordered by path.
std::vector<WebStore::ListInfo> WebStore::lists(qint64 accountId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT l.id, l.path, (SELECT COUNT(*) FROM films f WHERE f.list_id = l.id) "
                           "FROM lists l WHERE l.account_id = ?1 ORDER BY l.path");
    select.bind(1, accountId);
    std::vector<ListInfo> out;
    while (select.step() == SQLITE_ROW)
        out.push_back({select.integer(0), select.text(1), int(select.integer(2))});
    return out;
}

// The CAST orders ids numerically, so "9" comes before "10", which a text order would reverse.
// EXISTS tells whether a poster is stored without reading its bytes.
std::vector<StoredFilm> WebStore::films(qint64 listId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db,
                     "SELECT f.csfd_id, f.data, f.date, EXISTS(SELECT 1 FROM posters p WHERE "
                     "p.list_id = f.list_id AND p.csfd_id = f.csfd_id) FROM films f WHERE f.list_id = ?1 "
                     "ORDER BY CAST(f.csfd_id AS INTEGER)");
    select.bind(1, listId);
    std::vector<StoredFilm> out;
    while (select.step() == SQLITE_ROW)
        out.push_back({select.text(0), select.blob(1), select.text(2), select.integer(3) != 0});
    return out;
}

// Same columns as films, for one id; nullopt when the list holds no such film.
std::optional<StoredFilm> WebStore::film(qint64 listId, const QString& csfdId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT f.csfd_id, f.data, f.date, EXISTS(SELECT 1 FROM posters p WHERE "
                           "p.list_id = f.list_id AND p.csfd_id = f.csfd_id) FROM films f "
                           "WHERE f.list_id = ?1 AND f.csfd_id = ?2");
    if (select.bind(1, listId).bind(2, csfdId).step() != SQLITE_ROW)
        return std::nullopt;
    return StoredFilm{select.text(0), select.blob(1), select.text(2), select.integer(3) != 0};
}

bool WebStore::storeUpload(qint64 listId, const Upload& upload, int* ignored, bool* overQuota)
{
    // The mutex stays held for the whole transaction.
    std::lock_guard lock(m_mutex);
    if (overQuota)
        *overQuota = false;
    // BEGIN IMMEDIATE takes the write lock up front, so the quota measured before and after sees
    // no other writer's changes in between.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    qint64 account = 0;
    qint64 usedBefore = 0;
    // A quota of 0 or less turns the check off; account stays 0 when the list is missing.
    if (upload.quotaBytes > 0) {
        Statement owner(m_db, "SELECT account_id FROM lists WHERE id = ?1");
        if (owner.bind(1, listId).step() == SQLITE_ROW)
            account = owner.integer(0);
        usedBefore = storageUsedLocked(account);
    }
    bool ok = true;
    bool tooMuch = false;
    int ignoredFilms = 0;
    {
        Statement film(
            m_db, "INSERT INTO films(list_id, csfd_id, data, date) VALUES(?1, ?2, ?3, ?4) "
                  "ON CONFLICT(list_id, csfd_id) DO UPDATE SET data = excluded.data, date = excluded.date");
        Statement poster(
            m_db, "INSERT INTO posters(list_id, csfd_id, content_type, bytes, updated) "
                  "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(list_id, csfd_id) DO UPDATE SET "
                  "content_type = excluded.content_type, bytes = excluded.bytes, updated = excluded.updated");
        Statement tombstone(m_db, "SELECT date FROM tombstones WHERE list_id = ?1 AND csfd_id = ?2");
        Statement revive(m_db, "DELETE FROM tombstones WHERE list_id = ?1 AND csfd_id = ?2");
        Statement listDate(m_db, "UPDATE lists SET list_date = ?2 WHERE id = ?1");
        // A statement that failed to prepare stops the loop before anything is written, and the
        // transaction is rolled back.
        ok = film.ok() && poster.ok() && tombstone.ok() && revive.ok() && listDate.ok();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (const Upload::Film& f : upload.films) {
            if (!ok)
                break;
            tombstone.reset();
            // A film removed at stamp R and uploaded with stamp C is skipped and counted as
            // ignored when C is at most R; when C is later the tombstone is deleted and the film
            // stored again. When either date gives no stamp the film is stored.
            if (tombstone.bind(1, listId).bind(2, f.csfdId).step() == SQLITE_ROW) {
                // A copy older than the removal stays removed; the newest action wins.
                const QString removed = stampOf(tombstone.text(0));
                const QString changed = stampOf(f.date);
                if (!removed.isEmpty() && !changed.isEmpty() && changed <= removed) {
                    ++ignoredFilms;
                    continue;
                }
                revive.reset();
                ok = revive.bind(1, listId).bind(2, f.csfdId).run();
            }
            film.reset();
            // The upsert replaces data and date of a film already stored.
            ok = ok && film.bind(1, listId).bind(2, f.csfdId).bindBlob(3, f.json).bind(4, f.date).run();
            // An inline poster wins; otherwise loadPoster is called, so a loaded poster lives only
            // for this iteration. A film without one keeps any poster already stored.
            const std::optional<StoredPoster> image =
                f.poster ? f.poster : (f.loadPoster ? f.loadPoster() : std::nullopt);
            if (ok && image) {
                poster.reset();
                ok = poster.bind(1, listId)
                         .bind(2, f.csfdId)
                         .bind(3, QString::fromLatin1(image->contentType))
                         .bindBlob(4, image->bytes)
                         .bind(5, now)
                         .run();
            }
        }
        if (ok)
            ok = listDate.bind(1, listId).bind(2, upload.listDate).run();
        // Only growth past the quota is refused: with quota 100, going from 120 to 110 is accepted
        // because usage shrank, while 90 to 105 is refused and rolled back.
        if (ok && upload.quotaBytes > 0) {
            const qint64 usedAfter = storageUsedLocked(account);
            tooMuch = usedAfter > upload.quotaBytes && usedAfter > usedBefore;
        }
    }
    // overQuota is set true only for a quota refusal, so a database error leaves it false; ignored
    // is left untouched on failure.
    if (!ok || tooMuch) {
        if (overQuota)
            *overQuota = tooMuch;
        exec("ROLLBACK");
        return false;
    }
    if (ignored)
        *ignored = ignoredFilms;
    return exec("COMMIT");
}

// Returns how many films were removed, or -1 when a statement or the transaction fails, in which
// case nothing is removed.
int WebStore::removeFilms(qint64 listId, const std::vector<Removal>& removals, const QString& date)
{
    std::lock_guard lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE"))
        return -1;
    bool ok = true;
    int removed = 0;
    {
        Statement current(m_db, "SELECT date FROM films WHERE list_id = ?1 AND csfd_id = ?2");
        Statement film(m_db, "DELETE FROM films WHERE list_id = ?1 AND csfd_id = ?2");
        Statement poster(m_db, "DELETE FROM posters WHERE list_id = ?1 AND csfd_id = ?2");
        Statement tombstone(m_db, "INSERT INTO tombstones(list_id, csfd_id, date) VALUES(?1, ?2, ?3) "
                                  "ON CONFLICT(list_id, csfd_id) DO UPDATE SET date = excluded.date");
        ok = current.ok() && film.ok() && poster.ok() && tombstone.ok();
        for (const Removal& r : removals) {
            if (!ok)
                break;
            current.reset();
            // A film not stored is skipped without writing a tombstone.
            if (current.bind(1, listId).bind(2, r.csfdId).step() != SQLITE_ROW)
                continue; // already gone: its tombstone, if any, stays as it is
            // Changed elsewhere after this computer last saw it: the change is newer, it stays.
            const QString stored = stampOf(current.text(0));
            const QString known = stampOf(r.knownDate);
            // A removal applies only when both dates give stamps and the stored one is no later
            // than the one the client knew: stored S and known K with S > K keeps the film.
            if (stored.isEmpty() || known.isEmpty() || stored > known)
                continue;
            film.reset();
            poster.reset();
            tombstone.reset();
            // The film, its poster and a tombstone dated with the removal's date are written in
            // that order; the first failure stops the rest and the whole batch rolls back.
            ok = film.bind(1, listId).bind(2, r.csfdId).run() &&
                 poster.bind(1, listId).bind(2, r.csfdId).run() &&
                 tombstone.bind(1, listId).bind(2, r.csfdId).bind(3, date).run();
            if (ok)
                ++removed;
        }
    }
    if (!ok) {
        exec("ROLLBACK");
        return -1;
    }
    return exec("COMMIT") ? removed : -1;
}

// Ordered by numeric id, like films.
std::vector<WebStore::Tombstone> WebStore::tombstones(qint64 listId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT csfd_id, date FROM tombstones WHERE list_id = ?1 "
                           "ORDER BY CAST(csfd_id AS INTEGER)");
    select.bind(1, listId);
    std::vector<Tombstone> out;
    while (select.step() == SQLITE_ROW)
        out.push_back({select.text(0), select.text(1)});
    return out;
}

// The content type is stored as Latin-1 text and returned as bytes.
std::optional<StoredPoster> WebStore::poster(qint64 listId, const QString& csfdId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT content_type, bytes FROM posters WHERE list_id = ?1 AND csfd_id = ?2");
    if (select.bind(1, listId).bind(2, csfdId).step() != SQLITE_ROW)
        return std::nullopt;
    return StoredPoster{select.text(0).toLatin1(), select.blob(1)};
}

// Searches every list of the account and returns the most recently updated copy, so a film can
// show a poster stored with another list.
std::optional<StoredPoster> WebStore::posterOfAccount(qint64 accountId, const QString& csfdId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT p.content_type, p.bytes FROM posters p JOIN lists l ON l.id = p.list_id "
                           "WHERE l.account_id = ?1 AND p.csfd_id = ?2 ORDER BY p.updated DESC LIMIT 1");
    if (select.bind(1, accountId).bind(2, csfdId).step() != SQLITE_ROW)
        return std::nullopt;
    return StoredPoster{select.text(0).toLatin1(), select.blob(1)};
}

// The caller must hold m_mutex. Counts the bytes of film JSON and poster images in all the
// account's lists; an account with none, or id 0, gives 0.
qint64 WebStore::storageUsedLocked(qint64 accountId)
{
    Statement used(m_db,
                   "SELECT (SELECT COALESCE(SUM(length(f.data)), 0) FROM films f JOIN lists l "
                   "ON l.id = f.list_id WHERE l.account_id = ?1) + (SELECT COALESCE(SUM(length(p.bytes)), 0) "
                   "FROM posters p JOIN lists l ON l.id = p.list_id WHERE l.account_id = ?1)");
    return used.bind(1, accountId).step() == SQLITE_ROW ? used.integer(0) : 0;
}

qint64 WebStore::storageUsed(qint64 accountId)
{
    std::lock_guard lock(m_mutex);
    return storageUsedLocked(accountId);
}

// Seconds since the epoch; accounts() reports 0 for an account never synchronised.
void WebStore::markSynced(qint64 accountId)
{
    std::lock_guard lock(m_mutex);
    Statement update(m_db, "UPDATE accounts SET last_sync = ?2 WHERE id = ?1");
    update.bind(1, accountId).bind(2, QDateTime::currentSecsSinceEpoch()).run();
}

// The slow hash runs before any lock, and accountId takes m_mutex on its own before the lock here
// is taken. The new hash and the removal of every session of the account commit together, so all
// sessions end with the password change.
bool WebStore::setPassword(const QString& name, const QString& digest)
{
    const std::optional<QByteArray> hash = hashDigest(digest, m_hashCost);
    const qint64 id = accountId(name);
    if (!hash || id == 0)
        return false;
    std::lock_guard lock(m_mutex);
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    Statement update(m_db, "UPDATE accounts SET hash = ?2 WHERE id = ?1");
    Statement sessions(m_db, "DELETE FROM sessions WHERE account_id = ?1");
    if (!update.bind(1, id).bind(2, QString::fromLatin1(*hash)).run() || !sessions.bind(1, id).run()) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

bool WebStore::deleteAccount(const QString& name)
{
    // Looked up by key or exact name, as in login.
    const qint64 id = accountId(name);
    if (id == 0)
        return false;
    std::lock_guard lock(m_mutex);
    // Lists, films, posters, tombstones and sessions go with it (foreign keys cascade).
    Statement remove(m_db, "DELETE FROM accounts WHERE id = ?1");
    // sqlite3_changes is read under the same lock, so it counts this delete; false when no row
    // went.
    return remove.bind(1, id).run() && sqlite3_changes(m_db) == 1;
}

// Removes the list with its films, posters and tombstones by cascade; false when the account has
// no list at that path.
bool WebStore::deleteList(qint64 accountId, const QString& path)
{
    std::lock_guard lock(m_mutex);
    Statement remove(m_db, "DELETE FROM lists WHERE account_id = ?1 AND path = ?2");
    return remove.bind(1, accountId).bind(2, path).run() && sqlite3_changes(m_db) == 1;
}

std::vector<WebStore::AccountInfo> WebStore::accounts()
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db,
                     "SELECT a.id, a.name, (SELECT COUNT(*) FROM lists l WHERE l.account_id = a.id), "
                     "(SELECT COUNT(*) FROM films f JOIN lists l ON l.id = f.list_id "
                     "WHERE l.account_id = a.id), COALESCE(a.last_sync, 0) FROM accounts a ORDER BY a.name");
    // All rows are read before any storage query runs; sizes then cost one query per account.
    std::vector<std::pair<qint64, AccountInfo>> rows;
    while (select.step() == SQLITE_ROW)
        rows.push_back(
            {select.integer(0),
             {select.text(1), int(select.integer(2)), int(select.integer(3)), 0, select.integer(4)}});
    std::vector<AccountInfo> out;
    for (auto& [id, info] : rows) {
        info.bytes = storageUsedLocked(id);
        out.push_back(std::move(info));
    }
    return out;
}

// O_EXCL with mode 0600 refuses an existing file, so nothing is overwritten and the copy is
// readable by its owner only. The target is then opened without SQLITE_OPEN_CREATE, so it must be
// that file.
bool WebStore::backup(const QString& path, QString* error)
{
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("cannot create the file (it must not exist yet)");
        return false;
    }
    ::close(fd);
    sqlite3* target = nullptr;
    bool ok =
        sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        // One step copies all pages in one read transaction, a copy of one moment; in WAL mode the
        // running service's writers do not wait for it.
        std::lock_guard lock(m_mutex);
        sqlite3_backup* copy = sqlite3_backup_init(target, "main", m_db, "main");
        ok = copy != nullptr;
        if (copy) {
            int rc = SQLITE_OK;
            do {
                rc = sqlite3_backup_step(copy, -1);
                // A busy or locked source is retried every 50 ms; any other code ends the loop,
                // and only SQLITE_DONE counts as success.
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            ok = rc == SQLITE_DONE;
            sqlite3_backup_finish(copy);
        }
    }
    if (!ok && error)
        *error = QString::fromUtf8(target ? sqlite3_errmsg(target) : "out of memory");
    sqlite3_close(target);
    // On failure the partial file is deleted, so a later call with the same path can create it
    // again.
    if (!ok)
        QFile::remove(path);
    return ok;
}

// True when a simple query on accounts returns its row, so the connection and file can be read.
bool WebStore::healthy()
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT COUNT(*) FROM accounts");
    return select.step() == SQLITE_ROW;
}

// An unknown account updates no row and still returns true, since the statement completes.
bool WebStore::storeSettings(qint64 accountId, const QByteArray& json)
{
    std::lock_guard lock(m_mutex);
    Statement update(m_db, "UPDATE accounts SET settings = ?2 WHERE id = ?1");
    return update.bind(1, accountId).bindBlob(2, json).run();
}

// Empty for an unknown account or one that never stored settings.
QByteArray WebStore::settings(qint64 accountId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT settings FROM accounts WHERE id = ?1");
    return select.bind(1, accountId).step() == SQLITE_ROW ? select.blob(0) : QByteArray();
}

// Empty for an unknown list; a list that never received an upload has the default empty date.
QString WebStore::listDate(qint64 listId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT list_date FROM lists WHERE id = ?1");
    return select.bind(1, listId).step() == SQLITE_ROW ? select.text(0) : QString();
}

// The update time and size joined by a dash: a poster stored at 1000 with 5120 bytes gives
// "1000-5120". A replaced poster gets a new time, so the value changes; empty when no poster is
// stored.
QString WebStore::posterVersion(qint64 listId, const QString& csfdId)
{
    std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT updated, length(bytes) FROM posters WHERE list_id = ?1 AND csfd_id = ?2");
    if (select.bind(1, listId).bind(2, csfdId).step() != SQLITE_ROW)
        return {};
    return QString::number(select.integer(0)) + u'-' + QString::number(select.integer(1));
}

// Empty when SQLite gives no name; for an in-memory database SQLite gives an empty name.
QString WebStore::databasePath()
{
    std::lock_guard lock(m_mutex);
    const char* path = sqlite3_db_filename(m_db, "main");
    return path ? QString::fromUtf8(path) : QString();
}

} // namespace vidorka::web
