// "vidorka-cli portable" and "vidorka-cli launcher", run as a program.
#include "cli/CliRunner.h"
#include "core/ListNames.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::test;
using namespace Qt::StringLiterals;

namespace {

// Environment for the run, setting VIDORKA_SECRET_STORE to "memory". The launcher runs go without
// it.
const QList<std::pair<QString, QString>> MemorySecrets = {{u"VIDORKA_SECRET_STORE"_s, u"memory"_s}};

struct CliPortableTest : ::testing::Test
{
    QTemporaryDir tmp;
    // Made canonical so it compares equal to the paths the program prints.
    QString root = QFileInfo(tmp.path()).canonicalFilePath() + u'/';
    QString dataDir = root + u"data/"_s;
    QString list = root + u"disk/Filmy.xls"_s;

    // Each test starts with a list file, its ignored companion list, and a settings file naming
    // that list in "seznam" and "seznamy". The file uses CRLF line ends and a "|" after each
    // "seznamy" entry.
    void SetUp() override
    {
        writeFile(list, "list");
        writeFile(companionPath(dataDir, Companion::Ignored, list), "ignored");
        writeFile(dataDir + u"Vidorka.ini"_s,
                  (u"[hlavní]\r\nseznam="_s + list + u"\r\nseznamy="_s + list + u"|\r\n"_s).toUtf8());
    }
};

TEST_F(CliPortableTest, PortableCopiesAndPrintsWhatItMade)
{
    const QString folder = root + u"usb"_s;
    const CliRun run = cli({u"portable"_s, folder, u"--data-dir"_s, dataDir}, MemorySecrets);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    // QJsonObject::keys comes back sorted, so this pins the exact set of fields. The folder is
    // printed with a trailing slash and the lists relative to it.
    EXPECT_EQ(json.keys(), (QStringList{u"copied"_s, u"folder"_s, u"seznam"_s, u"seznamy"_s}));
    EXPECT_EQ(json[u"folder"_s].toString(), folder + u'/');
    EXPECT_EQ(json[u"seznam"_s].toString(), u"Filmy.xls"_s);
    EXPECT_EQ(json[u"seznamy"_s].toString(), u"Filmy.xls|"_s);
    const QJsonArray copied = json[u"copied"_s].toArray();
    EXPECT_TRUE(copied.contains(folder + u"/vidorka"_s));
    EXPECT_TRUE(copied.contains(folder + u"/Filmy.xls"_s));
    EXPECT_TRUE(QFileInfo(folder + u"/vidorka"_s).isExecutable());
    // The companion list is found under the copied list's path, not the original one.
    EXPECT_EQ(readFile(companionPath(folder + u'/', Companion::Ignored, folder + u"/Filmy.xls"_s)),
              "ignored");
}

TEST_F(CliPortableTest, PortableRefusesTheDataFolderAndBadArguments)
{
    // Refused cases: the data folder itself, a not yet existing folder inside it, no target
    // folder, and two target folders. Each exits with 2, prints nothing on stdout and writes a
    // message on stderr.
    const QStringList refused[] = {
        {u"portable"_s, dataDir, u"--data-dir"_s, dataDir},
        {u"portable"_s, dataDir + u"uvnitř"_s, u"--data-dir"_s, dataDir},
        {u"portable"_s, u"--data-dir"_s, dataDir},
        {u"portable"_s, root + u"a"_s, root + u"b"_s},
    };
    for (const QStringList& arguments : refused) {
        const CliRun run = cli(arguments, MemorySecrets);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
    // Nothing was created, neither the refused subfolder nor a program copy in the data folder.
    EXPECT_FALSE(QFileInfo::exists(dataDir + u"uvnitř"_s));
    EXPECT_FALSE(QFileInfo::exists(dataDir + u"vidorka"_s));
}

TEST_F(CliPortableTest, LauncherWritesAValidDesktopEntry)
{
    const QString folder = root + u"plocha"_s;
    const CliRun run = cli({u"launcher"_s, u"--folder"_s, folder, u"--data-dir"_s, dataDir});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString path = run.json()[u"path"_s].toString();
    EXPECT_EQ(path, folder + u"/Vidorka.desktop"_s);
    const QByteArray entry = readFile(path);
    EXPECT_TRUE(entry.contains("Path=" + dataDir.toUtf8()));
    EXPECT_TRUE(entry.contains("Icon=" + dataDir.toUtf8() + "Vidorka.png"));
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    // desktop-file-validate runs only when it is installed, so the check is skipped elsewhere.
    if (!validator.isEmpty()) {
        EXPECT_EQ(QProcess::execute(validator, {path}), 0);
    }

    // Without --folder the launcher exits with 2.
    EXPECT_EQ(cli({u"launcher"_s, u"--data-dir"_s, dataDir}).exitCode, 2);
}

} // namespace
