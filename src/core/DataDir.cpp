/*
 * Tries three sources in turn, and the first that applies wins: the environment variable, the
 * executable's folder, then the user's data folder. The winner is then made absolute, normalised
 * through withSlash and created.
 */
#include "core/DataDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vidorka {

namespace {
// Cleans the path and adds exactly one trailing slash, so "a/b//" and "a/b" both become "a/b/".
QString withSlash(QString path)
{
    path = QDir::cleanPath(path);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}
} // namespace

QString resolveDataDir(const QString& executableDir)
{
    QString dir;
    const QString overridden = qEnvironmentVariable("VIDORKA_DATA_DIR");
    if (!overridden.isEmpty())
        dir = overridden;
    else if (!executableDir.isEmpty() &&
             QFileInfo::exists(QDir(executableDir).filePath(QString::fromUtf16(DataFiles::SettingsFile))))
        dir = executableDir;
    else
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              QStringLiteral("/Vidorka");
    dir = withSlash(QDir(dir).absolutePath());
    QDir().mkpath(dir);
    return dir;
}

} // namespace vidorka
