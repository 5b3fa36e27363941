/*
 * Runs the program's settings subcommand in a child process. Each run points --data-dir at a fresh
 * temporary folder that holds Vidorka.ini, and VIDORKA_SECRET_STORE is set to memory. show must
 * print every setting field as a string, in the order settingFields() gives, with defaults when no
 * file exists and secrets masked. set must write the file with CRLF lines under the [hlavní]
 * section, and show must then read the values back. Refused arguments must exit with code 2, print
 * one line on stderr and leave the file byte for byte as it was.
 */
#include "core/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

struct CliResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class CliSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString iniPath() const { return m_dir.filePath(u"Vidorka.ini"_s); }

    // Appends --data-dir so the settings file lives in the test's own folder. A run that does not
    // finish within 30 seconds fails the test, and an abnormal exit yields -1.
    CliResult cli(QStringList arguments) const
    {
        arguments << u"--data-dir"_s << m_dir.path();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VIDORKA_SECRET_STORE"_s, u"memory"_s);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VIDORKA_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // Requires exit code 0 and output that parses as JSON, then returns the parsed object.
    QJsonObject show() const
    {
        const CliResult run = cli({u"settings"_s, u"show"_s});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        return doc.object();
    }

    // Returns empty when the file is missing or unreadable, so a comparison with expected bytes
    // fails instead of crashing.
    QByteArray iniBytes() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(CliSettingsTest, ShowListsEveryKeyInOrderWithDefaults)
{
    const QJsonObject json = show();
    const Settings defaults;
    // QJsonObject sorts its keys, so the order is checked on the raw text.
    const QByteArray raw = cli({u"settings"_s, u"show"_s}).out;
    qsizetype previous = -1;
    // One member per field: no field is missing and nothing extra is printed.
    ASSERT_EQ(json.size(), qsizetype(settingFields().size()));
    for (const SettingField& field : settingFields()) {
        const QString key = field.key.toString();
        // A value that is not a string maps to the marker text, so a number or boolean shows up as
        // a mismatch.
        EXPECT_EQ(json.value(key).toString(u"(not a string)"_s), settingText(defaults, field))
            << key.toStdString();
        // The key is searched with its quotes and the following colon, so a key that is a prefix
        // of a longer key does not match.
        const qsizetype at = raw.indexOf('"' + key.toUtf8() + "\":");
        // Each key must come after the previous one. A missing key gives -1, which fails this
        // check as well.
        EXPECT_GT(at, previous) << key.toStdString();
        previous = at;
    }
    EXPECT_EQ(json.value(u"sablona"_s), u"schránka"_s);
    // Showing the defaults must not create the settings file.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(CliSettingsTest, SetWritesTheFileAndShowReadsItBack)
{
    // The changes cover an upper-case key, an upper-case colour, a lone space and non-ASCII text.
    const QList<std::pair<QString, QString>> changes = {
        {u"stari_do"_s, u"14"_s},          {u"ZALOHOVAT"_s, u"0"_s}, {u"barva_radku_pod_mysi"_s, u"00FF80"_s},
        {u"nahradit_dvojtecku"_s, u" "_s}, {u"login"_s, u"eva"_s},   {u"vlastni1_nazev"_s, u"Půjčeno"_s},
    };
    for (const auto& [key, value] : changes) {
        const CliResult run = cli({u"settings"_s, u"set"_s, key, value});
        ASSERT_EQ(run.exitCode, 0) << key.toStdString() << ": " << run.err.toStdString();
    }

    const QJsonObject json = show();
    EXPECT_EQ(json.value(u"stari_do"_s), u"14"_s);
    // The upper-case key set earlier is matched and then shown under its lower-case name.
    EXPECT_EQ(json.value(u"zalohovat"_s), u"0"_s);
    // Colours are read back in lower case.
    EXPECT_EQ(json.value(u"barva_radku_pod_mysi"_s), u"00ff80"_s);
    EXPECT_EQ(json.value(u"nahradit_dvojtecku"_s), u" "_s);
    EXPECT_EQ(json.value(u"login"_s), u"eva"_s);
    EXPECT_EQ(json.value(u"vlastni1_nazev"_s), u"Půjčeno"_s);
    // heslo was never set, so it shows empty rather than masked.
    EXPECT_EQ(json.value(u"heslo"_s), u""_s);

    const QByteArray ini = iniBytes();
    // The file starts with the section header and uses CRLF line ends; the lone space is stored in
    // quotes.
    EXPECT_TRUE(ini.startsWith("[hlavní]\r\n"));
    EXPECT_TRUE(ini.contains("\r\nnahradit_dvojtecku=\" \"\r\n"));
    EXPECT_TRUE(ini.contains("\r\nlogin=eva\r\n"));
}

TEST_F(CliSettingsTest, SecretsAreMasked)
{
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The secret is written straight into the file, bypassing set.
    file.write("[hlavní]\r\nlogin=eva\r\nheslo=tajné\r\n");
    file.close();

    const CliResult run = cli({u"settings"_s, u"show"_s});
    // The stored secret must not appear anywhere in stdout.
    EXPECT_FALSE(run.out.contains("tajné"));
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    // A secret that holds a value shows as eight asterisks, while an unset one stays empty.
    EXPECT_EQ(json.value(u"heslo"_s), u"********"_s);
    EXPECT_EQ(json.value(u"vidorka_com_heslo"_s), u""_s);
}

struct RefusedCase
{
    const char* name;
    QStringList arguments;
};

// Lets gtest print the case name in failure messages instead of the struct's bytes.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliRefusedTest : public CliSettingsTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(CliRefusedTest, ExitsWithTwoAndWritesNothing)
{
    // The file is written before the command runs, so any write the refused command made would
    // show as a difference in the bytes.
    const QByteArray before = "[hlavní]\r\nstari_do=3\r\n";
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const CliResult run = cli(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_EQ(iniBytes(), before);
}

// The cases are an unknown key, ill-typed integer, boolean and colour values, a missing value, an
// unknown action and an unknown subcommand. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliRefusedTest,
    ::testing::Values(RefusedCase{"UnknownKey", {u"settings"_s, u"set"_s, u"stari_od"_s, u"3"_s}},
                      RefusedCase{"IllTypedInteger", {u"settings"_s, u"set"_s, u"stari_do"_s, u"týden"_s}},
                      RefusedCase{"IllTypedBoolean", {u"settings"_s, u"set"_s, u"zalohovat"_s, u"ano"_s}},
                      RefusedCase{"IllTypedColour",
                                  {u"settings"_s, u"set"_s, u"barva_radku_pod_mysi"_s, u"x"_s}},
                      RefusedCase{"MissingValue", {u"settings"_s, u"set"_s, u"stari_do"_s}},
                      RefusedCase{"UnknownAction", {u"settings"_s, u"smazat"_s}},
                      RefusedCase{"UnknownSubcommand", {u"nastaveni"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
