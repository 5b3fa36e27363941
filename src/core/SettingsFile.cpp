#include "core/SettingsFile.h"

#include "core/FileOps.h"
#include "core/IniFile.h"
#include "core/SecretStore.h"
#include "core/Settings.h"

#include <QFile>

namespace vidorka::SettingsFile {

namespace {

// The renaming separators keep their leading and trailing blanks only when quoted.
bool isQuotedOnWrite(QStringView key)
{
    return key == u"nahradit_dvojtecku" || key == u"nahradit_lomitko";
}

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A secret left in the file by an older version moves into the store; the next write of the file
// leaves it out.
QString readSecret(const IniFile& ini, QStringView key, SecretStore& secrets)
{
    const QString storeKey = key.toString();
    const QString inFile = ini.value(Section, key).value_or(QString());
    if (!inFile.isEmpty()) {
        secrets.write(storeKey, inFile);
        return inFile;
    }
    return secrets.read(storeKey).value_or(QString());
}

} // namespace

bool read(const QString& path, Settings& settings, SecretStore& secrets)
{
    Settings result;
    const auto bytes = readBytes(path);
    const IniFile ini = IniFile::fromBytes(bytes.value_or(QByteArray()));
    for (const SettingField& field : settingFields()) {
        if (const auto text = ini.value(Section, field.key))
            setSettingFromText(result, field, *text);
    }
    result.seznamy.replace(u';', u'|'); // older versions separated recent lists with ";"
    result.rememberCredentials = !result.login.isEmpty();
    result.heslo = readSecret(ini, PasswordKey, secrets);
    result.vidorka_com_heslo = readSecret(ini, WebPasswordKey, secrets);
    settings = std::move(result);
    return bytes.has_value();
}

bool write(const QString& path, const Settings& settings, SecretStore& secrets, QString* error)
{
    // Other sections of the file survive the rewrite; an unreadable file is simply replaced.
    IniFile ini = IniFile::fromBytes(readBytes(path).value_or(QByteArray()));
    QList<IniFile::Entry> entries;
    for (const SettingField& field : settingFields()) {
        if (!isSettingWritten(settings, field))
            continue;
        entries.append({field.key.toString(),
                        IniFile::valueText(settingText(settings, field), isQuotedOnWrite(field.key))});
    }
    ini.replaceSection(Section.toString(), entries);

    if (!writeFileSafely(path, ini.toBytes(), error))
        return false;

    // The keyring store falls back to memory rather than fail, so its answers need no retry.
    const QString password = settings.rememberCredentials ? settings.heslo : QString();
    if (password.isEmpty())
        secrets.remove(PasswordKey.toString());
    else
        secrets.write(PasswordKey.toString(), password);
    if (settings.vidorka_com_heslo.isEmpty())
        secrets.remove(WebPasswordKey.toString());
    else
        secrets.write(WebPasswordKey.toString(), settings.vidorka_com_heslo);
    return true;
}

} // namespace vidorka::SettingsFile
