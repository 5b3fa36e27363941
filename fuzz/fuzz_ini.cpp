// The settings file: read as the program starts, written back as it closes, and read again, which
// must give the same settings.
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstdlib>

using namespace vidorka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzz::scratchDir() + QStringLiteral("Vidorka.ini");
    fuzz::writeInput(path, data, size);

    MemorySecretStore secrets;
    Settings settings;
    SettingsFile::read(path, settings, secrets);
    if (!SettingsFile::write(path, settings, secrets))
        std::abort();
    Settings again;
    SettingsFile::read(path, again, secrets);
    // Secrets leave the file for the keyring, and are forgotten without a login to remember.
    for (const SettingField& field : settingFields())
        if (isSettingWritten(settings, field) && settingText(settings, field) != settingText(again, field))
            std::abort();
    return 0;
}
