#include "web/WebServer.h"

#include "sync/SyncChain.h"
#include "sync/SyncProtocol.h"
#include "web/WebCommon.h"
#include "web/WebStore.h"
#include "web/WebView.h"
#include "web/WebViewRoutes.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <condition_variable>
#include <httplib.h>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/socket.h>

namespace vidorka::web {

// One synchronisation run per list at a time. A run names itself with a token in its check and
// in every later request; the list is its own until it ends, or until it has been silent for the
// lease time while none of its requests is in progress.
class RunLeases final
{
public:
    using Clock = std::chrono::steady_clock;

    explicit RunLeases(std::chrono::milliseconds lease) : m_lease(lease) {}

    // Takes the list for the run (again, for a repeated check), waiting at most wait for another
    // run to end; false when the list stayed busy. A true begin must be followed by leave().
    bool begin(qint64 list, const QString& token, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_mutex);
        if (!waitUntilFree(lock, list, token, Clock::now() + wait))
            return false;
        Lease& lease = m_leases[list];
        if (lease.token != token)
            lease = Lease{token, 0, Clock::now()};
        ++lease.active;
        return true;
    }
    // A later request of the run: false when another run has taken the list since (a slow run
    // keeps it while nobody else asks).
    bool enter(qint64 list, const QString& token)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_leases.find(list);
        if (it == m_leases.end() || it->second.token != token)
            return false;
        ++it->second.active;
        return true;
    }
    void leave(qint64 list, const QString& token)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_leases.find(list);
        if (it == m_leases.end() || it->second.token != token)
            return;
        --it->second.active;
        it->second.lastSeen = Clock::now();
        m_changed.notify_all();
    }
    // Ends the run; its end's reply is kept a while for a repeated end whose first reply was lost.
    void end(qint64 list, const QString& token, const QJsonObject& reply)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_leases.find(list);
        if (it != m_leases.end() && it->second.token == token)
            m_leases.erase(it);
        const Clock::time_point now = Clock::now();
        std::erase_if(m_ended, [&](const auto& item) { return now - item.second.first > EndedKept; });
        m_ended[endedKey(list, token)] = {now, reply};
        m_changed.notify_all();
    }
    std::optional<QJsonObject> endedReply(qint64 list, const QString& token)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_ended.find(endedKey(list, token));
        if (it == m_ended.end())
            return std::nullopt;
        return it->second.second;
    }
    // A request that names no run (an older program) waits for a run of its list to end.
    bool waitFree(qint64 list, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_mutex);
        return waitUntilFree(lock, list, QString(), Clock::now() + wait);
    }

private:
    struct Lease
    {
        QString token;
        int active = 0;
        Clock::time_point lastSeen;
    };

    bool expired(const Lease& lease, Clock::time_point now) const
    {
        return lease.active == 0 && now - lease.lastSeen >= m_lease;
    }

    bool waitUntilFree(std::unique_lock<std::mutex>& lock, qint64 list, const QString& token,
                       Clock::time_point deadline)
    {
        for (;;) {
            const auto it = m_leases.find(list);
            const Clock::time_point now = Clock::now();
            if (it == m_leases.end() || (!token.isEmpty() && it->second.token == token))
                return true;
            if (expired(it->second, now)) {
                m_leases.erase(it);
                return true;
            }
            if (now >= deadline)
                return false;
            Clock::time_point wake = deadline;
            if (it->second.active == 0)
                wake = std::min(wake, it->second.lastSeen + m_lease);
            m_changed.wait_until(lock, wake);
        }
    }

    static constexpr std::chrono::minutes EndedKept{10};
    static QString endedKey(qint64 list, const QString& token)
    {
        return QString::number(list) + u':' + token;
    }

    const std::chrono::milliseconds m_lease;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<qint64, Lease> m_leases;
    std::map<QString, std::pair<Clock::time_point, QJsonObject>> m_ended;
};

namespace {

// Leaves a run's request when the handler ends, however it ends.
class RunRequest final
{
public:
    RunRequest(RunLeases& leases, qint64 list, QString token)
        : m_leases(leases), m_list(list), m_token(std::move(token))
    {}
    ~RunRequest() { m_leases.leave(m_list, m_token); }
    RunRequest(const RunRequest&) = delete;
    RunRequest& operator=(const RunRequest&) = delete;

private:
    RunLeases& m_leases;
    qint64 m_list;
    QString m_token;
};

// A run token as a client makes it: 16 to 64 lower-case hex digits.
bool isRunToken(const QString& token)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{16,64}$"));
    return re.match(token).hasMatch();
}

QString idOfValue(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
}

constexpr qint64 MaxPosterBytes = 5 * 1024 * 1024;
// The bodies of the web view's forms, the login and the poster requests are small.
constexpr qint64 SmallBodyBytes = 64 * 1024;
// What an API request may send before its credentials are checked (the program sends them after
// the posters, but with the session cookie of its login, which is checked before the body).
constexpr qint64 BytesBeforeCredentials = 256 * 1024;
// Form fields of an authenticated request kept in memory (the list's data); posters go to a file.
constexpr qint64 MaxFieldBytes = 64 * 1024 * 1024;

// The requests whose bodies carry a list and its posters; every other body is small. The program
// logs in with the form of the request that follows, posters and all.
bool isSyncUpload(const std::string& path)
{
    return path == "/import" || path == "/check" || path == "/export" || path == "/import-settings" ||
           path == "/external-login";
}

// The parts of a multipart request, read through a content reader: the library's own collection
// stops at 1024 parts, and an upload carries a poster per film. The first part of a name counts.
// File parts of an authenticated request wait in a temporary file.
struct Form
{
    struct Spooled
    {
        qint64 offset = 0;
        qint64 size = 0;
    };
    std::map<std::string, httplib::MultipartFormData> parts;
    std::map<std::string, Spooled> spooled;
    std::unique_ptr<QTemporaryFile> spool;

    bool has(const std::string& name) const { return parts.count(name) != 0 || spooled.count(name) != 0; }
    const std::string& bytes(const std::string& name) const
    {
        static const std::string none;
        const auto it = parts.find(name);
        return it == parts.end() ? none : it->second.content;
    }
    qint64 size(const std::string& name) const
    {
        const auto it = spooled.find(name);
        return it != spooled.end() ? it->second.size : qint64(bytes(name).size());
    }
    // The first at most count bytes of a part.
    QByteArray head(const std::string& name, qint64 count) const
    {
        const auto it = spooled.find(name);
        if (it == spooled.end())
            return QByteArray::fromStdString(bytes(name).substr(0, std::size_t(count)));
        if (!spool->seek(it->second.offset))
            return {};
        return spool->read(std::min(count, it->second.size));
    }
};

// The named plain fields of a form whose other parts nobody needs (the program's login carries the
// whole upload, its list's data and posters): everything else is read past, and the fields kept may
// take SmallBodyBytes.
bool readFields(const httplib::Request& req, const httplib::ContentReader& reader, Form& form,
                std::initializer_list<std::string_view> wanted)
{
    if (!req.is_multipart_form_data())
        return false;
    httplib::MultipartFormData* current = nullptr;
    qint64 kept = 0;
    const bool read = reader(
        [&](const httplib::MultipartFormData& header) {
            current = nullptr;
            if (header.filename.empty() &&
                std::find(wanted.begin(), wanted.end(), header.name) != wanted.end()) {
                const auto [it, added] = form.parts.emplace(header.name, header);
                current = added ? &it->second : nullptr;
            }
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (!current)
                return true;
            kept += qint64(length);
            if (kept > SmallBodyBytes)
                return false;
            current->content.append(data, length);
            return true;
        });
    if (!read)
        GuardedServer::note().closeAfter = true;
    return read;
}

QString field(const Form& form, const char* name)
{
    return QString::fromStdString(form.bytes(name));
}

QJsonObject dataObject(const Form& form, bool* ok)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(form.bytes("data")), &error);
    *ok = doc.isObject();
    return doc.object();
}

// The film id of an uploaded url: digits after "/film/" ending at "-", ";", "/" or the end.
QString filmIdOfUrl(const QString& url)
{
    static const QRegularExpression re(QStringLiteral("/film/([0-9]+)(?:[-;/]|$)"));
    const QRegularExpressionMatch m = re.match(url);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString imdbIdOfUrl(const QString& url)
{
    static const QRegularExpression re(QStringLiteral("/title/tt([0-9]+)"));
    const QRegularExpressionMatch m = re.match(url.section(u';', 1));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

WebServer::WebServer(WebStore& store, Options options)
    : m_store(store), m_options(options), m_leases(std::make_unique<RunLeases>(options.runLease)),
      m_registrations(std::make_unique<AddressRate>(options.registrationsPerHour, std::chrono::hours(1))),
      m_server(std::make_unique<GuardedServer>(options.limits, options.trustedProxy.toStdString()))
{
    m_server->set_payload_max_length(std::size_t(options.maxBodyBytes));
    // Replies are small and written in pieces: without this each waits for the client's
    // delayed acknowledgement.
    m_server->set_tcp_nodelay(true);
    // The library's default shares the port (SO_REUSEPORT): a second service on it would take half
    // of the logins. Only a quick restart over connections still closing is allowed.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    installRoutes();
}

void WebServer::writeLog(const QString& line) const
{
    const QString stamped = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + line;
    if (m_options.log) {
        m_options.log(stamped);
        return;
    }
    const QByteArray bytes = (stamped + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

void WebServer::logFailedLogin(const QString& user, const std::string& address, bool throttled) const
{
    writeLog(QStringLiteral("login failed account=\"%1\" address=%2%3")
                 .arg(logSafe(user), QString::fromStdString(address),
                      throttled ? QStringLiteral(" throttled") : QString()));
}

WebServer::~WebServer() = default;

int WebServer::bind(const QString& host, int port)
{
    const std::string h = host.toStdString();
    if (port == 0)
        return m_server->bind_to_any_port(h);
    return m_server->bind_to_port(h, port) ? port : -1;
}

bool WebServer::listen()
{
    return m_server->listen_after_bind();
}

void WebServer::stop()
{
    m_server->stop();
}

bool WebServer::isRunning() const
{
    return m_server->is_running();
}

void WebServer::installRoutes()
{
    httplib::Server& s = *m_server;
    WebStore& store = m_store;

    // Before any body is read: a form posted from another site (logging a person out, or into
    // someone else's account) is refused where the browser says so, and a body larger than its
    // request may carry is refused from its Content-Length. The program sends neither header nor
    // large bodies outside the synchronisation.
    const qint64 maxBody = m_options.maxBodyBytes;
    s.set_pre_routing_handler([maxBody](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "POST" && req.get_header_value("Sec-Fetch-Site") == "cross-site") {
            answerText(res, 403, "cross-site request");
            return httplib::Server::HandlerResponse::Handled;
        }
        const qint64 limit = isSyncUpload(req.path) ? maxBody : SmallBodyBytes;
        const bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
        bool lengthOk = true;
        const qint64 length =
            req.has_header("Content-Length")
                ? QByteArray::fromStdString(req.get_header_value("Content-Length")).toLongLong(&lengthOk)
                : 0;
        if (!lengthOk || length > limit || (chunked && !isSyncUpload(req.path))) {
            GuardedServer::note().closeAfter = true;
            res.set_header("Connection", "close");
            answerText(res, chunked ? 411 : 413, "the request is too large");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The access log: a line per request, the path without its query.
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (m_options.quiet)
            return;
        const GuardedServer::RequestNote& note = GuardedServer::note();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - note.started);
        writeLog(QStringLiteral("%1 %2 \"%3\" %4 %5 %6ms account=\"%7\"")
                     .arg(QString::fromStdString(req.remote_addr),
                          logSafe(QString::fromStdString(req.method)),
                          logSafe(QString::fromStdString(req.path)))
                     .arg(res.status)
                     .arg(qint64(res.body.size()))
                     .arg(qint64(took.count()))
                     .arg(logSafe(QString::fromStdString(note.account))));
    });

    // A refused login: its answer in the program's words, and a line in the log (never the digest).
    auto refuseLogin = [this](const LoginCheck& check, const QString& user, const httplib::Request& req,
                              httplib::Response& res, int status) {
        logFailedLogin(user, req.remote_addr, check.kind == LoginCheck::Throttled);
        if (check.kind == LoginCheck::Throttled) {
            res.set_header("Retry-After", std::to_string(check.retryAfter));
            answerText(res, 429, "too many failed logins from this address; try again later");
            return;
        }
        answerText(res, status,
                   check.kind == LoginCheck::Exhausted ? "-" : QByteArray::number(check.attemptsLeft));
    };

    // The multipart form of an API request and its account; answers a refusal itself (0). A live
    // session's request sends its body at once; any other may send only a little before its name
    // and digest, which are checked as soon as they are in.
    const QString spoolDir = m_options.spoolDir;
    auto formAccount = [&store, refuseLogin, spoolDir](const httplib::Request& req,
                                                       const httplib::ContentReader& reader, Form& form,
                                                       httplib::Response& res) -> qint64 {
        if (!req.is_multipart_form_data()) {
            answerText(res, 400, "a multipart form is expected");
            return 0;
        }
        const QString address = QString::fromStdString(req.remote_addr);
        const qint64 bySession = store.sessionAccount(sessionToken(req));
        qint64 account = 0;
        bool checked = false;
        std::optional<LoginCheck> refusal;
        auto checkCredentials = [&] {
            if (checked)
                return !refusal;
            checked = true;
            const QString user = field(form, "username");
            if (bySession != 0 && bySession == store.accountId(user))
                account = bySession;
            else if (const LoginCheck check =
                         store.login(user, field(form, "password"), QDate::currentDate(), address);
                     check.kind == LoginCheck::Ok)
                account = check.accountId;
            else
                refusal = check;
            if (account)
                GuardedServer::note().account = user.toStdString();
            return !refusal;
        };
        qint64 inMemory = 0;
        bool tooLarge = false;
        bool spoolFailed = false;
        httplib::MultipartFormData* current = nullptr;
        Form::Spooled* file = nullptr;
        const bool read = reader(
            [&](const httplib::MultipartFormData& header) {
                if (!checked && form.has("username") && form.has("password") && !checkCredentials())
                    return false;
                current = nullptr;
                file = nullptr;
                if (form.has(header.name))
                    return true;
                if (!header.filename.empty() && (bySession != 0 || account != 0)) {
                    if (!form.spool) {
                        form.spool = std::make_unique<QTemporaryFile>(
                            (spoolDir.isEmpty() ? QDir::tempPath() : spoolDir) +
                            QStringLiteral("/upload-XXXXXX"));
                        if (!form.spool->open()) {
                            spoolFailed = true;
                            return false;
                        }
                    }
                    file = &form.spooled[header.name];
                    file->offset = form.spool->pos();
                    return true;
                }
                current = &form.parts.emplace(header.name, header).first->second;
                return true;
            },
            [&](const char* data, std::size_t length) {
                if (file) {
                    if (form.spool->write(data, qint64(length)) != qint64(length)) {
                        spoolFailed = true;
                        return false;
                    }
                    file->size += qint64(length);
                    return true;
                }
                if (!current)
                    return true;
                inMemory += qint64(length);
                if (inMemory > (bySession != 0 || account != 0 ? MaxFieldBytes : BytesBeforeCredentials)) {
                    tooLarge = true;
                    return false;
                }
                current->content.append(data, length);
                return true;
            });
        if (!read)
            GuardedServer::note().closeAfter = true; // the rest of the body is still on its way
        if (spoolFailed) {
            answerText(res, 507, "the upload could not be kept");
            return 0;
        }
        if (refusal || (!tooLarge && read && !checkCredentials())) {
            refuseLogin(*refusal, field(form, "username"), req, res, 403);
            return 0;
        }
        if (tooLarge) {
            answerText(res, account ? 413 : 403,
                       account ? "the request is too large" : "the credentials must come first");
            return 0;
        }
        if (!read) {
            answerText(res, 400, "a multipart form is expected");
            return 0;
        }
        return account;
    };
    // The form's "data" member as a JSON object; answers a refusal itself.
    auto formData = [](const Form& form, httplib::Response& res) -> std::optional<QJsonObject> {
        bool ok = false;
        QJsonObject data = dataObject(form, &ok);
        if (!ok) {
            answerText(res, 400, "data is not a JSON object");
            return std::nullopt;
        }
        return data;
    };

    s.Post("/external-login", [&store, refuseLogin](const httplib::Request& req, httplib::Response& res,
                                                    const httplib::ContentReader& reader) {
        Form form;
        if (!readFields(req, reader, form, {"username", "password"})) {
            answerText(res, 400, "a multipart form is expected");
            return;
        }
        const LoginCheck check = store.login(field(form, "username"), field(form, "password"),
                                             QDate::currentDate(), QString::fromStdString(req.remote_addr));
        if (check.kind != LoginCheck::Ok) {
            // The program reads the refusal from the reply's text.
            refuseLogin(check, field(form, "username"), req, res, 200);
            return;
        }
        GuardedServer::note().account = form.bytes("username");
        res.set_header("Set-Cookie", sessionCookieHeader(store.createSession(check.accountId)));
        answerText(res, 200, "OK");
    });

    RunLeases& leases = *m_leases;
    const std::chrono::milliseconds busyWait = m_options.busyWait;

    // Enters a request of the list's run named in the form, or, without one, waits for any run
    // of the list to end. Answers a refusal itself (false).
    auto runRequest = [&leases, busyWait](const Form& form, qint64 list, httplib::Response& res,
                                          std::optional<RunRequest>& request) {
        const QString token = field(form, "run");
        if (token.isEmpty()) {
            if (leases.waitFree(list, busyWait))
                return true;
            answerText(res, 503, "another synchronisation of this list is running");
            return false;
        }
        if (!leases.enter(list, token)) {
            answerText(res, 409, "this synchronisation has ended; start it again");
            return false;
        }
        request.emplace(leases, list, token);
        return true;
    };

    s.Post("/check", [&store, &leases, busyWait, formAccount](const httplib::Request& req,
                                                              httplib::Response& res,
                                                              const httplib::ContentReader& reader) {
        Form form;
        const qint64 account = formAccount(req, reader, form, res);
        if (!account)
            return;
        const qint64 list = store.listId(account, field(form, "listPath"));
        store.markSynced(account);
        const QString token = field(form, "run");
        std::optional<RunRequest> request;
        QJsonObject reply;
        if (isRunToken(token)) {
            if (!leases.begin(list, token, busyWait)) {
                // The program asks again after a pause.
                answerJson(res,
                           QJsonObject{{QStringLiteral("busy"), true}, {QStringLiteral("retryAfter"), 1}});
                return;
            }
            request.emplace(leases, list, token);
            reply.insert(QStringLiteral("run"), token);
        } else if (!leases.waitFree(list, busyWait)) {
            answerText(res, 503, "another synchronisation of this list is running");
            return;
        }
        QJsonArray movies;
        for (const StoredFilm& film : store.films(list))
            movies.append(QJsonObject{
                {QStringLiteral("csfdId"), film.csfdId},
                {QStringLiteral("date"), film.date},
                {QStringLiteral("poster"), film.hasPoster ? QStringLiteral("1") : QStringLiteral("0")}});
        reply.insert(QStringLiteral("movies"), movies);
        QJsonArray removed;
        for (const WebStore::Tombstone& t : store.tombstones(list))
            removed.append(
                QJsonObject{{QStringLiteral("csfdId"), t.csfdId}, {QStringLiteral("date"), t.date}});
        reply.insert(QStringLiteral("removed"), removed);
        answerJson(res, reply);
    });

    const qint64 quotaBytes = m_options.quotaBytes;
    s.Post("/import", [&store, &leases, formAccount, formData, runRequest,
                       quotaBytes](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        Form form;
        const qint64 account = formAccount(req, reader, form, res);
        if (!account)
            return;
        const std::optional<QJsonObject> parsed = formData(form, res);
        if (!parsed)
            return;
        const QJsonObject& data = *parsed;
        const qint64 list = store.listId(account, field(form, "listPath"));
        // The end repeated after its reply was lost: the run is over, say so again.
        if (field(form, "end") == u"1") {
            if (const std::optional<QJsonObject> ended = leases.endedReply(list, field(form, "run"))) {
                answerJson(res, *ended);
                return;
            }
        }
        std::optional<RunRequest> request;
        if (!runRequest(form, list, res, request))
            return;
        WebStore::Upload upload;
        upload.listDate = field(form, "date");
        QJsonArray refused;
        int skipped = 0;
        const QJsonArray movies = data.value(QStringLiteral("movies")).toArray();
        for (qsizetype n = 0; n < movies.size(); ++n) {
            const QJsonObject movie = movies[n].toObject();
            const QString id = filmIdOfUrl(movie.value(QStringLiteral("url")).toString());
            if (id.isEmpty() || !movie.value(QStringLiteral("date")).isString()) {
                ++skipped;
                continue;
            }
            QJsonObject kept;
            for (const char* member : UploadMembers)
                kept.insert(QLatin1String(member), movie.value(QLatin1String(member)).toString());
            WebStore::Upload::Film film{id,
                                        QJsonDocument(kept).toJson(QJsonDocument::Compact),
                                        movie.value(QStringLiteral("date")).toString(),
                                        std::nullopt,
                                        {}};
            const std::string part = "poster_" + std::to_string(n);
            if (form.has(part)) {
                // A poster is stored only when its bytes are an image of a known type; it is read
                // from its file only then, one at a time.
                const std::optional<sync::ImageType> type = sync::imageTypeOf(form.head(part, 64));
                if (type && form.size(part) <= MaxPosterBytes) {
                    const QByteArray contentType = type->contentType;
                    film.loadPoster = [&form, part, contentType]() -> std::optional<StoredPoster> {
                        return StoredPoster{contentType, form.head(part, MaxPosterBytes)};
                    };
                } else {
                    refused.append(id);
                }
            }
            upload.films.push_back(std::move(film));
        }
        // "moviesToDelete" alone proves nothing: it names every film the computer lacks, also
        // those it is about to download. Only removals with their known date delete, and only
        // at the end of a run whose download is complete.
        const bool ending = request.has_value() && field(form, "end") == u"1";
        std::vector<WebStore::Removal> removals;
        if (ending) {
            for (const QJsonValue& item : data.value(QStringLiteral("removed")).toArray()) {
                const QJsonObject removal = item.toObject();
                const QString id = idOfValue(removal.value(QStringLiteral("ID")));
                if (sync::isDigits(id))
                    removals.push_back({id, removal.value(QStringLiteral("date")).toString()});
            }
        }
        int ignored = 0;
        upload.quotaBytes = quotaBytes;
        if (!upload.films.empty() || !ending) {
            bool overQuota = false;
            if (!store.storeUpload(list, upload, &ignored, &overQuota)) {
                if (overQuota)
                    answerText(res, 413, "quota: the account's storage is full");
                else
                    answerText(res, 500, "the upload could not be stored");
                return;
            }
        }
        QJsonObject reply{{QStringLiteral("stored"), int(upload.films.size()) - ignored},
                          {QStringLiteral("skipped"), skipped},
                          {QStringLiteral("stayedRemoved"), ignored},
                          {QStringLiteral("postersRefused"), refused}};
        if (ending) {
            // A removal time from a clock running ahead would outlive later changes: it is never
            // later than now here (earlier keeps a film rather than losing one).
            const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QString removedAt = data.value(QStringLiteral("removedAt")).toString();
            const std::optional<QString> removedStamp = sync::serviceDateStamp(removedAt);
            if (!removedStamp || *removedStamp > sync::serviceDateStamp(now).value_or(QString()))
                removedAt = now;
            const int removed = removals.empty() ? 0 : store.removeFilms(list, removals, removedAt);
            if (removed < 0) {
                answerText(res, 500, "the removals could not be stored");
                return;
            }
            reply.insert(QStringLiteral("removed"), removed);
            reply.insert(QStringLiteral("ended"), true);
            leases.end(list, field(form, "run"), reply);
        }
        answerJson(res, reply);
    });

    s.Post("/export", [&store, formAccount, formData, runRequest](const httplib::Request& req,
                                                                  httplib::Response& res,
                                                                  const httplib::ContentReader& reader) {
        Form form;
        const qint64 account = formAccount(req, reader, form, res);
        if (!account)
            return;
        const std::optional<QJsonObject> parsed = formData(form, res);
        if (!parsed)
            return;
        const QJsonObject& data = *parsed;
        const qint64 list = store.listId(account, field(form, "listPath"));
        std::optional<RunRequest> request;
        if (!runRequest(form, list, res, request))
            return;
        const QString token = sessionToken(req);
        if (!token.isEmpty())
            store.setSessionList(token, list);
        QStringList asked;
        QJsonArray movies;
        for (const QJsonValue& item : data.value(QStringLiteral("movies")).toArray()) {
            const QString id = idOfValue(item.toObject().value(QStringLiteral("ID")));
            if (!sync::isDigits(id) || asked.contains(id))
                continue;
            asked.append(id);
            const std::optional<StoredFilm> film = store.film(list, id);
            if (!film)
                continue;
            const QJsonObject stored = QJsonDocument::fromJson(film->json).object();
            QJsonObject out;
            out.insert(QStringLiteral("csfdId"), film->csfdId);
            out.insert(QStringLiteral("imdbId"), imdbIdOfUrl(stored.value(QStringLiteral("url")).toString()));
            for (const char* member : UploadMembers) {
                const QString name = QLatin1String(member);
                if (name == u"files" || name == u"url" || name == u"poster")
                    continue;
                out.insert(name == u"genres" ? QStringLiteral("genre") : name, stored.value(name).toString());
            }
            out.insert(QStringLiteral("poster"), film->hasPoster ? QStringLiteral("1") : QStringLiteral("0"));
            out.insert(QStringLiteral("date"), film->date);
            movies.append(out);
        }
        answerJson(res, QJsonObject{{QStringLiteral("movies"), movies}});
    });

    s.Post("/download-poster", [&store, &leases](const httplib::Request& req, httplib::Response& res,
                                                 const httplib::ContentReader& reader) {
        Form form;
        if (!readFields(req, reader, form, {"csfdId", "run"})) {
            answerText(res, 400, "a multipart form is expected");
            return;
        }
        const QString token = sessionToken(req);
        const qint64 account = store.sessionAccount(token);
        if (!account) {
            answerText(res, 403, "no session");
            return;
        }
        const QString id = field(form, "csfdId");
        const qint64 list = store.sessionList(token);
        // A run's poster requests keep its list; a poster is served either way.
        std::optional<RunRequest> request;
        if (list && leases.enter(list, field(form, "run")))
            request.emplace(leases, list, field(form, "run"));
        std::optional<StoredPoster> poster;
        if (list)
            poster = store.poster(list, id);
        if (!poster)
            poster = store.posterOfAccount(account, id);
        if (!poster) {
            answerText(res, 404, "no poster");
            return;
        }
        res.set_content(poster->bytes.toStdString(), poster->contentType.toStdString());
    });

    s.Post("/import-settings",
           [&store, formAccount, formData](const httplib::Request& req, httplib::Response& res,
                                           const httplib::ContentReader& reader) {
               Form form;
               const qint64 account = formAccount(req, reader, form, res);
               if (!account)
                   return;
               const std::optional<QJsonObject> parsed = formData(form, res);
               if (!parsed)
                   return;
               const QJsonObject& data = *parsed;
               QJsonObject kept;
               for (auto it = data.begin(); it != data.end(); ++it) {
                   if (it.value().isString())
                       kept.insert(it.key(), it.value());
               }
               store.storeSettings(account, QJsonDocument(kept).toJson(QJsonDocument::Compact));
               answerText(res, 200, "OK");
           });

    s.Get("/healthz", [&store](const httplib::Request&, httplib::Response& res) {
        const bool ok = store.healthy();
        res.status = ok ? 200 : 503;
        answerJson(
            res, QJsonObject{{QStringLiteral("status"), ok ? QStringLiteral("ok") : QStringLiteral("error")},
                             {QStringLiteral("database"),
                              ok ? QStringLiteral("ok") : QStringLiteral("unreachable")}});
    });

    installWebView();
}

} // namespace vidorka::web
