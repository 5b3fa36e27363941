/*
 * Runs a loopback HTTP proxy that forwards each request over a new connection to a local server
 * and damages the answer with the fault the test has set. The constructor binds a free port and
 * starts an accept thread. Each accepted client gets its own thread running serve, which calls
 * exchange and then closes the sockets it used. The mutex guards the fault and its remaining
 * count, the thread list and the list of open sockets. The destructor shuts down the listener and
 * every open socket so that blocked calls return, then joins all threads.
 */
#include "support/NetFaultProxy.h"

#include <QRegularExpression>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace vidorka::test {

namespace {

int openTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for bytes from fd, at most ms; false on the end of the stream, an error or the timeout.
bool readSome(int fd, std::string& into, int ms)
{
    // A timeout (0) and a poll error (negative) both end the wait as false.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    into.append(chunk, std::size_t(n));
    return true;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes writing to a closed
// peer return an error instead of raising SIGPIPE.
bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Qt's expressions rather than std::regex, which gcc's sanitizer build warns about.
std::size_t contentLength(const std::string& head)
{
    // The leading \r\n ties the match to the start of a header line. A head without the header
    // gives 0, so a request with no body is complete once its head is in. For example,
    // "content-length:  12" gives 12.
    static const QRegularExpression length(QStringLiteral("\r\ncontent-length: *([0-9]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(QString::fromLatin1(head));
    return m.hasMatch() ? std::size_t(m.captured(1).toULongLong()) : 0;
}

std::string withLength(const std::string& head, std::size_t length)
{
    static const QRegularExpression field(QStringLiteral("\r\ncontent-length: *[0-9]+"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Rewrites the value of every Content-Length line; a head without one comes back unchanged.
    return QString::fromLatin1(head)
        .replace(field, QStringLiteral("\r\nContent-Length: ") + QString::number(qulonglong(length)))
        .toLatin1()
        .toStdString();
}

// The request as the server gets it: one exchange per connection.
std::string closing(const std::string& head)
{
    static const QRegularExpression connection(QStringLiteral("\r\n(connection|expect):[^\r]*"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Drops Connection and Expect lines, then inserts "Connection: close" before the final blank
    // line (size - 2 is the last \r\n). The server then closes after one answer, which ends the
    // reading loop in exchange.
    std::string out = QString::fromLatin1(head).remove(connection).toLatin1().toStdString();
    return out.insert(out.size() - 2, "Connection: close\r\n");
}

} // namespace

const char* faultName(NetFaultProxy::Fault fault)
{
    static const char* const names[] = {"none",     "reset",      "stall",       "trickle",
                                        "truncate", "500 errors", "long length", "short length"};
    // Indexed by the enum's order, so this table must list the names in the same order as Fault.
    return names[int(fault)];
}

NetFaultProxy::NetFaultProxy(int upstreamPort) : m_upstreamPort(upstreamPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays zero, so the system picks a free one; getsockname reads it back into m_port.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listener, 32);
    socklen_t size = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &size);
    m_port = ntohs(addr.sin_port);
    // Started last, after m_port and the listener are ready.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

NetFaultProxy::~NetFaultProxy()
{
    // Set before the shutdown so that acceptLoop, woken by the failing accept, sees it and
    // returns.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listener);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out under the lock but joined outside it, because each serve locks
        // the mutex as it ends and would otherwise wait forever.
        connections.swap(m_connections);
    }
    for (std::thread& t : connections)
        t.join();
}

QString NetFaultProxy::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void NetFaultProxy::set(Fault fault, int times)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
    m_times = times;
}

NetFaultProxy::Fault NetFaultProxy::take()
{
    std::lock_guard lock(m_mutex);
    // A count of 0 means no fault. A positive count is used up one per exchange; a negative one is
    // never decremented, so the fault hits every exchange. For example, set(Reset, 2) resets the
    // first two exchanges, and the third passes.
    if (m_times == 0)
        return Fault::None;
    if (m_times > 0)
        --m_times;
    return m_fault;
}

void NetFaultProxy::acceptLoop()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // After the destructor's shutdown, accept fails or returns a late client; either way the
        // loop ends.
        if (client < 0 || m_stopping) {
            if (client >= 0)
                ::close(client);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(client);
        // Created under the lock, so the destructor's swap always finds this thread.
        m_connections.emplace_back([this, client] { serve(client); });
    }
}

void NetFaultProxy::serve(int client)
{
    int upstream = -1;
    exchange(client, upstream);
    std::lock_guard lock(m_mutex);
    // exchange fills upstream through its reference. Both sockets leave m_sockets under the lock
    // before they close, so the destructor only shuts down sockets that are still open.
    for (int fd : {client, upstream}) {
        if (fd < 0)
            continue;
        std::erase(m_sockets, fd);
        ::close(fd);
    }
}

void NetFaultProxy::exchange(int client, int& upstream)
{
    constexpr int WaitMs = 5000;
    // The request: its head, and a body of its Content-Length.
    std::string request;
    std::size_t headEnd = std::string::npos;
    // Reads until the blank line; 5 s of silence or a closed client abandons the exchange before
    // it is counted.
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
        if (!readSome(client, request, WaitMs))
            return;
    }
    std::string head = request.substr(0, headEnd + 4);
    // The client waits for 100 Continue before sending the body, so the proxy answers it itself;
    // closing later drops the header.
    if (head.find("\r\nExpect: 100-continue") != std::string::npos ||
        head.find("\r\nexpect: 100-continue") != std::string::npos)
        sendAll(client, "HTTP/1.1 100 Continue\r\n\r\n", 25);
    // For example, a 120-byte head (headEnd + 4 = 120) with Content-Length 30 is read until 150
    // bytes are in. Bytes past that are forwarded too.
    while (request.size() < headEnd + 4 + contentLength(head)) {
        if (!readSome(client, request, WaitMs))
            return;
    }
    ++m_exchanges;
    const Fault fault = take();
    if (fault != Fault::None)
        ++m_harmed;

    switch (fault) {
    case Fault::Reset: {
        // A linger time of zero makes the close in serve send a reset instead of a normal end.
        const linger hard{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        return;
    }
    case Fault::Stall:
        // Until the program gives up (or the proxy stops).
        while (!m_stopping) {
            pollfd p{client, POLLIN, 0};
            char ignored[512];
            if (::poll(&p, 1, 200) > 0 && ::recv(client, ignored, sizeof ignored, 0) <= 0)
                return;
        }
        return;
    case Fault::Error500: {
        const std::string answer =
            "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(client, answer.data(), answer.size());
        return;
    }
    default:
        break;
    }

    // Only None, Trickle, Truncate, LongLength and ShortLength reach this point.
    upstream = openTo(m_upstreamPort);
    if (upstream < 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(upstream);
    }
    const std::string forwarded = closing(head) + request.substr(headEnd + 4);
    std::string answer;
    if (sendAll(upstream, forwarded.data(), forwarded.size())) {
        // Reads until the server closes (asked for by Connection: close) or stays silent for 5 s.
        while (readSome(upstream, answer, WaitMs)) {
        }
    }
    const std::size_t answerHead = answer.find("\r\n\r\n");
    // Without a whole reply head there is nothing to alter, so whatever arrived is passed on as it
    // is.
    if (answerHead == std::string::npos) {
        sendAll(client, answer.data(), answer.size());
        return;
    }
    std::string replyHead = answer.substr(0, answerHead + 4);
    std::string body = answer.substr(answerHead + 4);
    switch (fault) {
    case Fault::Trickle:
        // Three bytes a second, until the program gives up.
        for (char c : replyHead + body) {
            if (m_stopping || !sendAll(client, &c, 1))
                return;
            // About three bytes a second: a 100-byte answer takes roughly 33 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(333));
        }
        return;
    case Fault::Truncate:
        // The head keeps its original Content-Length, so a 1000-byte body arrives as 500 bytes
        // announced as 1000.
        body.resize(body.size() / 2);
        break;
    case Fault::LongLength:
        // For example, 400 is announced as 1400, and the client waits for bytes that never come.
        replyHead = withLength(replyHead, contentLength(replyHead) + 1000);
        break;
    case Fault::ShortLength:
        // For example, 400 is announced as 200, and all 400 bytes are still sent after it.
        replyHead = withLength(replyHead, contentLength(replyHead) / 2);
        break;
    default:
        break;
    }
    sendAll(client, replyHead.data(), replyHead.size());
    sendAll(client, body.data(), body.size());
}

} // namespace vidorka::test
