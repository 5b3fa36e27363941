#pragma once

#include <QString>
#include <QStringView>

namespace vidorka::update {

inline constexpr QStringView InstallScriptName = u"aktualizace.sh";

// Whether the program at executablePath may replace itself; when not, why (a Czech text for the
// About box). A copy installed by the system's package manager is updated by it, not by us.
struct Replaceability
{
    bool replaceable = false;
    QString reason;
};
Replaceability canReplaceProgram(const QString& executablePath);
// Whether the program at executablePath was installed by the system's package manager (it lies in
// /usr, /bin, /sbin or /lib but not /usr/local, symbolic links followed).
bool isSystemPackageCopy(const QString& executablePath);

// The install script: waits until the process given as its first argument has ended, makes the
// download (second argument) executable, renames it over the program (third argument) and
// deletes itself.
QString installScriptText();

// Writes "aktualizace.sh" beside the program and starts it detached with /bin/sh and absolute
// paths, waiting for processId (normally our own). Returns false, with error set, when it could
// not be written or started.
bool startInstallScript(const QString& executablePath, const QString& downloadedPath, qint64 processId,
                        QString* error = nullptr);

} // namespace vidorka::update
