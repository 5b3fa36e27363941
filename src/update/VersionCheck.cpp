/*
 * Checks the update hosts for a newer version and turns a found version into the user's choice.
 * Zjistit_novou_verzi calls a VersionFetch per attempt, alternating hosts and doubling the limit
 * within a round, and compares the answered number with the running one. networkVersionFetch
 * supplies the real fetch with a fresh UpdateTransfer per call. offerNewVersion then asks about,
 * or skips asking about, the download.
 */
#include "update/VersionCheck.h"

#include "core/Prompter.h"
#include "update/UpdateTexts.h"
#include "update/UpdateTransfer.h"
#include "update/Versions.h"

namespace vidorka::update {

namespace {
// The version file is a few bytes; anything large is not it.
constexpr qint64 VersionFileMaxBytes = 4096;
} // namespace

// A non-empty declined version means a newer version was already known, so the state starts as not
// current without any check.
UpdateState initialUpdateState(const QString& nestahovat_verzi)
{
    return nestahovat_verzi.isEmpty() ? UpdateState::NotChecked : UpdateState::NotCurrent;
}

VersionFetch networkVersionFetch(const std::atomic_bool* abort)
{
    // The lambda keeps only the abort pointer, so the flag must outlive every use of the returned
    // function.
    return [abort](const QString& url, int limitMs) -> VersionFetchResult {
        UpdateTransfer transfer;
        TransferLimits limits;
        limits.connectMs = limitMs;
        // libcurl has no read limit of its own: the whole request gets the connection's and the
        // reading's limit together.
        limits.totalMs = 2 * limitMs;
        limits.maxBytes = VersionFileMaxBytes;
        UpdateTransfer::Response r = transfer.get(url, limits, {}, abort);
        VersionFetchResult result;
        // Only a successful transfer yields a body. A failed one leaves it as nullopt, which the
        // check counts as a failed attempt.
        if (r.ok)
            result.body = std::move(r.body);
        result.unreachable = r.unreachable;
        return result;
    };
}

CheckResult Zjistit_novou_verzi(const UpdateHosts& hosts, const QString& runningVersion,
                                const QString& nestahovat_verzi, Prompter& prompter,
                                const VersionFetch& fetch, const std::atomic_bool* abort,
                                bool quietWhenOffline)
{
    CheckResult result;
    int index = 0;
    // Each round restarts at 125 ms but keeps the host where the previous round stopped. Six
    // attempts alternate hosts 0,1,0,1,0,1 with limits of 125, 250, 500, 1000, 2000 and 4000 ms.
    // The next round then begins at host 1.
    for (;;) {
        int limitMs = CheckFirstLimitMs;
        bool anyReached = false;
        for (int attempt = 0; attempt < AttemptsPerRound; ++attempt) {
            if (abort && abort->load()) {
                result.state = UpdateState::Failed;
                result.hostIndex = index;
                return result;
            }
            ++result.attempts;
            const VersionFetchResult fetched = fetch(hosts.versionFile(index), limitMs);
            // A round counts as reached once any attempt got past name resolution and connection,
            // even if that attempt failed later.
            anyReached = anyReached || !fetched.unreachable;
            if (const std::optional<QByteArray>& body = fetched.body) {
                const QString answer = QString::fromUtf8(*body).trimmed();
                // An answer that is not a version number, such as an HTML error page, is treated
                // like a failed fetch, and the loop moves on to the next attempt.
                if (versionNumber(answer)) {
                    result.latest = answer;
                    result.hostIndex = index;
                    const std::optional<qint64> running = versionNumber(runningVersion);
                    // The declined version wins over the comparison: it is reported as not current
                    // but flagged, so nothing is offered. If the running version has no number,
                    // any valid answer counts as newer. An equal or lower number means current.
                    if (answer == nestahovat_verzi.trimmed()) {
                        result.declined = true;
                        result.state = UpdateState::NotCurrent;
                    } else if (!running || *versionNumber(answer) > *running) {
                        result.state = UpdateState::NotCurrent;
                    } else {
                        result.state = UpdateState::Current;
                    }
                    return result;
                }
            }
            if (attempt + 1 < AttemptsPerRound) {
                index = otherHost(index);
                limitMs *= 2;
            }
        }
        if (abort && abort->load())
            break;
        if (quietWhenOffline && !anyReached)
            break;
        // Only a "retry" answer starts another round. A "no", an abort, or a quiet round that
        // reached no host all end as Failed, with hostIndex set to the host of the last attempt.
        if (!askRetry(prompter, Texts::Caption.toString(), Texts::CheckFailedRetry.toString()))
            break;
    }
    result.state = UpdateState::Failed;
    result.hostIndex = index;
    return result;
}

OfferChoice offerNewVersion(Prompter& prompter, int aktualizace)
{
    // Automatic updates (aktualizace 0) skip the dialog entirely.
    if (aktualizace == 0)
        return OfferChoice::Download;
    Question q;
    q.caption = Texts::Caption.toString();
    q.text = Texts::Offer.toString();
    q.icon = MessageIcon::Question;
    q.buttons = ButtonSet::Custom;
    q.captions = {Texts::OfferDecline.toString(), Texts::OfferRemind.toString(),
                  Texts::OfferDownload.toString()};
    // Both the default and the cancel button are "remind" (index 1), so Enter and Escape choose
    // nothing lasting. Any answer other than 0 or 2 also becomes Remind.
    q.defaultButton = 1;
    q.cancelButton = 1;
    switch (prompter.ask(q)) {
    case 0:
        return OfferChoice::Decline;
    case 2:
        return OfferChoice::Download;
    default:
        return OfferChoice::Remind;
    }
}

} // namespace vidorka::update
