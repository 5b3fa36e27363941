#include "core/xls/Workbook.h"

#include "core/FileOps.h"
#include "core/xls/BiffReader.h"
#include "core/xls/BiffWriter.h"
#include "core/xls/OleFile.h"

#include <QFile>

namespace vidorka::xls {

std::optional<Sheet> readFirstSheet(const QString& path, QString* error, int keptColumns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Mapped rather than read: a list can be tens of megabytes.
    QByteArray copy;
    QByteArrayView bytes;
    if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArrayView(mapped, file.size());
    } else {
        copy = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return std::nullopt;
        }
        bytes = copy;
    }
    std::optional<Sheet> sheet;
    const bool found = withWorkbookStream(
        bytes, [&](QByteArrayView stream) { sheet = parseFirstSheet(stream, error, keptColumns); }, error);
    return found ? std::move(sheet) : std::nullopt;
}

bool writeSheet(const QString& path, const std::vector<Row>& rows, int columnCount, QString* error)
{
    // Written beside the target and renamed over it only when complete, so a failure at any point
    // leaves the previous file as it was.
    SafeFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString reason;
    const auto content = [&](const ByteSink& sink) {
        return writeWorkbookStream(rows, columnCount, sink, &reason);
    };
    if (!writeCompoundFile(file, content, &reason)) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vidorka::xls
