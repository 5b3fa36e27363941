#pragma once

#include <QtGlobal>
#include <chrono>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

namespace vidorka::web {

// The HTTP server of the service with its connections bounded, so that slow or many clients from
// one place cannot take the workers from everyone else: a request's header must arrive within a
// deadline, its body must keep moving, one address holds only so many connections at once, and
// there are more workers than one address may take. Connections run on the pool's threads.
class GuardedServer final : public httplib::Server
{
public:
    struct Limits
    {
        std::chrono::milliseconds headerDeadline{10000}; // from the first byte to the header's end
        std::chrono::milliseconds bodyStall{20000};      // the most a body may pause
        // After this long, a body must have come at minBodyRate on average (a slow home uplink
        // sends far more): a trickle cannot hold a worker for hours.
        std::chrono::milliseconds bodyGrace{10000};
        qint64 minBodyRate = 1024; // bytes per second
        int connectionsPerAddress = 8;
        int workers = 64;
    };

    // What a request's handlers tell the access log and the connection, kept per worker thread.
    struct RequestNote
    {
        std::chrono::steady_clock::time_point started;
        std::string account;
        bool closeAfter = false; // the body was left unread: the connection cannot carry another request
    };
    static RequestNote& note();

    // trustedProxy: the address of a reverse proxy in front (empty: none). Its connections are not
    // capped (it holds those of many clients), and its requests' client address is the last one of
    // their X-Forwarded-For.
    GuardedServer(Limits limits, std::string trustedProxy);

private:
    bool process_and_close_socket(socket_t sock) override;
    bool admit(const std::string& address);
    void release(const std::string& address);

    const Limits m_limits;
    const std::string m_trustedProxy;
    std::mutex m_mutex;
    std::map<std::string, int> m_connections; // per address, under m_mutex
};

} // namespace vidorka::web
