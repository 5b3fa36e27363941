#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace vidorka {

// Where the settings' secrets ("heslo", "vidorka_com_heslo") are kept instead of the settings
// file. Used on the UI thread at start-up and close.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // Empty when nothing is stored under the key.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    // Removing a key that is not stored succeeds.
    virtual bool remove(const QString& key) = 0;
};

// Secrets kept for the run only: tests, and the fallback when there is no keyring.
class MemorySecretStore final : public SecretStore
{
public:
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

private:
    QHash<QString, QString> m_values;
};

} // namespace vidorka
