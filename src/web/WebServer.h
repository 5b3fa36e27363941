#pragma once

#include "web/GuardedServer.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace vidorka::web {

class AddressRate;
class RunLeases;
class WebStore;

// The synchronisation service over HTTP: the client's six requests, and a read-only web view of a
// person's lists with login and registration. Handlers run on the server's threads.
class WebServer final
{
public:
    struct Options
    {
        bool registration = false; // GET / offers creating an account
        // Registrations one address may try in an hour.
        int registrationsPerHour = 5;
        // The most an account may store (films and posters), in bytes.
        qint64 quotaBytes = qint64(2) * 1024 * 1024 * 1024;
        // The largest request body of the synchronisation; a larger one is refused from its
        // Content-Length before it is read.
        qint64 maxBodyBytes = qint64(1024) * 1024 * 1024;
        // Where the posters of a large upload wait until it is stored (the database's folder);
        // empty: the system's temporary folder.
        QString spoolDir;
        GuardedServer::Limits limits;
        // The reverse proxy in front, whose X-Forwarded-For names the client (empty: none).
        QString trustedProxy;
        // A line per request (the access log) unless quiet; failed logins are always written.
        bool quiet = false;
        // Where log lines go; standard error when empty.
        std::function<void(const QString&)> log;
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
    void installWebView();
    void writeLog(const QString& line) const;
    void logFailedLogin(const QString& user, const std::string& address, bool throttled) const;

    WebStore& m_store;
    Options m_options;
    std::unique_ptr<RunLeases> m_leases;
    std::unique_ptr<AddressRate> m_registrations;
    std::unique_ptr<GuardedServer> m_server;
};

} // namespace vidorka::web
