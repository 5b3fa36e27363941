#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace vidorka::test {

// A local HTTP server on 127.0.0.1 standing in for ČSFD, IMDb or the web service. Each path answers
// as its route says; switchable faults per route. Every request is recorded. Requests run on the
// server's own threads; routes may be changed between requests.
class FakeHttpServer final
{
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        bool gzip = false;        // body sent gzip-compressed with Content-Encoding: gzip
        int delayMs = 0;          // wait before answering
        int failFirst = 0;        // the first n requests get status 500
        QByteArray redirectTo;    // answer 302 with this Location
        QByteArray setCookie;     // a Set-Cookie header value
        QByteArray requireCookie; // answer 403 unless the Cookie header contains this
        // Chosen requests of this route (0-based, counted from the route's setting) answered with
        // this status and body instead, e.g. a 429 or an anti-bot page.
        struct Answer
        {
            int status = 200;
            QByteArray body;
        };
        std::map<int, Answer> answerAt;
    };

    struct Request
    {
        QString path;   // without the query
        QString target; // path and query as sent
        QByteArray method, referer, userAgent, acceptEncoding, cookie, contentType, body, accept;
    };

    // An answer made by an interceptor.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        std::vector<std::pair<QByteArray, QByteArray>> headers;
    };
    // Sees every request before the routes (on a server thread); true: answered with reply.
    using Interceptor = std::function<bool(const Request& request, Reply& reply)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // "http://127.0.0.1:PORT"
    QString base() const;
    // Paths without a route answer 404.
    void route(const QString& path, Route route);
    void page(const QString& path, const QByteArray& body)
    {
        Route r;
        r.body = body;
        route(path, std::move(r));
    }

    void intercept(Interceptor interceptor);

    QList<Request> requests() const;
    int hits(const QString& path) const;
    void clearRequests();

    // An address on which nothing listens (connection refused).
    static QString refusedBase();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<QString, Route> m_routes;
    Interceptor m_interceptor;
    std::map<QString, int> m_served;
    QList<Request> m_requests;
};

// gzip-compresses bytes (for pages that the fake server sends compressed).
QByteArray gzipped(const QByteArray& bytes);

} // namespace vidorka::test
