#pragma once

#include <QByteArrayView>
#include <QString>

namespace vidorka {

// Decodes bytes of a Windows code page ("1250", "1252", "932"…) as RTF files name them. Unknown
// pages fall back to 1252; bytes a page cannot decode become U+FFFD. Thread-safe.
QString decodeCodePage(QByteArrayView bytes, int codePage);

// The code page of an RTF font character set (\fcharsetN); 0 when the set names none (default,
// symbol), so the document's page applies.
int codePageOfCharset(int charset);

} // namespace vidorka
