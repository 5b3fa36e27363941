/*
 * Runs a loopback HTTP proxy that pairs each client connection with its own upstream connection
 * and forwards requests and replies in turn, several exchanges per connection. Every exchange's
 * request line is added to m_seen under the mutex, and its position there, counted over all
 * connections, is compared with the armed index. That comparison decides whether the request or
 * the reply is cut after a share of its bytes. An accept thread starts one thread per connection.
 * The destructor shuts down every open socket, then joins the threads.
 */
#include "FaultProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vidorka::test {

namespace {

// Buffered reading of one side of a connection.
class Reader final
{
public:
    // Bytes read past a head or body stay in m_buffer for the next call, so a following request on
    // the same connection is not lost.
    explicit Reader(int fd) : m_fd(fd) {}

    // The head up to and with the blank line; false at the end of the stream.
    bool head(std::string& out)
    {
        for (;;) {
            const std::size_t end = m_buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                out = m_buffer.substr(0, end + 4);
                m_buffer.erase(0, end + 4);
                return true;
            }
            if (!fill())
                return false;
        }
    }
    bool body(std::size_t length, std::string& out)
    {
        // A length of 0 returns at once with an empty body.
        while (m_buffer.size() < length) {
            if (!fill())
                return false;
        }
        out = m_buffer.substr(0, length);
        m_buffer.erase(0, length);
        return true;
    }

private:
    bool fill()
    {
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, std::size_t(n));
        return true;
    }

    int m_fd;
    std::string m_buffer;
};

// Sends only the first count bytes, so a cut can send a prefix of the message.
bool sendAll(int fd, const std::string& bytes, std::size_t count)
{
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(fd, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The value of a header in a head, empty when it is not there.
std::string header(const std::string& head, const std::string& name)
{
    // Only the head is lowercased, so name must be given in lowercase. from skips "\r\n", the name
    // and the colon: "\r\nContent-Length: 42" gives "42" once the leading spaces are removed.
    const std::string low = lower(head);
    const std::size_t at = low.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + name.size() + 3;
    std::string value = head.substr(from, head.find("\r\n", from) - from);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

// The head without an "Expect: 100-continue" line (the proxy answers that itself).
std::string withoutExpect(const std::string& head)
{
    // Removes the Expect line from its leading \r\n up to the next \r\n.
    const std::size_t at = lower(head).find("\r\nexpect:");
    if (at == std::string::npos)
        return head;
    return head.substr(0, at) + head.substr(head.find("\r\n", at + 2));
}

// Turns off Nagle's delay so small replies and cut prefixes leave at once instead of waiting to be
// combined.
void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    noDelay(fd);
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

} // namespace

FaultProxy::FaultProxy(int upstreamPort) : m_upstreamPort(upstreamPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listener, 16);
    socklen_t size = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &size);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

FaultProxy::~FaultProxy()
{
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listener);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
        connections.swap(m_connections);
    }
    for (std::thread& t : connections)
        t.join();
}

void FaultProxy::arm(int exchange, Cut where, double share, bool dead)
{
    std::lock_guard lock(m_mutex);
    m_armed = exchange;
    m_cut = where;
    m_share = share;
    m_dead = dead;
}

std::vector<std::string> FaultProxy::seen() const
{
    std::lock_guard lock(m_mutex);
    return m_seen;
}

void FaultProxy::acceptLoop()
{
    for (;;) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0 || m_stopping) {
            if (client >= 0)
                ::close(client);
            return;
        }
        noDelay(client);
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(client);
        m_connections.emplace_back([this, client] { serve(client); });
    }
}

void FaultProxy::serve(int client)
{
    // One upstream connection for the whole client connection; if it fails, the loop below ends
    // before reading anything.
    const int upstream = connectTo(m_upstreamPort);
    {
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(upstream);
    }
    Reader fromClient(client);
    Reader fromService(upstream);
    for (;;) {
        std::string head;
        std::string body;
        if (upstream < 0 || !fromClient.head(head))
            break;
        if (lower(header(head, "expect")) == "100-continue") {
            head = withoutExpect(head);
            sendAll(client, "HTTP/1.1 100 Continue\r\n\r\n", 25);
        }
        // atoll of the empty string for a missing header gives 0, so such a request is taken as
        // having no body.
        if (!fromClient.body(std::size_t(std::atoll(header(head, "content-length").c_str())), body))
            break;
        Cut cut = Cut::None;
        double share = 0;
        {
            std::lock_guard lock(m_mutex);
            // The index before the push, shared by all connections, so the third exchange overall
            // is 2 whichever connection carries it.
            const int index = int(m_seen.size());
            // Keeps method and path: "POST /check HTTP/1.1 …" gives "POST /check".
            m_seen.push_back(head.substr(0, head.find(" HTTP/")));
            if (index == m_armed) {
                cut = m_cut;
                share = m_share;
            } else if (m_dead && m_armed >= 0 && index > m_armed) {
                cut = Cut::Request;
            }
        }
        const std::string request = head + body;
        if (cut == Cut::Request) {
            // For example, share 0.5 of a 200-byte request sends 100 bytes; the break then closes
            // both connections.
            sendAll(upstream, request, std::size_t(double(request.size()) * share));
            break;
        }
        if (!sendAll(upstream, request, request.size()))
            break;
        std::string replyHead;
        std::string replyBody;
        if (!fromService.head(replyHead) ||
            !fromService.body(std::size_t(std::atoll(header(replyHead, "content-length").c_str())),
                              replyBody))
            break;
        const std::string reply = replyHead + replyBody;
        if (cut == Cut::Reply) {
            // The service has handled the whole request; the client gets only the prefix before
            // the connection closes.
            sendAll(client, reply, std::size_t(double(reply.size()) * share));
            break;
        }
        if (!sendAll(client, reply, reply.size()))
            break;
    }
    // Closes both sockets and removes them from m_sockets under the lock, so the destructor does
    // not shut them down a second time.
    std::lock_guard lock(m_mutex);
    for (int fd : {client, upstream}) {
        if (fd < 0)
            continue;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        m_sockets.erase(std::find(m_sockets.begin(), m_sockets.end(), fd));
    }
}

} // namespace vidorka::test
