#include "core/xls/Workbook.h"

#include "core/xls/BiffReader.h"
#include "core/xls/BiffWriter.h"
#include "core/xls/OleFile.h"

#include <QFile>
#include <QSaveFile>

namespace vidorka::xls {

std::optional<Sheet> readFirstSheet(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    file.close();
    const std::optional<QByteArray> stream = workbookStream(bytes, error);
    if (!stream)
        return std::nullopt;
    return parseFirstSheet(*stream, error);
}

bool writeSheet(const QString& path, const std::vector<Row>& rows, int columnCount, QString* error)
{
    const std::optional<QByteArray> stream = buildWorkbookStream(rows, columnCount, error);
    if (!stream)
        return false;
    // QSaveFile writes beside the target and renames over it only on commit, so a failure at any
    // point leaves the previous file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!writeCompoundFile(file, *stream, error)) {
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
