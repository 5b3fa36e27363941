#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

typedef void CURL;

namespace vidorka::update {

// Slower than this for the low-speed period is a stalled transfer.
inline constexpr long MinBytesPerSecond = 256;

// Time limits of one request. 0 leaves a limit off.
struct TransferLimits
{
    int connectMs = 0;
    int totalMs = 0;         // the whole request
    int lowSpeedSeconds = 0; // a transfer slower than MinBytesPerSecond for this long ends
    qint64 maxBytes = 0;     // a larger answer fails
};

// One HTTPS client for the update files (plain HTTP only to this machine, see isAllowedUpdateUrl).
// Certificates are verified; redirects are followed only to HTTPS. A fresh object is a reset
// connection. Used only by the thread that created it.
class UpdateTransfer final
{
public:
    struct Response
    {
        bool ok = false; // transfer done and status below 400
        long status = 0;
        QByteArray body;
        qint64 contentLength = -1; // as announced; -1 when the answer gave none
        QString error;
        // No connection was made at all: the name did not resolve or no route reached the host.
        bool unreachable = false;
    };

    // received and total (0 while unknown) bytes of the current transfer.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    UpdateTransfer();
    ~UpdateTransfer();
    UpdateTransfer(const UpdateTransfer&) = delete;
    UpdateTransfer& operator=(const UpdateTransfer&) = delete;

    // abort, when given, ends a running transfer as soon as it is set.
    Response get(const QString& url, const TransferLimits& limits, const Progress& progress = {},
                 const std::atomic_bool* abort = nullptr);
    // Only the headers (HEAD).
    Response head(const QString& url, const TransferLimits& limits, const std::atomic_bool* abort = nullptr);

private:
    Response perform(const QString& url, bool headOnly, const TransferLimits& limits,
                     const Progress& progress, const std::atomic_bool* abort);
    CURL* m_curl = nullptr;
};

} // namespace vidorka::update
