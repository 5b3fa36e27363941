#pragma once

#include "update/ReleaseKey.h"
#include "update/UpdateHosts.h"

#include <QString>
#include <atomic>
#include <functional>

namespace vidorka {
class Prompter;
}

namespace vidorka::update {

// The file the verified download is kept in until the install script renames it.
inline constexpr QStringView DownloadFileName = u"Vidorka.tmp";

// Events of the download that change the main window's caption.
enum class DownloadEvent
{
    Started,  // a transfer begins: 0 %
    Progress, // percent received, when the length is known
    Failed,   // an attempt failed: the plain caption again
    Finished, // the verified download is on disk
};

struct DownloadSettings
{
    UpdateHosts hosts;
    int hostIndex = 0; // where the last check ended
    QString targetDir; // the program's folder, absolute
    ReleaseKey key;
    int connectMs = 5000;
    // A stalled transfer ends after this many seconds without data, so that a pending close
    // is not held up for ever.
    int lowSpeedSeconds = 30;
};

struct DownloadResult
{
    bool written = false;
    QString path;   // the written file
    QString reason; // why the last attempt failed (English, for logs and vidorka-cli)
    int attempts = 0;
    int hostIndex = 0;
};

// Taktualizace (update download): fetches the new program into memory, checks its length against
// a HEAD request and its Ed25519 signature, and only then writes it beside the program. Six
// attempts a round alternating the hosts; then, unless a close is pending, the user is asked
// whether to try another round. Run on its own thread; events are handed to the caller as they
// happen (on this thread).
class Taktualizace final
{
public:
    Taktualizace(DownloadSettings settings, Prompter& prompter, const std::atomic_bool& closePending,
                 std::function<void(DownloadEvent, int percent)> onEvent,
                 const std::atomic_bool* abort = nullptr);

    DownloadResult run();

private:
    bool attempt(int index, QString& reason);

    DownloadSettings m_settings;
    Prompter& m_prompter;
    const std::atomic_bool& m_closePending;
    std::function<void(DownloadEvent, int)> m_onEvent;
    const std::atomic_bool* m_abort;
    QString m_written;
};

} // namespace vidorka::update
