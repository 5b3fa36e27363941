#include "web/WebServer.h"

#include "sync/SyncChain.h"
#include "sync/SyncProtocol.h"
#include "web/WebStore.h"
#include "web/WebView.h"
#include "web/WebViewRoutes.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <condition_variable>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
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

constexpr std::size_t MaxPosterBytes = 5 * 1024 * 1024;
constexpr std::size_t MaxRequestBytes = std::size_t(2) * 1024 * 1024 * 1024;
const char* const SessionCookie = "vidorka_session";

// The parts of a multipart request, read through a content reader: the library's own collection
// stops at 1024 parts, and an upload carries a poster per film. The first part of a name counts.
struct Form
{
    std::map<std::string, httplib::MultipartFormData> parts;

    bool has(const std::string& name) const { return parts.count(name) != 0; }
    const std::string& bytes(const std::string& name) const
    {
        static const std::string none;
        const auto it = parts.find(name);
        return it == parts.end() ? none : it->second.content;
    }
};

bool readForm(const httplib::Request& req, const httplib::ContentReader& reader, Form& form)
{
    if (!req.is_multipart_form_data())
        return false;
    httplib::MultipartFormData* current = nullptr;
    return reader(
        [&](const httplib::MultipartFormData& header) {
            const auto [it, added] = form.parts.emplace(header.name, header);
            current = added ? &it->second : nullptr;
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (current)
                current->content.append(data, length);
            return true;
        });
}

QString field(const Form& form, const char* name)
{
    return QString::fromStdString(form.bytes(name));
}

QString sessionToken(const httplib::Request& req)
{
    const QString cookies = QString::fromStdString(req.get_header_value("Cookie"));
    for (const QString& part : cookies.split(u';')) {
        const QString item = part.trimmed();
        const QString prefix = QString::fromLatin1(SessionCookie) + u'=';
        if (item.startsWith(prefix))
            return item.mid(prefix.size());
    }
    return {};
}

std::string sessionCookieHeader(const QString& token)
{
    return std::string(SessionCookie) + '=' + token.toStdString() +
           "; Path=/; Max-Age=" + std::to_string(web::WebStore::SessionIdleSeconds) +
           "; Secure; HttpOnly; SameSite=Strict";
}

void answerText(httplib::Response& res, int status, const QByteArray& text)
{
    res.status = status;
    res.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

void answerJson(httplib::Response& res, const QJsonObject& object)
{
    res.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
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

using view::escapeHtml;

// The upload's members in column order (the names of the upload, "genres" plural).
const char* const UploadMembers[] = {
    "title",      "originalTitle", "genres",     "director",  "country",   "year",    "length",
    "csfdRating", "imdbRating",    "userRating", "watched",   "addedDate", "custom1", "custom2",
    "custom3",    "actors",        "minLength",  "maxLength", "content",   "files",   "poster",
    "url",        "note",          "hd",         "serial",
};

QString pageHead(const QString& title)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"cs\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>") +
           escapeHtml(title) +
           QStringLiteral(
               "</title><link rel=\"stylesheet\" href=\"/static/app.css\"></head><body class=\"login\">");
}

void answerHtml(httplib::Response& res, const QString& html, int status = 200)
{
    answerPage(res, html, status);
}

} // namespace

WebServer::WebServer(WebStore& store, Options options)
    : m_store(store), m_options(options), m_leases(std::make_unique<RunLeases>(options.runLease)),
      m_server(std::make_unique<httplib::Server>())
{
    m_server->set_payload_max_length(MaxRequestBytes);
    m_server->set_read_timeout(60, 0);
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

    // A form posted from another site (logging a person out, or into someone else's account) is
    // refused where the browser says so. The program's own requests carry no such header.
    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "POST" && req.get_header_value("Sec-Fetch-Site") == "cross-site") {
            answerText(res, 403, "cross-site request");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The account of a request: its session when that belongs to the user named, otherwise the
    // name and digest, counted like a login. Answers the refusal itself.
    auto authenticate = [&store](const httplib::Request& req, const Form& form,
                                 httplib::Response& res) -> qint64 {
        const QString user = field(form, "username");
        const qint64 bySession = store.sessionAccount(sessionToken(req));
        if (bySession != 0 && bySession == store.accountId(user))
            return bySession;
        const LoginCheck check = store.login(user, field(form, "password"), QDate::currentDate());
        if (check.kind == LoginCheck::Ok)
            return check.accountId;
        answerText(res, 403,
                   check.kind == LoginCheck::Exhausted ? "-" : QByteArray::number(check.attemptsLeft));
        return 0;
    };

    // The multipart form of an API request and its account; answers a refusal itself (0).
    auto formAccount = [authenticate](const httplib::Request& req, const httplib::ContentReader& reader,
                                      Form& form, httplib::Response& res) -> qint64 {
        if (!readForm(req, reader, form)) {
            answerText(res, 400, "a multipart form is expected");
            return 0;
        }
        return authenticate(req, form, res);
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

    s.Post("/external-login", [&store](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
        Form form;
        if (!readForm(req, reader, form)) {
            answerText(res, 400, "a multipart form is expected");
            return;
        }
        const LoginCheck check =
            store.login(field(form, "username"), field(form, "password"), QDate::currentDate());
        switch (check.kind) {
        case LoginCheck::Exhausted:
            answerText(res, 200, "-");
            return;
        case LoginCheck::Wrong:
            answerText(res, 200, QByteArray::number(check.attemptsLeft));
            return;
        case LoginCheck::Ok:
            break;
        }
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

    s.Post("/import", [&store, &leases, formAccount, formData,
                       runRequest](const httplib::Request& req, httplib::Response& res,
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
            WebStore::Upload::Film film{id, QJsonDocument(kept).toJson(QJsonDocument::Compact),
                                        movie.value(QStringLiteral("date")).toString(), std::nullopt};
            const std::string part = "poster_" + std::to_string(n);
            if (form.has(part)) {
                const std::string& content = form.bytes(part);
                const QByteArray bytes = QByteArray::fromStdString(content);
                const std::optional<sync::ImageType> type = sync::imageTypeOf(bytes);
                // A poster is stored only when its bytes are an image of a known type.
                if (type && content.size() <= MaxPosterBytes)
                    film.poster = StoredPoster{type->contentType, bytes};
                else
                    refused.append(id);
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
        if (!upload.films.empty() || !ending) {
            if (!store.storeUpload(list, upload, &ignored)) {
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
        if (!readForm(req, reader, form)) {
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

    // --- the web view ---------------------------------------------------------------------
    const bool registration = m_options.registration;

    auto loginPage = [registration](const QString& message) {
        QString html = pageHead(QStringLiteral("Vidorka"));
        html += QStringLiteral("<h1>Vidorka</h1>");
        if (!message.isEmpty())
            html += QStringLiteral("<p><strong>") + escapeHtml(message) + QStringLiteral("</strong></p>");
        html +=
            QStringLiteral("<form method=\"post\" action=\"/login\"><h2>Přihlášení</h2>"
                           "<label>Login: <input name=\"name\" required></label><br>"
                           "<label>Heslo: <input name=\"password\" type=\"password\" required></label><br>"
                           "<input type=\"submit\" value=\"Přihlásit se\"></form>");
        if (registration)
            html += QStringLiteral(
                "<form method=\"post\" action=\"/register\"><h2>Registrace</h2>"
                "<label>Login: <input name=\"name\" required></label><br>"
                "<label>Heslo: <input name=\"password\" type=\"password\" minlength=\"6\" "
                "required></label><br><input type=\"submit\" value=\"Registrovat se\"></form>");
        return html + QStringLiteral("</body></html>");
    };

    auto webLogin = [&store](const QString& name, const QString& password,
                             httplib::Response& res) -> QString {
        const LoginCheck check = store.login(name, sync::passwordDigest(password), QDate::currentDate());
        if (check.kind == LoginCheck::Exhausted)
            return sync::loginFailureText({sync::LoginAnswer::Exhausted, 0}).replace(u'\r', u' ');
        if (check.kind == LoginCheck::Wrong)
            return sync::loginFailureText({sync::LoginAnswer::WrongAccount, check.attemptsLeft});
        res.set_header("Set-Cookie", sessionCookieHeader(store.createSession(check.accountId)));
        res.set_redirect("/", 303);
        return {};
    };

    s.Post("/login", [loginPage, webLogin](const httplib::Request& req, httplib::Response& res) {
        const QString message = webLogin(QString::fromStdString(req.get_param_value("name")),
                                         QString::fromStdString(req.get_param_value("password")), res);
        if (!message.isEmpty())
            answerHtml(res, loginPage(message), 403);
    });

    s.Post("/register",
           [&store, registration, loginPage, webLogin](const httplib::Request& req, httplib::Response& res) {
               if (!registration) {
                   answerHtml(res, loginPage(QStringLiteral("Registrace je vypnuta.")), 403);
                   return;
               }
               const QString name = QString::fromStdString(req.get_param_value("name")).trimmed();
               const QString password = QString::fromStdString(req.get_param_value("password"));
               if (name.isEmpty() || password.size() <= 5) {
                   answerHtml(res, loginPage(QStringLiteral("Heslo musí mít alespoň 6 znaků.")), 400);
                   return;
               }
               if (!store.addAccount(name, sync::passwordDigest(password))) {
                   answerHtml(res, loginPage(QStringLiteral("Tento login je již obsazen.")), 409);
                   return;
               }
               webLogin(name, password, res);
           });

    s.Post("/logout", [&store](const httplib::Request& req, httplib::Response& res) {
        store.endSession(sessionToken(req));
        res.set_header("Set-Cookie", std::string(SessionCookie) + "=; Path=/; Max-Age=0; Secure; HttpOnly");
        res.set_redirect("/", 303);
    });

    s.Get("/poster", [&store](const httplib::Request& req, httplib::Response& res) {
        servePoster(store, store.sessionAccount(sessionToken(req)), req, res, false);
    });

    // The web view's film pages, thumbnails and script and style.
    s.Get("/thumb", [&store](const httplib::Request& req, httplib::Response& res) {
        servePoster(store, store.sessionAccount(sessionToken(req)), req, res, true);
    });
    s.Get("/film", [&store, loginPage](const httplib::Request& req, httplib::Response& res) {
        const qint64 account = store.sessionAccount(sessionToken(req));
        if (!account)
            answerHtml(res, loginPage({}));
        else
            serveFilmPage(store, account, req, res, {});
    });
    s.Get(R"(/static/[a-z]+\.(css|js))",
          [](const httplib::Request& req, httplib::Response& res) { serveStatic(req, res); });

    s.Get("/", [&store, loginPage](const httplib::Request& req, httplib::Response& res) {
        const qint64 account = store.sessionAccount(sessionToken(req));
        if (!account)
            answerHtml(res, loginPage({}));
        else
            serveListPage(store, account, req, res, {});
    });
}

} // namespace vidorka::web
