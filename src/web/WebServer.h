#pragma once

#include <QString>
#include <memory>

namespace httplib {
class Server;
}

namespace vidorka::web {

class WebStore;

// The synchronisation service over HTTP: the client's six requests, and a read-only web view of a
// person's lists with login and registration. Handlers run on the server's threads.
class WebServer final
{
public:
    struct Options
    {
        bool registration = true; // GET / offers creating an account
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
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace vidorka::web
