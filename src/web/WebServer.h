#pragma once

#include <QString>
#include <chrono>
#include <memory>

namespace httplib {
class Server;
}

namespace vidorka::web {

class RunLeases;
class WebStore;

// The synchronisation service over HTTP: the client's six requests, and a read-only web view of a
// person's lists with login and registration. Handlers run on the server's threads.
class WebServer final
{
public:
    struct Options
    {
        bool registration = true; // GET / offers creating an account
        // A synchronisation run holds its list this long after its last request; a run that
        // stopped half-way frees the list when this has passed.
        std::chrono::milliseconds runLease{60000};
        // How long a request waits for another run of its list before it answers busy.
        std::chrono::milliseconds busyWait{10000};
    };

    WebServer(WebStore& store, Options options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds host:port (port 0: any free port); returns the port, or -1.
    int bind(const QString& host, int port);
    // Serves until stop(); false when it could not.
    bool listen();
    void stop();
    bool isRunning() const;

private:
    void installRoutes();

    WebStore& m_store;
    Options m_options;
    std::unique_ptr<RunLeases> m_leases;
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace vidorka::web
