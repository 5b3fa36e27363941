#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace vidorka::test {

// A local update host on 127.0.0.1 serving "/verze/vidorka.txt", "/aktualizace/vidorka" and
// "/aktualizace/vidorka.sig". An empty file answers 404. Faults: a HEAD announcing another length,
// and program transfers that stall after their first bytes.
class FakeUpdateHost final
{
public:
    struct Release
    {
        QByteArray version;
        QByteArray program;
        QByteArray signature;
        qint64 headLength = -1; // HEAD of the program announces this length; -1: the true one
        int stallFirst = 0;     // the first n program transfers send a few bytes, then nothing
    };

    FakeUpdateHost();
    explicit FakeUpdateHost(Release release);
    ~FakeUpdateHost();
    FakeUpdateHost(const FakeUpdateHost&) = delete;
    FakeUpdateHost& operator=(const FakeUpdateHost&) = delete;

    QString base() const; // "http://127.0.0.1:PORT"
    void setRelease(Release release);
    // Requests of the path with that method ("GET", "HEAD").
    int hits(const QString& path, const QByteArray& method = "GET") const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic_bool m_stopping{false};
    mutable std::mutex m_mutex;
    Release m_release;
    int m_programGets = 0;
    QList<std::pair<QString, QByteArray>> m_requests;
};

} // namespace vidorka::test
