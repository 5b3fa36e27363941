#pragma once

#include "core/xls/BiffWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class QIODevice;

namespace vidorka::xls {

// Calls use with the workbook stream ("Workbook", or "Book" for BIFF5) of an OLE2 compound file's
// bytes; the stream's bytes live only during the call. False (and a reason) when there is none.
bool withWorkbookStream(QByteArrayView file, const std::function<void(QByteArrayView)>& use,
                        QString* error = nullptr);

// Writes an OLE2 compound file to device whose "Workbook" stream is what content sends to the
// sink it is given.
bool writeCompoundFile(QIODevice& device, const std::function<bool(const ByteSink&)>& content,
                       QString* error = nullptr);

} // namespace vidorka::xls
