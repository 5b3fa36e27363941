// vidorka-web's reading of requests: the raw bytes of one connection (request line, headers,
// cookies, url-encoded and multipart forms, the JSON in them) sent to a running service on
// 127.0.0.1 with a database in memory. "@S@" in the input stands for a live session's token of the
// account "fuzz" (whose password is "fuzz-password"), so that the fuzzer reaches past the logins.
#include "sync/SyncChain.h"
#include "web/WebServer.h"
#include "web/WebStore.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace vidorka;

namespace {

const QString User = QStringLiteral("fuzz");
const QString Password = QStringLiteral("fuzz-password");

// The service with its store; made anew now and then so that what inputs stored stays small.
struct Service
{
    std::unique_ptr<web::WebStore> store;
    std::unique_ptr<web::WebServer> server;
    std::thread thread;
    int port = -1;
    qint64 account = 0;
    QString session;

    Service()
    {
        // The cheapest hash: logins are many and the cost is not what is tested.
        store = web::WebStore::open(QStringLiteral(":memory:"), nullptr, web::HashCost{8, 1});
        if (!store || !store->addAccount(User, sync::passwordDigest(Password)))
            std::abort();
        account = store->accountId(User);
        web::WebServer::Options options;
        options.runLease = std::chrono::milliseconds(50);
        options.busyWait = std::chrono::milliseconds(1);
        server = std::make_unique<web::WebServer>(*store, options);
        port = server->bind(QStringLiteral("127.0.0.1"), 0);
        if (port < 0)
            std::abort();
        thread = std::thread([this] { server->listen(); });
        while (!server->isRunning())
            std::this_thread::yield();
    }
    ~Service()
    {
        server->stop();
        thread.join();
    }
    const QString& liveSession()
    {
        if (session.isEmpty() || store->sessionAccount(session) != account)
            session = store->createSession(account);
        return session;
    }
};

// Sends the bytes on one connection, closes its sending side and reads until the service closes it.
void exchange(int port, const QByteArray& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::abort();
    // The service may answer and close before it has read everything: a failed send is no fault.
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    const timeval limit{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<Service> service;
    static int served = 0;
    if (!service || ++served % 2000 == 0) {
        service.reset();
        service = std::make_unique<Service>();
    }
    QByteArray request(reinterpret_cast<const char*>(data), qsizetype(size));
    request.replace("@S@", service->liveSession().toLatin1());
    exchange(service->port, request);
    return 0;
}
