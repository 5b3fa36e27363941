/*
 * Starts the built command-line program as a child process, with the caller's variables inserted
 * over the system environment. It waits up to a minute, then returns the exit code, or -1 after an
 * abnormal exit, together with both output streams. json() parses the captured stdout as a single
 * object.
 */
#include "CliRunner.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace vidorka::test {

QJsonObject CliRun::json() const
{
    return QJsonDocument::fromJson(out).object();
}

CliRun cli(const QStringList& arguments, const QList<std::pair<QString, QString>>& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VIDORKA_CLI_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace vidorka::test
