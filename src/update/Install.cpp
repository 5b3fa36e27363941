/*
 * Decides whether the running program may replace itself, and starts that replacement. The program
 * path is first resolved with symbolic links followed, then its folder is checked against the
 * package manager's folders and for write access. startInstallScript writes a shell script beside
 * the program and starts it detached, so it outlives this process. The script waits for the given
 * process to end and then renames the download over the program.
 */
#include "update/Install.h"

#include "update/UpdateTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <unistd.h>

namespace vidorka::update {

namespace {
bool isSystemPackagePath(const QString& path)
{
    // Folders that belong to the distribution's package manager; /usr/local and /opt are the
    // administrator's own.
    static const QStringList systemFolders = {QStringLiteral("/usr/"), QStringLiteral("/bin/"),
                                              QStringLiteral("/sbin/"), QStringLiteral("/lib/")};
    // /usr/local/ is tested before the list, because it would otherwise match "/usr/". For
    // example, "/usr/local/bin/x" gives false and "/usr/bin/x" gives true.
    if (path.startsWith(u"/usr/local/"))
        return false;
    for (const QString& folder : systemFolders) {
        if (path.startsWith(folder))
            return true;
    }
    return false;
}

bool writable(const QString& path)
{
    // access(2) with W_OK asks the kernel whether the real user may write there; encodeName
    // converts the path to the file system's encoding.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString canonicalProgram(const QString& executablePath)
{
    const QFileInfo program(executablePath);
    // canonicalFilePath is empty when the file does not exist or a link is broken; then the
    // absolute path, with links unresolved, is used instead.
    return program.canonicalFilePath().isEmpty() ? program.absoluteFilePath() : program.canonicalFilePath();
}
} // namespace

bool isSystemPackageCopy(const QString& executablePath)
{
    return isSystemPackagePath(canonicalProgram(executablePath));
}

Replaceability canReplaceProgram(const QString& executablePath)
{
    const QString canonical = canonicalProgram(executablePath);
    // The package check comes first, so a system copy reports SystemPackage even when its folder
    // happens to be writable.
    if (isSystemPackagePath(canonical))
        return {false, Texts::SystemPackage.toString()};
    // The download and the script are written beside the program and renamed over it.
    if (!writable(QFileInfo(canonical).absolutePath()))
        return {false, Texts::FolderNotWritable.toString()};
    return {true, {}};
}

QString installScriptText()
{
    // kill -0 only tests whether the process exists, and the loop polls every 10 ms. mv runs only
    // if chmod succeeded. $0 is the script's own path, so rm removes the script itself.
    return QStringLiteral(
        "#!/bin/sh\n"
        "# Replaces the program with its verified download once the running copy has ended.\n"
        "# Arguments: process id, downloaded file, program (absolute paths).\n"
        "pid=$1\n"
        "new=$2\n"
        "program=$3\n"
        "while kill -0 \"$pid\" 2>/dev/null; do\n"
        "  sleep 0.01\n"
        "done\n"
        "chmod 755 \"$new\" && mv -f \"$new\" \"$program\"\n"
        "rm -f \"$0\"\n");
}

bool startInstallScript(const QString& executablePath, const QString& downloadedPath, qint64 processId,
                        QString* error)
{
    const QFileInfo program(executablePath);
    const QString folder = program.absolutePath();
    const QString script = QDir(folder).absoluteFilePath(InstallScriptName.toString());
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written script
    // never appears under the script's name.
    QSaveFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(installScriptText().toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(script, file.errorString());
        return false;
    }
    // The script path is the first argument to sh, so inside the script $0 is that path and $1 to
    // $3 are the process id, the download and the program.
    const QStringList arguments = {script, QString::number(processId),
                                   QFileInfo(downloadedPath).absoluteFilePath(), program.absoluteFilePath()};
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments, folder)) {
        if (error)
            *error = QStringLiteral("cannot start %1").arg(script);
        // A script that never started would stay beside the program, so it is removed.
        QFile::remove(script);
        return false;
    }
    return true;
}

} // namespace vidorka::update
