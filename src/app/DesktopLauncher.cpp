/*
 * Writes a desktop launcher for the program. writeLauncher copies the icon into the data folder,
 * builds the entry text from the escaped program path, working folder and icon path, writes it
 * atomically and marks it executable. The other helpers only build text, except userDesktopFolder,
 * which asks xdg-user-dir for the desktop folder.
 */
#include "app/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// QSaveFile writes to a temporary file and replaces path only on commit. A short write cancels, so
// an existing file at path stays untouched.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The icon beside the data, written only when missing or different; empty when it cannot be.
QString prepareIcon(const LauncherSetup& setup)
{
    if (setup.iconSource.isEmpty())
        return {};
    QFile source(setup.iconSource);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    const QString target = QDir(setup.dataDir).filePath(LauncherIconName.toString());
    QFile existing(target);
    // When the stored icon already has the same bytes it is reused without writing. A target that
    // cannot be opened is treated as different and written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return target;
    // The read handle is closed before the file is replaced.
    existing.close();
    return writeAtomically(target, bytes) ? target : QString();
}

} // namespace

QString userDesktopFolder()
{
    QProcess process;
    process.start(u"xdg-user-dir"_s, {u"DESKTOP"_s});
    // Waits at most 3 seconds. A timeout, crash, non-zero exit or empty output all fall back to
    // ~/Desktop.
    if (process.waitForFinished(3000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0) {
        const QString folder = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        if (!folder.isEmpty())
            return folder;
    }
    return QDir::home().filePath(u"Desktop"_s);
}

QString desktopEntryValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u' ' && i == 0)
            out += u"\\s"_s;
        else
            out += c;
    }
    return out;
}

QString desktopExecValue(const QString& executable)
{
    // Two layers of escaping: the Exec quoting, then the general value escapes. For example,
    // /opt/a$b becomes "/opt/a\$b", and then the backslash is doubled to "/opt/a\\$b". A path 50%
    // becomes "50%%".
    QString quoted = u"\""_s;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        // A lone "%" would start a field code.
        if (c == u'%')
            quoted += u'%';
    }
    quoted += u'"';
    return desktopEntryValue(quoted);
}

QString desktopEntryText(const QString& executable, const QString& workingFolder, const QString& icon)
{
    QString text = u"[Desktop Entry]\n"
                   u"Type=Application\n"
                   u"Version=1.0\n"
                   u"Name=Vidorka\n"
                   u"Comment=Katalog filmů\n"_s;
    text += u"Exec="_s + desktopExecValue(executable) + u'\n';
    text += u"Path="_s + desktopEntryValue(workingFolder) + u'\n';
    // An empty icon, which is what prepareIcon returns when the icon could not be read or written,
    // leaves out the Icon line.
    if (!icon.isEmpty())
        text += u"Icon="_s + desktopEntryValue(icon) + u'\n';
    text += u"Terminal=false\n"
            u"Categories=AudioVideo;Video;\n"_s;
    return text;
}

QString writeLauncher(const QString& folder, const LauncherSetup& setup)
{
    // mkpath creates any missing parents. An empty folder is rejected before mkpath runs.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(LauncherFileName.toString());
    const QString text =
        desktopEntryText(setup.executable, QDir::toNativeSeparators(setup.dataDir), prepareIcon(setup));
    if (!writeAtomically(path, text.toUtf8()))
        return {};
    // Desktops start only launchers that are executable.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::ExeOther;
    // The entry is already written at this point, so an empty result here still leaves the file on
    // disk.
    if (!QFile::setPermissions(path, permissions))
        return {};
    return path;
}

} // namespace vidorka
