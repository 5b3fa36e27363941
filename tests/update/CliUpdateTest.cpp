/*
 * Runs the program's update subcommands through test::cli, pointing them at local fake hosts
 * through environment variables, and checks each run's exit code and JSON output. The check test
 * compares the reported state, offer, latest version, host and attempt count for several host
 * setups. The download test signs a build with the release tool, serves the tool's output, and
 * requires the matching public key before anything is written. The last test maps malformed
 * command lines to exit code 2.
 */
#include "FakeUpdateHost.h"
#include "TestKeys.h"
#include "cli/CliRunner.h"
#include "support/FakeHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Environment for one CLI run: the two update bases are tried in that order, and the data folder
// is where the run finds its settings file, so each test can point it at a temporary folder.
QList<std::pair<QString, QString>> hosts(const QString& base1, const QString& base2, const QString& dataDir)
{
    return {{u"VIDORKA_UPDATE_BASE1"_s, base1},
            {u"VIDORKA_UPDATE_BASE2"_s, base2},
            {u"VIDORKA_DATA_DIR"_s, dataDir}};
}

} // namespace

TEST(CliUpdate, Check)
{
    test::FakeUpdateHost host({"2701010", {}, {}, -1, 0});
    QTemporaryDir data;
    const QString refused = test::FakeHttpServer::refusedBase();
    // Only base1 varies, and base2 is always the live host. The JSON "host" counts from 1, so a
    // refused first base gives host 2 after 2 attempts.
    const struct
    {
        const char* name;
        QStringList arguments;
        QString base1;
        int state;
        bool offer;
        QJsonValue latest;
        int host;
        int attempts;
    } cases[] = {
        {"first host refuses", {u"--running"_s, u"2604280"_s}, refused, 0, true, u"2701010"_s, 2, 2},
        {"declined",
         {u"--running"_s, u"2604280"_s, u"--declined"_s, u"2701010"_s},
         host.base(),
         0,
         false,
         u"2701010"_s,
         1,
         1},
        {"current", {u"--running"_s, u"2701010"_s}, host.base(), 1, false, u"2701010"_s, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliRun run = test::cli(QStringList{u"update"_s, u"check"_s} + c.arguments,
                                           hosts(c.base1, host.base(), data.path()));
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        const QJsonObject json = run.json();
        EXPECT_EQ(json.value(u"state"_s).toInt(), c.state);
        EXPECT_EQ(json.value(u"offer"_s).toBool(), c.offer);
        EXPECT_EQ(json.value(u"latest"_s), c.latest);
        EXPECT_EQ(json.value(u"host"_s).toInt(), c.host);
        EXPECT_EQ(json.value(u"attempts"_s).toInt(), c.attempts);
    }

    // Nobody answers the retry question: No, the check failed.
    const test::CliRun failed = test::cli({u"update"_s, u"check"_s}, hosts(refused, refused, data.path()));
    ASSERT_EQ(failed.exitCode, 0) << failed.err.constData();
    // A failed check is not a process error: the exit code stays 0, and the outcome appears only
    // in the JSON as state 2 with a null latest version.
    EXPECT_EQ(failed.json().value(u"state"_s).toInt(), 2);
    EXPECT_TRUE(failed.json().value(u"latest"_s).isNull());
    EXPECT_EQ(failed.json().value(u"attempts"_s).toInt(), 6);

    // The declined version comes from the settings of the data folder.
    test::writeFile(data.filePath(u"Vidorka.ini"_s), "[hlavní]\r\nnestahovat_verzi=2701010\r\n");
    // No --declined option is given here: the version in the settings file written just above
    // suppresses the offer. The file is written after every other run because they all share the
    // data folder and would otherwise read it too.
    const test::CliRun declined = test::cli({u"update"_s, u"check"_s, u"--running"_s, u"2604280"_s},
                                            hosts(host.base(), host.base(), data.path()));
    EXPECT_EQ(declined.json().value(u"state"_s).toInt(), 0);
    EXPECT_FALSE(declined.json().value(u"offer"_s).toBool());
}

TEST(CliUpdate, AReleaseFromTheReleaseToolIsDownloadedOnlyWithItsKey)
{
    // Fresh key pair; other.pem holds the public half of a second, unrelated pair and is used to
    // show that a foreign key is rejected.
    test::TestKeyPair pair;
    QTemporaryDir work;
    test::writeFile(work.filePath(u"release.pem"_s), pair.privatePem());
    test::writeFile(work.filePath(u"public.pem"_s), pair.publicPem());
    test::writeFile(work.filePath(u"other.pem"_s), test::TestKeyPair().publicPem());
    const QByteArray program = QByteArray(100 * 1024, '\x7f') + "built program";
    test::writeFile(work.filePath(u"build/vidorka"_s), program);

    QProcess tool;
    // The release tool writes the host layout under host/: the version file in verze/, and the
    // program with its signature in aktualizace/. These are the paths FakeUpdateHost serves.
    tool.start(QStringLiteral(VIDORKA_RELEASE_TOOL),
               {u"--program"_s, work.filePath(u"build/vidorka"_s), u"--key"_s,
                work.filePath(u"release.pem"_s), u"--public-key"_s, work.filePath(u"public.pem"_s),
                u"--version"_s, u"2701010"_s, u"--out"_s, work.filePath(u"host"_s)});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    const QByteArray signature = test::readFile(work.filePath(u"host/aktualizace/vidorka.sig"_s));
    EXPECT_EQ(signature.size(), 64);
    EXPECT_EQ(test::readFile(work.filePath(u"host/verze/vidorka.txt"_s)), "2701010");

    // The fake host serves exactly the tool's output, so the downloads below verify the tool's
    // signature, not one made by the test.
    test::FakeUpdateHost host({test::readFile(work.filePath(u"host/verze/vidorka.txt"_s)),
                               test::readFile(work.filePath(u"host/aktualizace/vidorka"_s)), signature, -1,
                               0});
    const auto env = hosts(host.base(), host.base(), work.filePath(u"data"_s));

    const QString wrongOut = work.filePath(u"wrong"_s);
    // Checking against the unrelated key must fail before anything is written: the output folder
    // stays empty, with not even a partial Vidorka.tmp in it.
    const test::CliRun wrong = test::cli(
        {u"update"_s, u"download"_s, u"--out"_s, wrongOut, u"--public-key"_s, work.filePath(u"other.pem"_s)},
        env);
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_FALSE(wrong.json().value(u"written"_s).toBool());
    EXPECT_EQ(wrong.json().value(u"reason"_s).toString(), u"bad signature"_s);
    EXPECT_TRUE(QDir(wrongOut).isEmpty());

    const QString out = work.filePath(u"out"_s);
    const test::CliRun good = test::cli(
        {u"update"_s, u"download"_s, u"--out"_s, out, u"--public-key"_s, work.filePath(u"public.pem"_s)},
        env);
    ASSERT_EQ(good.exitCode, 0) << good.err.constData();
    EXPECT_TRUE(good.json().value(u"written"_s).toBool());
    // The download lands as Vidorka.tmp inside --out, byte for byte equal to the signed build.
    EXPECT_EQ(test::readFile(out + u"/Vidorka.tmp"_s), program);

    // The tool refuses a key that is not the one the program checks against.
    QProcess mismatch;
    // This run passes a public key that does not match release.pem and no --version. The test
    // requires only a nonzero exit and no signature under host2.
    mismatch.start(QStringLiteral(VIDORKA_RELEASE_TOOL),
                   {u"--program"_s, work.filePath(u"build/vidorka"_s), u"--key"_s,
                    work.filePath(u"release.pem"_s), u"--public-key"_s, work.filePath(u"other.pem"_s),
                    u"--out"_s, work.filePath(u"host2"_s)});
    ASSERT_TRUE(mismatch.waitForFinished(30000));
    EXPECT_NE(mismatch.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(work.filePath(u"host2/aktualizace/vidorka.sig"_s)));
}

TEST(CliUpdate, UsageErrors)
{
    // Exit code 2 marks a malformed command line: no subcommand, an unknown one, download without
    // --public-key, or a running version that is not a number.
    for (const QStringList& arguments : {QStringList{u"update"_s}, QStringList{u"update"_s, u"install"_s},
                                         QStringList{u"update"_s, u"download"_s, u"--out"_s, u"/tmp/x"_s},
                                         QStringList{u"update"_s, u"check"_s, u"--running"_s, u"abc"_s}}) {
        const test::CliRun run = test::cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
    }
}
