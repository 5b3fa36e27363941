#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vidorka::Cp1250 {

// windows-1250 (Central European), which Qt 6.4 cannot convert by itself. Used for old settings
// files and the print template; thread-safe.

// Bytes the code page leaves unassigned become U+FFFD.
QString decode(QByteArrayView bytes);

// Characters outside the code page become numeric character references "&#NNN;" (decimal code
// point), which is what an HTML page in this encoding needs.
QByteArray encode(QStringView text);

} // namespace vidorka::Cp1250
