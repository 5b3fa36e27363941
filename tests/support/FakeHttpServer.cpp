/*
 * Runs an HTTP server on a free loopback port on its own thread, with one handler for every GET
 * and POST. The handler records the request, offers it to the interceptor and, if that declines,
 * answers from the route of its path using the route's count of requests served. A route's options
 * apply in a fixed order: chosen answers, first failures, required cookie, set cookie, redirect,
 * then the body. The constructor returns only once the server loop runs; the destructor stops and
 * joins it.
 */
#include "support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace vidorka::test {

QByteArray gzipped(const QByteArray& bytes)
{
    // 15 + 16 asks zlib for a gzip wrapper instead of a zlib stream; the buffer is deflateBound
    // plus slack, so one Z_FINISH call fits the whole output.
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

FakeHttpServer::FakeHttpServer() : m_server(std::make_unique<httplib::Server>())
{
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Request seen;
        seen.path = QString::fromStdString(req.path);
        seen.target = QString::fromStdString(req.target);
        seen.referer = QByteArray::fromStdString(req.get_header_value("Referer"));
        seen.userAgent = QByteArray::fromStdString(req.get_header_value("User-Agent"));
        seen.acceptEncoding = QByteArray::fromStdString(req.get_header_value("Accept-Encoding"));
        seen.cookie = QByteArray::fromStdString(req.get_header_value("Cookie"));
        seen.method = QByteArray::fromStdString(req.method);
        seen.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        seen.body = QByteArray::fromStdString(req.body);
        seen.accept = QByteArray::fromStdString(req.get_header_value("Accept"));
        Route r;
        int served = 0;
        bool known = false;
        Interceptor interceptor;
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(seen);
            // The interceptor is copied and then called after the lock is released, so it may take
            // its own locks without blocking other requests or route changes.
            interceptor = m_interceptor;
        }
        // Requests answered here do not advance the route's served count.
        if (Reply reply; interceptor && interceptor(seen, reply)) {
            res.status = reply.status;
            for (const auto& [name, value] : reply.headers)
                res.set_header(name.toStdString(), value.toStdString());
            res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            auto it = m_routes.find(seen.path);
            if (it != m_routes.end()) {
                known = true;
                r = it->second;
                // served is the count before this request, so the first request after route() gets
                // 0: answerAt key 0 and failFirst 1 both hit it.
                served = m_served[seen.path]++;
            }
        }
        if (!known) {
            res.status = 404;
            return;
        }
        if (r.delayMs > 0) {
            // Waits in small steps so that stopping the server is not held up.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.delayMs);
            while (std::chrono::steady_clock::now() < until && m_server->is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Checked before failFirst, so a chosen answer wins over a failure for the same request;
        // both come after the delay.
        if (const auto chosen = r.answerAt.find(served); chosen != r.answerAt.end()) {
            res.status = chosen->second.status;
            res.set_content(chosen->second.body.toStdString(), r.contentType.toStdString());
            return;
        }
        if (served < r.failFirst) {
            res.status = 500;
            res.set_content("failure", "text/plain");
            return;
        }
        // A substring test on the whole Cookie header.
        if (!r.requireCookie.isEmpty() && !seen.cookie.contains(r.requireCookie)) {
            res.status = 403;
            return;
        }
        if (!r.setCookie.isEmpty())
            res.set_header("Set-Cookie", r.setCookie.toStdString());
        if (!r.redirectTo.isEmpty()) {
            // cpp-httplib's set_redirect answers 302 by default.
            res.set_redirect(r.redirectTo.toStdString());
            return;
        }
        res.status = r.status;
        if (r.gzip) {
            // A type that the server leaves alone, so that the body is compressed exactly once.
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped(r.body).toStdString(), "application/octet-stream");
        } else {
            res.set_content(r.body.toStdString(), r.contentType.toStdString());
        }
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // Headers and body go out in separate writes: without this each answer waits for the client's
    // delayed acknowledgement (about 40 ms).
    m_server->set_tcp_nodelay(true);
    // bind_to_any_port picks a free port and returns it, so base() is known before the loop starts
    // listening.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() before the loop runs would be lost and the destructor would wait for ever.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString FakeHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeHttpServer::route(const QString& path, Route route)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(route);
    // Setting a route again restarts its served count, so answerAt and failFirst count from this
    // call.
    m_served[path] = 0;
}

void FakeHttpServer::intercept(Interceptor interceptor)
{
    std::lock_guard lock(m_mutex);
    m_interceptor = std::move(interceptor);
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Intercepted requests count too, since each request is recorded before the interceptor sees it;
// paths are matched without the query.
int FakeHttpServer::hits(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Request& r : m_requests)
        n += r.path == path ? 1 : 0;
    return n;
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

QString FakeHttpServer::refusedBase()
{
    // Binding to port 0 lets the system pick a free port, which is read back and released by
    // closing the socket, so connections to it are refused unless something else takes it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return QStringLiteral("http://127.0.0.1:%1").arg(ntohs(addr.sin_port));
}

} // namespace vidorka::test
