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

struct SyncCounts
{
    int sent = 0;
    int removed = 0;
    int fetched = 0;
};

// The state one chain shares between its workers: the account, the list and the work lists.
struct ChainState
{
    SyncEnvironment& env;
    SyncAccount account;
    QString listPath;
    CheckPlan plan;
    SyncCounts counts;
    QString error; // why the chain failed, for the command line (the windows show nothing)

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
