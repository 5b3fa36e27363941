/*
 * Downloads the new program in rounds of AttemptsPerRound attempts. Each attempt fetches the
 * program, compares its length with a HEAD request, fetches the signature and verifies it, and
 * only then writes the file. After a failed attempt the host changes, except after a round's last
 * attempt. After a failed round the run ends if a close is pending or abort is set; otherwise the
 * user is asked whether to try again. Progress and results go to onEvent on the calling thread.
 */
#include "update/Taktualizace.h"

#include "core/FileOps.h"
#include "core/Prompter.h"
#include "update/UpdateTexts.h"
#include "update/UpdateTransfer.h"
#include "update/VersionCheck.h"

#include <QDir>

namespace vidorka::update {

namespace {
// 512 MiB caps the program body; 1024 bytes caps the signature, well above its 64 raw bytes.
constexpr qint64 ProgramMaxBytes = qint64(512) * 1024 * 1024;
constexpr qint64 SignatureMaxBytes = 1024;
} // namespace

Taktualizace::Taktualizace(DownloadSettings settings, Prompter& prompter,
                           const std::atomic_bool& closePending,
                           std::function<void(DownloadEvent, int)> onEvent, const std::atomic_bool* abort)
    : m_settings(std::move(settings)), m_prompter(prompter), m_closePending(closePending),
      m_onEvent(std::move(onEvent)), m_abort(abort)
{}

DownloadResult Taktualizace::run()
{
    DownloadResult result;
    int index = m_settings.hostIndex;
    for (;;) {
        for (int attempt = 0; attempt < AttemptsPerRound; ++attempt) {
            // Abort is checked before each attempt; a cancelled run reports "cancelled" and the
            // index it stopped at.
            if (m_abort && m_abort->load()) {
                result.reason = QStringLiteral("cancelled");
                result.hostIndex = index;
                return result;
            }
            ++result.attempts;
            // this-> picks the member function, since the loop variable is also named attempt.
            if (this->attempt(index, result.reason)) {
                result.written = true;
                result.path = m_written;
                // Earlier failed attempts left their reason here; a success reports none.
                result.reason.clear();
                result.hostIndex = index;
                if (m_onEvent)
                    m_onEvent(DownloadEvent::Finished, 100);
                return result;
            }
            if (m_onEvent)
                m_onEvent(DownloadEvent::Failed, 0);
            // No switch after a round's last attempt, so the next round starts on the host that
            // failed last.
            if (attempt + 1 < AttemptsPerRound)
                index = otherHost(index);
        }
        if (m_closePending.load() || (m_abort && m_abort->load()))
            break;
        // Declining ends the run with the last attempt's reason and the attempt count.
        if (!askRetry(m_prompter, Texts::Caption.toString(), Texts::DownloadFailedRetry.toString()))
            break;
    }
    result.hostIndex = index;
    return result;
}

bool Taktualizace::attempt(int index, QString& reason)
{
    // A new client for every attempt: the reset connection of a retry.
    UpdateTransfer transfer;
    TransferLimits limits;
    limits.connectMs = m_settings.connectMs;
    limits.lowSpeedSeconds = m_settings.lowSpeedSeconds;
    limits.maxBytes = ProgramMaxBytes;

    if (m_onEvent)
        m_onEvent(DownloadEvent::Started, 0);
    int shownPercent = 0;
    auto progress = [&](qint64 received, qint64 total) {
        // With an unknown length no Progress events go out, so the caption stays at the 0 % from
        // Started.
        if (total <= 0 || !m_onEvent)
            return;
        // Integer percent, sent only when it changes. For example, 1,500,000 of 3,000,000 bytes
        // gives 50, and further chunks within 50 % send nothing.
        const int percent = int(received * 100 / total);
        if (percent != shownPercent) {
            shownPercent = percent;
            m_onEvent(DownloadEvent::Progress, percent);
        }
    };
    const QString url = m_settings.hosts.program(index);
    const UpdateTransfer::Response program = transfer.get(url, limits, progress, m_abort);
    if (!program.ok) {
        reason = QStringLiteral("transfer failed: %1").arg(program.error);
        return false;
    }
    const UpdateTransfer::Response head = transfer.head(url, limits, m_abort);
    if (!head.ok) {
        reason = QStringLiteral("length request failed: %1").arg(head.error);
        return false;
    }
    // The body must match the announced length exactly. For example, announced 1000 and received
    // 998 gives "length mismatch: announced 1000, received 998".
    if (head.contentLength != program.body.size()) {
        reason = QStringLiteral("length mismatch: announced %1, received %2")
                     .arg(head.contentLength)
                     .arg(program.body.size());
        return false;
    }
    TransferLimits signatureLimits = limits;
    signatureLimits.maxBytes = SignatureMaxBytes;
    // Same connect and stall limits but the 1024-byte cap, and no progress callback.
    const UpdateTransfer::Response signature =
        transfer.get(m_settings.hosts.signature(index), signatureLimits, {}, m_abort);
    if (!signature.ok) {
        reason = QStringLiteral("signature missing: %1").arg(signature.error);
        return false;
    }
    // The whole body is verified in memory before anything is written, so an unverified download
    // never reaches disk.
    if (!m_settings.key.verify(program.body, signature.body)) {
        reason = QStringLiteral("bad signature");
        return false;
    }
    const QString path = QDir(m_settings.targetDir).absoluteFilePath(DownloadFileName.toString());
    QString error;
    if (!writeFileSafely(path, program.body, &error)) {
        reason = QStringLiteral("cannot write %1: %2").arg(path, error);
        return false;
    }
    // run reads this path after a successful attempt.
    m_written = path;
    return true;
}

} // namespace vidorka::update
