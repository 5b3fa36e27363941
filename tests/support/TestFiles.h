#pragma once

#include <QByteArray>
#include <QString>

namespace vidorka::test {

// Writes a file, creating its folder; a failure fails the test.
void writeFile(const QString& path, const QByteArray& bytes);
// The file's bytes, empty when it cannot be read.
QByteArray readFile(const QString& path);
// Makes a desktop entry under folder the default player of .avi and .mkv files for this process and
// the programs it starts (XDG_DATA_HOME and XDG_CONFIG_HOME point into folder).
void useTestPlayer(const QString& folder);

} // namespace vidorka::test
