#include "sync/SyncController.h"

#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/ListNames.h"
#include "core/Settings.h"
#include "sync/SyncCommand.h"

#include <QFileInfo>
#include <memory>

namespace vidorka::sync {

namespace {

// The window is on screen before the check starts.
constexpr int StartDelayMs = 100;

SyncAccount accountOf(const Settings& settings)
{
    return {settings.vidorka_com_login, settings.vidorka_com_heslo};
}

} // namespace

SyncController::SyncController(Services services, QObject* parent)
    : QObject(parent), m_settings(services.settings),
      m_env{services.films,   services.ui, services.prompter, services.clock, services.endpoints,
            services.dataDir, this}
{}

SyncController::~SyncController() = default;

bool SyncController::running() const
{
    return m_starting || m_runner.busy();
}

bool SyncController::settingsUploadEnabled() const
{
    return accountOf(m_settings).complete() && !running();
}

void SyncController::Synchronizovat()
{
    if (running())
        return;
    switch (sync::Synchronizovat(m_settings, m_env.prompter, m_env.endpoints)) {
    case SyncStart::Run:
        m_starting = true;
        emit runningChanged(true);
        emit windowRequested();
        m_env.clock.after(StartDelayMs, this, [this] { startChain(); });
        break;
    case SyncStart::GoToWeb:
        openWebPage();
        break;
    case SyncStart::OpenSettings:
        emit attentionRequested();
        emit settingsRequested();
        break;
    case SyncStart::Nothing:
        break;
    }
}

void SyncController::startChain()
{
    m_starting = false;
    const SyncAccount account = accountOf(m_settings);
    // A refused settings upload may have cleared the digest since the command asked.
    if (!account.complete()) {
        runEnded(true, false);
        return;
    }
    auto counts = std::make_shared<SyncCounts>();
    auto memory = std::make_shared<std::optional<SyncMemory>>();
    auto work = [this, account, counts, memory] {
        SyncChain chain(m_env, account);
        const bool ok = chain.run();
        *counts = chain.counts();
        *memory = chain.memory();
        return ok;
    };
    const bool started = m_runner.start(std::move(work), m_env.ui, [this, counts, memory](bool ok) {
        m_lastCounts = *counts;
        if (ok && *memory) {
            m_pendingMemory = std::move(*memory);
            m_pendingMemoryPath = m_env.films.path();
            // Nothing to save: the file already holds what the memory says.
            if (!m_env.films.listModified())
                listSaved(m_pendingMemoryPath);
        }
        runEnded(true, ok);
    });
    if (!started)
        runEnded(true, false);
}

void SyncController::uploadSettings()
{
    if (!settingsUploadEnabled())
        return;
    // The settings are read here, on the UI thread; the worker only sends them.
    auto upload = std::make_shared<TnahraniNastaveni>(m_env, accountOf(m_settings), m_settings);
    if (m_runner.start([upload] { return upload->run(); }, m_env.ui,
                       [this](bool ok) { runEnded(false, ok); }))
        emit runningChanged(true);
}

void SyncController::openWebPage()
{
    emit webPageRequested(m_env.endpoints.webBase);
}

SyncController::CloseStep SyncController::closeRequested()
{
    if (!running())
        return CloseStep::Close;
    m_closePending = true;
    return CloseStep::Wait;
}

void SyncController::runEnded(bool chain, bool succeeded)
{
    emit runningChanged(false);
    if (chain)
        emit chainEnded(succeeded);
    if (m_closePending) {
        m_closePending = false;
        // Queued: the worker is still handing its end over and must be let go before closing.
        QMetaObject::invokeMethod(this, &SyncController::closeMainWindow, Qt::QueuedConnection);
    }
}

void SyncController::listSaved(const QString& listPath)
{
    if (!m_pendingMemory || listPath != m_pendingMemoryPath)
        return;
    // A memory that cannot be written leaves the old one: the next synchronisation removes less.
    writeSyncMemory(syncMemoryPath(m_env.dataDir, listPath), *m_pendingMemory);
    m_pendingMemory.reset();
}

bool SyncController::listSynchronised() const
{
    const QString path = m_env.films.path();
    return !path.isEmpty() && ((m_pendingMemory && m_pendingMemoryPath == path) ||
                               QFileInfo::exists(syncMemoryPath(m_env.dataDir, path)));
}

void SyncController::clearStoredPassword()
{
    m_settings.vidorka_com_heslo.clear();
    emit passwordCleared();
}

} // namespace vidorka::sync
