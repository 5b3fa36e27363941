#pragma once

#include "core/xls/Workbook.h"

#include <QByteArrayView>

namespace vidorka::xls {

// The first worksheet of a BIFF8 or BIFF5 workbook stream (the "Workbook" or "Book" stream of the
// compound file). Every length is checked against the record and the stream, so a damaged stream
// gives nullopt and a one-line reason. Rows hold at most keptColumns cells (see Sheet).
std::optional<Sheet> parseFirstSheet(QByteArrayView stream, QString* error = nullptr,
                                     int keptColumns = SheetColumns);

} // namespace vidorka::xls
