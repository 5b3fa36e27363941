#include "core/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace vidorka {

namespace {

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// QtKeychain answers asynchronously. The keyring is asked only at start-up and close, where the
// caller cannot go on without the answer, so a local event loop waits for it. The time limit is
// generous because the keyring may first ask the user to unlock it.
JobOutcome runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    JobOutcome outcome;
    QEventLoop loop;
    // The loop is the connection's context: a job that outlives the time limit finds nobody
    // listening and deletes itself when it ends.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
        outcome.finished = true;
        outcome.error = done->error();
        outcome.errorText = done->errorString();
        if (const auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.text = reader->textData();
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome.finished)
        loop.exec();
    if (!outcome.finished)
        outcome.errorText = QStringLiteral("no answer from the keyring");
    return outcome;
}

bool succeeded(const JobOutcome& outcome)
{
    return outcome.finished && outcome.error == QKeychain::NoError;
}

const QString ServiceName = QStringLiteral("Vidorka");

// Without a session bus the secret service library would autolaunch one, with a keyring daemon,
// that outlive the program; on such a machine (a server, a test run) there is no keyring to use.
bool hasSessionBus()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
#else
    return true;
#endif
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString dataDir, std::chrono::milliseconds timeout)
    : m_dataDir(QDir::cleanPath(QDir(dataDir).absolutePath())), m_timeout(timeout)
{
    if (!QCoreApplication::instance())
        fallBack(QStringLiteral("no application event loop"));
    else if (!hasSessionBus())
        fallBack(QStringLiteral("no session bus"));
}

QString KeychainSecretStore::account(const QString& key) const
{
    return key + u'@' + m_dataDir;
}

void KeychainSecretStore::fallBack(const QString& reason)
{
    m_fallback = true;
    qWarning("Keyring unavailable (%s): secrets are kept for this run only.", qUtf8Printable(reason));
}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    if (m_fallback)
        return m_memory.read(key);
    auto* job = new QKeychain::ReadPasswordJob(ServiceName);
    job->setKey(account(key));
    const JobOutcome outcome = runJob(job, m_timeout);
    if (succeeded(outcome))
        return outcome.text;
    if (outcome.finished && outcome.error == QKeychain::EntryNotFound)
        return std::nullopt;
    fallBack(outcome.errorText);
    return m_memory.read(key);
}

bool KeychainSecretStore::write(const QString& key, const QString& value)
{
    if (m_fallback)
        return m_memory.write(key, value);
    auto* job = new QKeychain::WritePasswordJob(ServiceName);
    job->setKey(account(key));
    job->setTextData(value);
    const JobOutcome outcome = runJob(job, m_timeout);
    if (succeeded(outcome))
        return true;
    fallBack(outcome.errorText);
    return m_memory.write(key, value);
}

bool KeychainSecretStore::remove(const QString& key)
{
    if (m_fallback)
        return m_memory.remove(key);
    auto* job = new QKeychain::DeletePasswordJob(ServiceName);
    job->setKey(account(key));
    const JobOutcome outcome = runJob(job, m_timeout);
    if (succeeded(outcome) || (outcome.finished && outcome.error == QKeychain::EntryNotFound))
        return true;
    fallBack(outcome.errorText);
    return m_memory.remove(key);
}

} // namespace vidorka
