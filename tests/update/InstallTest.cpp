/*
 * Tests the update installer end to end on real files. startInstallScript must leave the program
 * untouched while the given process still runs. Once that process ends, it must put the downloaded
 * file in the program's place, make it executable, and remove both the download and its own
 * aktualizace.sh script. canReplaceProgram and isSystemPackageCopy decide whether a copy may be
 * replaced at all, by where it lies and whether its folder is writable. Each test works inside a
 * QTemporaryDir, so what it writes goes away with it.
 */
#include "update/Install.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::update;
using namespace Qt::StringLiterals;

namespace {
// ASSERT_TRUE in a void helper returns only from this helper on failure, so the calling test goes
// on; the file is closed when f leaves scope.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // An unopenable or missing file reads as an empty array, which simply compares unequal to the
    // expected contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(InstallScript, ReplacesTheProgramOnlyAfterItsProcessEnded)
{
    QTemporaryDir root;
    // Spaces and Czech letters: the paths travel as separate arguments, never through a shell line.
    const QString folder = root.filePath(u"Moje programy/Vidorka s mezerou č"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + u"/vidorka"_s;
    const QString download = folder + u"/Vidorka.tmp"_s;
    write(program, "old program");
    write(download, "new program");
    // The download gets no execute bit, so the later isExecutable check shows that installing sets
    // it.
    QFile::setPermissions(download, QFile::ReadOwner | QFile::WriteOwner);

    // The running program stands in as a short sleep.
    QProcess running;
    // A one-second sleep gives a process of known lifetime whose id is handed to the script as the
    // one to wait for.
    running.start(u"sleep"_s, {u"1"_s});
    ASSERT_TRUE(running.waitForStarted());
    QString error;
    ASSERT_TRUE(startInstallScript(program, download, running.processId(), &error)) << error.toStdString();

    // At 300 ms the sleep still runs, so the old program and the download must both still be
    // there.
    QThread::msleep(300);
    EXPECT_EQ(read(program), "old program");
    EXPECT_TRUE(QFile::exists(download));

    // The script runs on its own and finishes some time after the sleep ends, so the test polls
    // until the download is gone or 5 s pass.
    ASSERT_TRUE(running.waitForFinished(5000));
    QElapsedTimer waited;
    waited.start();
    while (QFile::exists(download) && waited.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(read(program), "new program");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_FALSE(QFile::exists(download));
    // The same timer goes on, so both waits share one 5 s budget.
    while (QFile::exists(folder + u"/aktualizace.sh"_s) && waited.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_FALSE(QFile::exists(folder + u"/aktualizace.sh"_s)); // the script deleted itself
}

TEST(InstallScript, WhoMayReplaceTheProgram)
{
    QTemporaryDir dir;
    // A path in a writable folder is replaceable even though no file exists there yet.
    EXPECT_TRUE(canReplaceProgram(dir.filePath(u"vidorka"_s)).replaceable);
    const Replaceability system = canReplaceProgram(u"/usr/bin/vidorka"_s);
    EXPECT_FALSE(system.replaceable);
    EXPECT_EQ(system.reason,
              u"Program nainstaloval správce balíčků systému, aktualizujte jej jeho prostřednictvím."_s);
}

// What counts as installed by the package manager: its folders, also behind a symbolic link.
TEST(InstallScript, SystemCopies)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(u"vidorka"_s);
    ASSERT_TRUE(QFile::link(u"/usr/bin/env"_s, link));
    // The link lies in a temporary folder but points into /usr/bin, so the check must follow it to
    // its target.
    EXPECT_TRUE(isSystemPackageCopy(link));
    EXPECT_TRUE(isSystemPackageCopy(u"/usr/bin/vidorka"_s));
    EXPECT_FALSE(isSystemPackageCopy(u"/usr/local/bin/vidorka"_s));
    // A path under the temporary folder, in a subfolder that does not exist, is not a system copy.
    EXPECT_FALSE(isSystemPackageCopy(dir.filePath(u"jiný/vidorka"_s)));
}

TEST(InstallScript, AProgramInAFolderWeCannotWriteIsNotReplaced)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(u"zamčeno"_s);
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Root ignores permission bits, so there the folder stays writable and the test cannot prove
    // anything.
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running as root: every folder is writable";
    const Replaceability r = canReplaceProgram(locked + u"/vidorka"_s);
    EXPECT_FALSE(r.replaceable);
    EXPECT_FALSE(r.reason.isEmpty());
}
