#include "app/cli/CliSettings.h"

#include "core/DataDir.h"
#include "core/KeychainSecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

namespace vidorka::cli {

namespace {

const QString Masked = QStringLiteral("********");

int usage()
{
    return fail(ExitUsage, QStringLiteral("usage: vidorka-cli settings show [--data-dir DIR] | "
                                          "settings set KEY VALUE [--data-dir DIR]"));
}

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

struct Invocation
{
    QStringList positional;
    QString dataDir;
    bool valid = true;
};

Invocation parse(const QStringList& arguments)
{
    Invocation invocation;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--data-dir") {
            if (i + 1 == arguments.size() || !invocation.dataDir.isEmpty()) {
                invocation.valid = false;
                break;
            }
            invocation.dataDir = arguments[++i];
        } else {
            invocation.positional.append(argument);
        }
    }
    if (invocation.valid) {
        invocation.dataDir = invocation.dataDir.isEmpty()
                                 ? resolveDataDir(QCoreApplication::applicationDirPath())
                                 : QDir(invocation.dataDir).absolutePath() + u'/';
    }
    return invocation;
}

// Reads the file as start-up does. Fails only when the file is there but cannot be read, so that
// "set" never replaces a file it could not read.
bool load(const QString& path, Settings& settings, SecretStore& secrets)
{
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
        json[field.key.toUtf8().toStdString()] = text.toStdString();
    }
    const std::string out = json.dump(2) + '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitOk;
}

int set(const QString& path, SecretStore& secrets, const QString& key, const QString& value)
{
    const SettingField* field = findSettingField(key);
    if (!field)
        return fail(ExitUsage, QStringLiteral("unknown settings key: %1").arg(key));
    Settings settings;
    if (!load(path, settings, secrets))
        return fail(ExitFailure, QStringLiteral("cannot read %1").arg(path));
    if (!setSettingFromText(settings, *field, value))
        return fail(ExitUsage, QStringLiteral("invalid value for %1: %2").arg(field->key, value));
    // As the settings dialog does: a login entered is remembered, an emptied one forgotten.
    if (field->key == u"login")
        settings.rememberCredentials = !value.isEmpty();
    if (!SettingsFile::write(path, settings, secrets))
        return fail(ExitFailure, QStringLiteral("cannot write %1").arg(path));
    return ExitOk;
}

} // namespace

int runSettings(const QStringList& arguments)
{
    const Invocation invocation = parse(arguments);
    if (!invocation.valid || invocation.positional.isEmpty())
        return usage();
    const QStringList& positional = invocation.positional;
    const QString path = invocation.dataDir + QString::fromUtf16(DataFiles::SettingsFile);
    if (positional.constFirst() == u"show" && positional.size() == 1)
        return show(path, *makeSecretStore(invocation.dataDir));
    if (positional.constFirst() == u"set" && positional.size() == 3)
        return set(path, *makeSecretStore(invocation.dataDir), positional[1], positional[2]);
    return usage();
}

} // namespace vidorka::cli
