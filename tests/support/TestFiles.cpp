/*
 * Gives tests file helpers and a player setup. writeFile creates the folder first; its ASSERT
 * returns only from writeFile, so the caller goes on after a failed open. useTestPlayer writes a
 * desktop entry and a mimeapps.list as the default for the two video types, then points the XDG
 * variables at them for this process and the programs it starts later.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vidorka::test {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void useTestPlayer(const QString& folder)
{
    writeFile(folder + QStringLiteral("/data/applications/vidorka-test-player.desktop"),
              "[Desktop Entry]\nType=Application\nName=Test player\nExec=/bin/true %f\n"
              "MimeType=video/x-msvideo;video/x-matroska;\n");
    writeFile(folder + QStringLiteral("/config/mimeapps.list"),
              "[Default Applications]\nvideo/x-msvideo=vidorka-test-player.desktop\n"
              "video/x-matroska=vidorka-test-player.desktop\n");
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
}

} // namespace vidorka::test
