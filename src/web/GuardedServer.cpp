/*
 * Serves HTTP with cpp-httplib but replaces its per-connection handling. Each accepted socket is
 * wrapped in a GuardedStream, which enforces a header deadline, a body stall limit and a minimum
 * body rate. Connections are counted per peer address and refused beyond connectionsPerAddress,
 * except those from the trusted proxy. For the proxy, the last X-Forwarded-For entry becomes the
 * request's remote address. A thread-local RequestNote is reset before each request, so handlers
 * on the worker thread can read its start time and ask for the connection to close.
 */
#include "web/GuardedServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vidorka::web {

namespace {

using Clock = std::chrono::steady_clock;

bool waitFor(int sock, short events, std::chrono::milliseconds timeout)
{
    pollfd p{sock, events, 0};
    int rc = 0;
    do {
        // poll is retried when a signal interrupts it. A negative timeout, such as a header
        // deadline already passed, is clamped to 0, so poll returns at once instead of waiting
        // without end.
        rc = ::poll(&p, 1, int(std::max<std::chrono::milliseconds::rep>(0, timeout.count())));
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// For families other than IPv4 and IPv6, ip becomes empty and port is left unchanged.
void addressOf(const sockaddr_storage& addr, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* in = reinterpret_cast<const sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
        port = ntohs(in->sin6_port);
    }
    ip = text;
}

// A connection's socket with the service's deadlines: while a request's header is read, every
// wait ends at the header's deadline; while its body is read, each wait may last bodyStall.
class GuardedStream final : public httplib::Stream
{
public:
    GuardedStream(int sock, const GuardedServer::Limits& limits, std::chrono::seconds writeTimeout)
        : m_sock(sock), m_limits(limits), m_writeTimeout(writeTimeout)
    {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        // Peer and local addresses are read once here. If getpeername fails, the peer stays empty,
        // and all such connections share the counter kept under the empty address.
        if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            addressOf(addr, m_peerIp, m_peerPort);
        length = sizeof addr;
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            addressOf(addr, m_localIp, m_localPort);
    }

    const std::string& peer() const { return m_peerIp; }
    bool hasBuffered() const { return m_offset < m_size; }
    // Restarts the header clock for each request on a kept-alive connection.
    void beginHeader()
    {
        m_headerDeadline = Clock::now() + m_limits.headerDeadline;
        m_inBody = false;
    }
    // Called once the header has been parsed. The rate count starts from zero here, and bytes
    // already buffered along with the header count toward it.
    void beginBody()
    {
        m_inBody = true;
        m_bodyStarted = Clock::now();
        m_bodyBytes = 0;
    }

    // Buffered bytes make the stream readable without polling, so data read ahead of the next
    // request is not left waiting.
    bool is_readable() const override { return hasBuffered() || waitFor(m_sock, POLLIN, allowedWait()); }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeTimeout); }

    // Refills the buffer with up to 4096 bytes only when it is empty, and passes on a closed peer
    // (0) or an error (-1). Each call returns at most size bytes.
    ssize_t read(char* ptr, size_t size) override
    {
        if (!hasBuffered()) {
            // The rate check runs before each refill, so a slow body fails at the next refill
            // rather than mid-wait.
            if (m_inBody && tooSlow())
                return -1;
            if (!waitFor(m_sock, POLLIN, allowedWait()))
                return -1;
            ssize_t got = 0;
            do {
                got = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            m_offset = 0;
            m_size = std::size_t(got);
        }
        const std::size_t n = std::min(size, m_size - m_offset);
        std::memcpy(ptr, m_buffer + m_offset, n);
        m_offset += n;
        m_bodyBytes += qint64(n);
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent = 0;
        do {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A short send is returned as
            // is, for the library to continue from.
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_peerIp;
        port = m_peerPort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_localIp;
        port = m_localPort;
    }
    socket_t socket() const override { return m_sock; }

private:
    // The rate applies only after the grace period. For example, with minBodyRate 1000 bytes/s,
    // 5000 ms elapsed and 3000 bytes read, 3,000,000 < 5,000,000, so the body is too slow.
    bool tooSlow() const
    {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_bodyStarted);
        return elapsed > m_limits.bodyGrace && m_bodyBytes * 1000 < m_limits.minBodyRate * elapsed.count();
    }

    // In the header phase the wait shrinks toward one fixed deadline, so trickling bytes cannot
    // stretch a header. In the body phase, each wait gets the full bodyStall again.
    std::chrono::milliseconds allowedWait() const
    {
        if (m_inBody)
            return m_limits.bodyStall;
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_headerDeadline - Clock::now());
    }

    int m_sock;
    // This is a reference to the server's limits, so the stream must not outlive the server. It
    // lives only inside process_and_close_socket.
    const GuardedServer::Limits& m_limits;
    std::chrono::seconds m_writeTimeout;
    std::string m_peerIp;
    std::string m_localIp;
    int m_peerPort = 0;
    int m_localPort = 0;
    Clock::time_point m_headerDeadline;
    bool m_inBody = false;
    Clock::time_point m_bodyStarted;
    qint64 m_bodyBytes = 0;
    char m_buffer[4096];
    std::size_t m_offset = 0;
    std::size_t m_size = 0;
};

// One note per worker thread. Each request on that thread overwrites it, so a handler sees only
// the note of its own request.
thread_local GuardedServer::RequestNote currentNote;

} // namespace

GuardedServer::RequestNote& GuardedServer::note()
{
    return currentNote;
}

GuardedServer::GuardedServer(Limits limits, std::string trustedProxy)
    : m_limits(limits), m_trustedProxy(std::move(trustedProxy))
{
    const int workers = limits.workers;
    // The library's task-queue factory is replaced, so the pool has exactly limits.workers
    // threads.
    new_task_queue = [workers] {
        return new httplib::ThreadPool(std::size_t(workers));
    };
}

bool GuardedServer::admit(const std::string& address)
{
    // The trusted proxy carries many clients, so it is never counted or refused.
    if (!m_trustedProxy.empty() && address == m_trustedProxy)
        return true;
    std::lock_guard lock(m_mutex);
    // operator[] creates the entry at 0 for a new address.
    int& count = m_connections[address];
    if (count >= m_limits.connectionsPerAddress)
        return false;
    ++count;
    return true;
}

void GuardedServer::release(const std::string& address)
{
    if (!m_trustedProxy.empty() && address == m_trustedProxy)
        return;
    std::lock_guard lock(m_mutex);
    // The entry is erased when its count drops to zero, so the map holds only addresses with open
    // connections.
    if (--m_connections[address] <= 0)
        m_connections.erase(address);
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    GuardedStream stream(sock, m_limits, std::chrono::seconds(write_timeout_sec_));
    bool ok = false;
    // A refused peer has its socket closed without any response, and release runs only after a
    // successful admit.
    if (admit(stream.peer())) {
        // Keep-alive as the library does it, with the deadlines of each request.
        std::size_t left = keep_alive_max_count_;
        // The loop ends when the server stops listening, when the keep-alive count is used up, or
        // when no new request arrives within the keep-alive timeout.
        while (
            svr_sock_ != INVALID_SOCKET && left > 0 &&
            (stream.hasBuffered() || waitFor(sock, POLLIN, std::chrono::seconds(keep_alive_timeout_sec_)))) {
            stream.beginHeader();
            currentNote = RequestNote{Clock::now(), {}, false};
            bool closed = false;
            // left == 1 tells the library this is the last request, so it can answer with a
            // connection close.
            ok = process_request(stream, left == 1, closed, [this, &stream](httplib::Request& req) {
                stream.beginBody();
                const std::string forwarded = req.get_header_value("X-Forwarded-For");
                if (!m_trustedProxy.empty() && stream.peer() == m_trustedProxy && !forwarded.empty()) {
                    std::string client = forwarded.substr(forwarded.rfind(',') + 1);
                    client.erase(0, client.find_first_not_of(' '));
                    client.erase(client.find_last_not_of(' ') + 1);
                    req.remote_addr = client;
                }
            });
            // A handler may set closeAfter on the note to end keep-alive after its answer.
            if (!ok || closed || currentNote.closeAfter)
                break;
            --left;
        }
        release(stream.peer());
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    // Returns the outcome of the last request, or false when the peer was refused.
    return ok;
}

} // namespace vidorka::web
