/*
 * Runs a cpp-httplib server on a loopback port in its own thread, answers requests from the
 * current Release and records each path and method. The handler copies the release under the
 * mutex, so a setRelease call from a test thread changes only what later requests see. The
 * destructor raises m_stopping, stops the server and joins the thread.
 */
#include "FakeUpdateHost.h"

#include <QList>
#include <chrono>
#include <httplib.h>

namespace vidorka::test {

FakeUpdateHost::FakeUpdateHost() : FakeUpdateHost(Release())
{}

FakeUpdateHost::FakeUpdateHost(Release release)
    : m_server(std::make_unique<httplib::Server>()), m_release(release)
{
    // One handler for every path. cpp-httplib also routes HEAD requests to GET handlers, which is
    // why the method is checked here.
    m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        const QString path = QString::fromStdString(req.path);
        const bool head = req.method == "HEAD";
        Release r;
        bool stall = false;
        {
            std::lock_guard lock(m_mutex);
            m_requests.append({path, QByteArray::fromStdString(req.method)});
            r = m_release;
            // Only GETs of the program count toward stallFirst. HEAD requests and other paths
            // never stall.
            if (path == u"/aktualizace/vidorka" && !head)
                stall = m_programGets++ < r.stallFirst;
        }
        QByteArray body;
        if (path == u"/verze/vidorka.txt")
            body = r.version;
        else if (path == u"/aktualizace/vidorka")
            body = r.program;
        else if (path == u"/aktualizace/vidorka.sig")
            body = r.signature;
        // Checked before the HEAD override, so an empty program answers 404 even to HEAD.
        if (body.isEmpty()) {
            res.status = 404;
            return;
        }
        if (head && path == u"/aktualizace/vidorka" && r.headLength >= 0)
            body = QByteArray(r.headLength, 'x'); // only its length is sent
        if (!stall) {
            res.set_content(body.toStdString(), "application/octet-stream");
            return;
        }
        // A few bytes, then nothing (libcurl averages the speed over some seconds: a larger start
        // would only make the test wait longer).
        const std::string half = body.left(4).toStdString();
        // Announces the full length but sends only the first four bytes. Returning false later
        // aborts the response.
        res.set_content_provider(
            size_t(body.size()), "application/octet-stream",
            [this, half](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    return sink.write(half.data(), half.size());
                // Nothing more: wait until the client gives up or the host stops.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                // Ends when the client stops reading, the host is being destroyed, or 30 s pass,
                // so a stalled response cannot hold up shutdown for long.
                while (!m_stopping && sink.is_writable() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return false;
            });
    });
    // Bound before the thread starts so that m_port is known. The loop below waits until the
    // server is running, so base() works as soon as the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeUpdateHost::~FakeUpdateHost()
{
    // Set before stop() so that a stalled content provider leaves its wait loop and the server
    // thread can be joined.
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString FakeUpdateHost::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeUpdateHost::setRelease(Release release)
{
    std::lock_guard lock(m_mutex);
    m_release = std::move(release);
    // Resetting the counter makes stallFirst apply afresh to the new release.
    m_programGets = 0;
}

int FakeUpdateHost::hits(const QString& path, const QByteArray& method) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const auto& [p, m] : m_requests)
        n += p == path && m == method ? 1 : 0;
    return n;
}

} // namespace vidorka::test
