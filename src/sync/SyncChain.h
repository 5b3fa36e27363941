#pragma once

#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "sync/SyncProtocol.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vidorka {

class Clock;
class Prompter;
class UiDispatcher;
struct Settings;

namespace sync {

class MultipartData;
class WebSession;

// The account of the web service: user name and the stored SHA-512 digest of the password.
struct SyncAccount
{
    QString user;
    QString digest;
    // Complete when both are there (the synchronisation command tests this).
    bool complete() const { return !user.isEmpty() && !digest.isEmpty(); }
};

// The SHA-512 digest of the password's UTF-8 bytes in 128 lower-case hex digits.
QString passwordDigest(const QString& password);

// What a chain needs from the program; every call comes on the UI thread.
class SyncHost
{
public:
    virtual ~SyncHost() = default;
    // A refused login empties the settings dialog's "Heslo:" field, which clears the digest.
    virtual void clearStoredPassword() = 0;
};

// Everything a chain works with. The film list is touched only through ui.
struct SyncEnvironment
{
    FilmList& films;
    UiDispatcher& ui;
    Prompter& prompter;
    const Clock& clock;
    Endpoints endpoints;
    QString dataDir; // ends with "/"
    SyncHost* host = nullptr;
};

// What a chain did, as the window and the command line report it.
struct SyncCounts
{
    int sent = 0;               // films the service took
    int fetched = 0;            // films written into the list
    int removedHere = 0;        // films removed from the list, removed on another computer
    int removedThere = 0;       // films removed from the service, removed on this computer
    int withoutCsfdAddress = 0; // films not synchronised: no ČSFD address
};

// The memory file of a list (syncMemoryPath): one "id<TAB>change time" a line. Nothing when there
// is none or it cannot be read, which makes the next synchronisation a first one.
std::optional<SyncMemory> readSyncMemory(const QString& path);
// Written atomically: the old file stays whole until the new one is complete.
bool writeSyncMemory(const QString& path, const SyncMemory& memory);

// The success message: "Synchronizace dokončena." and, when anything moved or stayed behind,
// what did.
QString syncDoneText(const SyncCounts& counts, const QString& webName);

// The state one chain shares between its workers: the account, the list and the work lists.
struct ChainState
{
    SyncEnvironment& env;
    SyncAccount account;
    QString listPath;
    CheckPlan plan;
    SyncCounts counts;
    QString error; // why the chain failed, for the command line (the windows show nothing)
    // The token this chain names itself by; the service holds the list for it from the check to
    // the run's end.
    QString runToken;
    // The connection of the last worker, logged in; the run's end goes on it.
    std::shared_ptr<WebSession> session;
    // The list's memory from the last completed synchronisation, and the new one at success.
    std::optional<SyncMemory> memoryBefore;
    std::optional<SyncMemory> memoryAfter;

    // Whether the service knows runs (it echoed the token).
    bool inRun() const { return !plan.run.isEmpty(); }
    // username, password and (unless for the settings) listPath.
    void prepareFields(MultipartData& form, bool withListPath) const;
};

// Tkontrola (check): logs in, asks the service what it holds and builds the work lists.
class Tkontrola final
{
public:
    explicit Tkontrola(ChainState& state) : m_state(state) {}
    bool run();

private:
    ChainState& m_state;
};

// Tnahrani (upload): sends the films of sendList with their posters, and removeList.
class Tnahrani final
{
public:
    explicit Tnahrani(ChainState& state) : m_state(state) {}
    bool run();

private:
    ChainState& m_state;
};

// Tstazeni (download): fetches the films of fetchList with their posters and writes them into
// the table on the UI thread.
class Tstazeni final
{
public:
    explicit Tstazeni(ChainState& state) : m_state(state) {}
    bool run();

private:
    ChainState& m_state;
};

// The end of a run on a service that knows runs: tells it that the download is complete, so it
// frees the list.
class RunEnd final
{
public:
    explicit RunEnd(ChainState& state) : m_state(state) {}
    bool run();

private:
    ChainState& m_state;
};

// One synchronisation: check, then upload and download as the work lists ask. Runs on one worker
// thread (or inline where the caller is the only thread); workers follow one another.
class SyncChain final
{
public:
    SyncChain(SyncEnvironment& env, SyncAccount account);
    // The success end shows "Synchronizace dokončena."; returns whether the chain succeeded.
    bool run();
    const SyncCounts& counts() const { return m_state.counts; }
    const CheckPlan& plan() const { return m_state.plan; }
    const QString& error() const { return m_state.error; }
    // What the list held when the chain succeeded; to be written beside the list when the list
    // file holds the same (never before, or a crash would make downloaded films look removed).
    const std::optional<SyncMemory>& memory() const { return m_state.memoryAfter; }

private:
    ChainState m_state;
};

// TnahraniNastaveni (settings upload): logs in and sends the display settings.
class TnahraniNastaveni final
{
public:
    TnahraniNastaveni(SyncEnvironment& env, SyncAccount account, const Settings& settings);
    bool run();
    const QString& error() const { return m_error; }

private:
    SyncEnvironment& m_env;
    SyncAccount m_account;
    QByteArray m_data;
    QString m_error;
};

// Runs one chain or settings upload at a time on its own thread. The busy flag blocks the periodic
// save and adding while it runs; finished(ok) comes on the UI thread at the end. UI thread.
class SyncRunner final
{
public:
    SyncRunner() = default;
    ~SyncRunner();
    SyncRunner(const SyncRunner&) = delete;
    SyncRunner& operator=(const SyncRunner&) = delete;

    bool busy() const { return m_busy.load(); }
    // Starts work (a chain's or a settings upload's run) unless one is running; returns whether
    // it started.
    bool start(std::function<bool()> work, UiDispatcher& ui, std::function<void(bool)> finished);
    // Waits for the running work to end (not from inside finished).
    void wait();

private:
    std::atomic_bool m_busy{false};
    std::thread m_thread;
    std::vector<std::thread> m_ended;
};

} // namespace sync
} // namespace vidorka
