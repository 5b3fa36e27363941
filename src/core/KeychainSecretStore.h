#pragma once

#include "core/SecretStore.h"

#include <chrono>

namespace vidorka {

// Secrets in the desktop's keyring (service "Vidorka"), one entry per key and data folder, so that
// portable copies and tests keep their own. When the keyring cannot be reached the store switches
// to memory for the rest of the run. Blocks the calling thread; used on the UI thread at start-up
// and close. Needs a QCoreApplication.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString dataDir,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    KeychainSecretStore(const KeychainSecretStore&) = delete;
    KeychainSecretStore& operator=(const KeychainSecretStore&) = delete;

    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    // Whether secrets are being kept in memory because the keyring failed.
    bool isFallback() const { return m_fallback; }

private:
    QString account(const QString& key) const;
    void fallBack(const QString& reason);

    QString m_dataDir;
    std::chrono::milliseconds m_timeout;
    bool m_fallback = false;
    MemorySecretStore m_memory;
};

} // namespace vidorka
