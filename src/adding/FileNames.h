#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vidorka {

// File names between the bytes a Unix file system stores and QString. UTF-8 is decoded as such;
// each byte that is not part of valid UTF-8 becomes one lone surrogate U+DC80–U+DCFF and turns back
// into the same byte, so a name read from a folder names the same file when it is opened again.
// QFile::decodeName makes such bytes U+FFFD and loses the name.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView name);

} // namespace vidorka
