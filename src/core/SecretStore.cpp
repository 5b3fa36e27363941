/*
 * Keeps secrets in a hash for the run; write replaces any earlier value and removing an absent key
 * still succeeds, so both always return true.
 */
#include "core/SecretStore.h"

namespace vidorka {

std::optional<QString> MemorySecretStore::read(const QString& key)
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

bool MemorySecretStore::write(const QString& key, const QString& value)
{
    m_values.insert(key, value);
    return true;
}

bool MemorySecretStore::remove(const QString& key)
{
    m_values.remove(key);
    return true;
}

} // namespace vidorka
