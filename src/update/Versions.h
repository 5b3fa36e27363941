#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace vidorka::update {

// The number of a version text: only digits (surrounding white space ignored), at most 18 of them.
// Anything else, e.g. an error page served in place of the version file, has none.
std::optional<qint64> versionNumber(QStringView text);

// Display form "2604280 (28. 4. 2026)". A text shorter than six characters is shown as it is.
QString Verze_s_datem(const QString& version);

// What is new in this version: the built-in resource "verze_info".
QString versionInfo();

// The release key's public half built into the program (PEM).
QByteArray builtInReleaseKeyPem();

} // namespace vidorka::update
