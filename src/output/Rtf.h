#pragma once

#include "output/RichText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace vidorka {

// Reads a Rich Text Format document into styled runs: code pages (\ansicpgN, \'xx, font character
// sets), \uN with its fallback, the font and colour tables, bold, italic, underline, size, colour,
// paragraphs and tabs. Pictures, objects, headers, footers, style sheets and other destinations
// are skipped. Fails only when the data are not RTF at all. Any thread.
std::optional<RichDocument> readRtf(QByteArrayView data, QString* error = nullptr);

// Writes the document as RTF (windows-1250 with \uN for every non-ASCII character, so readers
// without Unicode still get Czech letters). readRtf(writeRtf(d)) == d.
QByteArray writeRtf(const RichDocument& document);

} // namespace vidorka
