#pragma once

#include "core/xls/Workbook.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace vidorka::xls {

// Takes the next bytes of a stream; false when they could not be written.
using ByteSink = std::function<bool(QByteArrayView)>;

// Writes the BIFF8 workbook stream of one worksheet of text cells held as shared strings, in
// pieces of about a megabyte, to sink; false (and a reason) when the rows exceed what the format
// holds or the sink fails.
bool writeWorkbookStream(const std::vector<Row>& rows, int columnCount, const ByteSink& sink,
                         QString* error = nullptr);

// The same stream whole, in memory.
std::optional<QByteArray> buildWorkbookStream(const std::vector<Row>& rows, int columnCount,
                                              QString* error = nullptr);

} // namespace vidorka::xls
