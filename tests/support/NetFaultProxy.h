#pragma once

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vidorka::test {

// An HTTP/1.1 proxy on 127.0.0.1 in front of a local server, whose answers go wrong the ways a
// network does. Each exchange gets its own connection to the server; the chosen fault hits the
// next `times` exchanges (-1: every one), the rest pass unharmed.
class NetFaultProxy final
{
public:
    enum class Fault
    {
        None,
        Reset,       // the connection is reset once the request is in
        Stall,       // nothing is answered, the connection stays open
        Trickle,     // the answer comes a few bytes a second
        Truncate,    // the answer ends after half its body, the connection closes
        Error500,    // "500 Internal Server Error" instead of the answer
        LongLength,  // Content-Length announces more than is sent
        ShortLength, // Content-Length announces half of what is sent
    };

    explicit NetFaultProxy(int upstreamPort);
    ~NetFaultProxy();
    NetFaultProxy(const NetFaultProxy&) = delete;
    NetFaultProxy& operator=(const NetFaultProxy&) = delete;

    QString base() const; // "http://127.0.0.1:PORT"
    int port() const { return m_port; }
    void set(Fault fault, int times);
    // Exchanges seen so far, and how many of them were harmed.
    int exchanges() const { return m_exchanges.load(); }
    int harmed() const { return m_harmed.load(); }

private:
    void acceptLoop();
    void serve(int client);
    void exchange(int client, int& upstream);
    Fault take();

    int m_upstreamPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic_bool m_stopping{false};
    std::atomic_int m_exchanges{0};
    std::atomic_int m_harmed{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::vector<int> m_sockets;
    Fault m_fault = Fault::None;
    int m_times = 0;
};

const char* faultName(NetFaultProxy::Fault fault);

} // namespace vidorka::test
