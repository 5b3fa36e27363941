#include "core/xls/Workbook.h"

namespace vidorka::xls {

std::optional<Sheet> readFirstSheet(const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("workbook reading is not built yet");
    return std::nullopt;
}

bool writeSheet(const QString&, const std::vector<Row>&, int, QString* error)
{
    if (error)
        *error = QStringLiteral("workbook writing is not built yet");
    return false;
}

} // namespace vidorka::xls
