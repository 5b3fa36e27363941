#pragma once

#include "core/xls/Workbook.h"

#include <QByteArray>

namespace vidorka::xls {

// The BIFF8 workbook stream of one worksheet of text cells held as shared strings; nullopt (and a
// reason) when the rows exceed what the format holds.
std::optional<QByteArray> buildWorkbookStream(const std::vector<Row>& rows, int columnCount,
                                              QString* error = nullptr);

} // namespace vidorka::xls
