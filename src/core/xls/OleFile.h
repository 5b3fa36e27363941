#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class QIODevice;

namespace vidorka::xls {

// The workbook stream ("Workbook", or "Book" for BIFF5) of an OLE2 compound file's bytes.
std::optional<QByteArray> workbookStream(const QByteArray& file, QString* error = nullptr);

// An OLE2 compound file holding stream as its "Workbook", written to device.
bool writeCompoundFile(QIODevice& device, QByteArrayView stream, QString* error = nullptr);

} // namespace vidorka::xls
