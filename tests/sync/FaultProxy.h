#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vidorka::test {

// An HTTP/1.1 proxy on 127.0.0.1 in front of a local service that cuts one chosen exchange: its
// request after a share of its bytes (the service never sees it whole), or its reply (the
// service did the work, the program never hears of it). Exchanges are counted over every
// connection from 0. "Dead" also cuts every later exchange before its first byte, as when the
// program is closed.
class FaultProxy final
{
public:
    enum class Cut
    {
        None,
        Request,
        Reply
    };

    explicit FaultProxy(int upstreamPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const { return m_port; }
    void arm(int exchange, Cut where, double share, bool dead);
    void disarm() { arm(-1, Cut::None, 0, false); }
    // The request lines seen, in order ("POST /check").
    std::vector<std::string> seen() const;

private:
    void acceptLoop();
    void serve(int client);

    int m_upstreamPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic_bool m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::vector<int> m_sockets;
    std::vector<std::string> m_seen;
    int m_armed = -1;
    Cut m_cut = Cut::None;
    double m_share = 0;
    bool m_dead = false;
};

} // namespace vidorka::test
