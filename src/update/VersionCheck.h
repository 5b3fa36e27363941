#pragma once

#include "update/UpdateHosts.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace vidorka {
class Prompter;
}

namespace vidorka::update {

// Update state as the About box shows it, numbered as stored.
enum class UpdateState
{
    NotCurrent = 0, // a newer version exists
    Current = 1,
    Failed = 2, // the check failed
    NotChecked = 3
};

// The state at start-up: not current when a version was declined, else not checked.
UpdateState initialUpdateState(const QString& nestahovat_verzi);

inline constexpr int CheckFirstLimitMs = 125; // connection and read limit of a round's first attempt
inline constexpr int AttemptsPerRound = 6;    // the first attempt and five retries

// What one fetch of the version file gave: its body, or nothing on failure.
struct VersionFetchResult
{
    VersionFetchResult() = default;
    VersionFetchResult(std::optional<QByteArray> b) : body(std::move(b)) {}
    VersionFetchResult(std::nullopt_t) {}

    std::optional<QByteArray> body;
    // The host was not reached at all (no name resolution, no route, no connection).
    bool unreachable = false;
};

// One fetch of the version file. limitMs bounds both the connection and the reading.
using VersionFetch = std::function<VersionFetchResult(const QString& url, int limitMs)>;

// The version file fetched over the network.
VersionFetch networkVersionFetch(const std::atomic_bool* abort = nullptr);

struct CheckResult
{
    UpdateState state = UpdateState::NotChecked;
    QString latest;        // the version the host answered (trimmed); empty after a failure
    bool declined = false; // latest is the version the user declined: nothing is offered
    int hostIndex = 0;     // where the check ended; the download starts there
    int attempts = 0;      // fetches made, over all rounds
};

// Zjistit_novou_verzi (find the new version): asks the hosts in turn, six attempts a round with
// limits doubling from 125 ms, asking the user whether to try another round. A body that is not
// a version number is a failed attempt. abort ends the check as failed without asking. With
// quietWhenOffline (the automatic check at start) a round in which no host could be reached at all
// ends the check as failed without asking: a machine without a network is not an error to report.
CheckResult Zjistit_novou_verzi(const UpdateHosts& hosts, const QString& runningVersion,
                                const QString& nestahovat_verzi, Prompter& prompter,
                                const VersionFetch& fetch, const std::atomic_bool* abort = nullptr,
                                bool quietWhenOffline = false);

// What the user chose for a newer version.
enum class OfferChoice
{
    Decline,  // "&Nepřipomínat": remember the version in "nestahovat_verzi"
    Remind,   // "&Připomenout příště": nothing
    Download, // "&Stáhnout", or automatic updates
};

// The offer after a check found a version to offer: automatic updates ("aktualizace" 0) download
// at once, the others ask with the program's message dialog.
OfferChoice offerNewVersion(Prompter& prompter, int aktualizace);

} // namespace vidorka::update
