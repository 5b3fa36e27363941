#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <utility>

namespace vidorka::test {

// One run of vidorka-cli: exit code (-1 when it crashed or hung), stdout and stderr.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const;
};

// Runs the program with extra environment variables (name, value).
CliRun cli(const QStringList& arguments, const QList<std::pair<QString, QString>>& environment = {});

} // namespace vidorka::test
