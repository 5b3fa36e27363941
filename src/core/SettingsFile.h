#pragma once

#include <QString>
#include <QStringView>

namespace vidorka {

class SecretStore;
struct Settings;

// The settings file "Vidorka.ini" (section "hlavní") and the secrets kept beside it in the
// keyring. Read once at start-up and written once on close, on the UI thread.
namespace SettingsFile {

inline constexpr QStringView Section = u"hlavní";

// Secrets' keys in the SecretStore; also their keys in files of older versions.
inline constexpr QStringView PasswordKey = u"heslo";
inline constexpr QStringView WebPasswordKey = u"vidorka_com_heslo";

// Replaces settings by what the file holds; missing and unreadable values take their defaults.
// Returns whether the file could be read: a missing file is the first start, all defaults.
// Secrets still found in the file (older versions) are moved into the store; otherwise they
// are taken from it.
bool read(const QString& path, Settings& settings, SecretStore& secrets);

// Writes the section anew from settings, keeping the file's other sections, atomically; then
// stores or removes the secrets. Returns false and the system's reason when the file could not be
// written (the secrets are then left as they were).
bool write(const QString& path, const Settings& settings, SecretStore& secrets, QString* error = nullptr);

} // namespace SettingsFile

} // namespace vidorka
