/*
 * Implements settings show and settings set on the data folder's settings file. Both read the file
 * through load, which accepts a missing file as default settings but refuses one that exists and
 * cannot be read. set changes one field from its text form and writes the whole Settings back,
 * with secrets going to the chosen SecretStore. show prints every field as text, with the two
 * password keys masked.
 */
#include "app/cli/CliSettings.h"

#include "core/DataDir.h"
#include "core/KeychainSecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

// A non-empty secret always shows as eight asterisks, whatever its length; an empty one stays
// empty, so show still tells whether it is set.
const QString Masked = QStringLiteral("********");

bool isSecret(const SettingField& field)
{
    return field.key == SettingsFile::PasswordKey || field.key == SettingsFile::WebPasswordKey;
}

// Tests select the memory store so that they never reach the user's keyring.
std::unique_ptr<SecretStore> makeSecretStore(const QString& dataDir)
{
    if (qEnvironmentVariable("VIDORKA_SECRET_STORE") == u"memory")
        return std::make_unique<MemorySecretStore>();
    return std::make_unique<KeychainSecretStore>(dataDir);
}

// Reads the file as start-up does. Fails only when the file is there but cannot be read, so that
// "set" never replaces a file it could not read.
bool load(const QString& path, Settings& settings, SecretStore& secrets)
{
    // Missing file: read fails and exists is false, so load returns true with default settings. A
    // present but unreadable file returns false.
    return SettingsFile::read(path, settings, secrets) || !QFileInfo::exists(path);
}

int show(const QString& path, SecretStore& secrets)
{
    Settings settings;
    if (!load(path, settings, secrets))
        return fail(ExitFailure, QStringLiteral("cannot read %1").arg(path));
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const SettingField& field : settingFields()) {
        QString text = settingText(settings, field);
        if (isSecret(field) && !text.isEmpty())
            text = Masked;
        // Keys come out in settingFields order, because ordered_json keeps insertion order.
        json[field.key.toUtf8().toStdString()] = text.toStdString();
    }
    // Printed directly, indented by two spaces, rather than through printJson.
    const std::string out = json.dump(2) + '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitOk;
}

int set(const QString& path, SecretStore& secrets, const QString& key, const QString& value)
{
    // The key is checked before the file is read, so an unknown key gives a usage exit even when
    // the file is unreadable.
    const SettingField* field = findSettingField(key);
    if (!field)
        return fail(ExitUsage, QStringLiteral("unknown settings key: %1").arg(key));
    Settings settings;
    if (!load(path, settings, secrets))
        return fail(ExitFailure, QStringLiteral("cannot read %1").arg(path));
    // A value that does not parse for the field is a usage error, and the file is left untouched.
    if (!setSettingFromText(settings, *field, value))
        return fail(ExitUsage, QStringLiteral("invalid value for %1: %2").arg(field->key, value));
    // As the settings dialog does: a login entered is remembered, an emptied one forgotten.
    if (field->key == u"login")
        settings.rememberCredentials = !value.isEmpty();
    QString error;
    // The whole Settings is written, so fields other than KEY keep the values just read.
    if (!SettingsFile::write(path, settings, secrets, &error))
        return fail(ExitFailure, QStringLiteral("cannot write %1: %2").arg(path, error));
    return ExitOk;
}

} // namespace

int runSettings(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("vidorka-cli settings show [--data-dir DIR] | "
                                    "settings set KEY VALUE [--data-dir DIR]"));
    line.addDataDirOption();
    if (!line.parse(arguments))
        return line.usageError();
    const QStringList& words = line.positional();
    // Only "show" alone or "set KEY VALUE" is accepted; any other word count is a usage error.
    const bool isShow = words.size() == 1 && words[0] == u"show";
    if (!isShow && !(words.size() == 3 && words[0] == u"set"))
        return line.usageError();
    const QString dataDir = line.dataDir();
    const QString path = dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    // A fresh secret store is made for each run and destroyed when the subcommand returns.
    if (isShow)
        return show(path, *makeSecretStore(dataDir));
    return set(path, *makeSecretStore(dataDir), words[1], words[2]);
}

} // namespace vidorka::cli
