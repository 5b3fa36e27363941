#pragma once

#include <QString>
#include <optional>
#include <vector>

// Excel 97–2003 workbooks: the first worksheet as text cells, and one worksheet of text cells
// written inside an OLE2 compound file.
namespace vidorka::xls {

using Row = std::vector<QString>;

// Columns of a BIFF8 worksheet.
inline constexpr int SheetColumns = 256;

struct Sheet
{
    // rows[0] is worksheet row 1; a row holds its cells from column A up to its last used one,
    // but no more than the reader was asked to keep (rows after the last kept cell are left out).
    std::vector<Row> rows;
    // The width of the used area: the highest column that holds a cell record (even an empty
    // one), or the DIMENSIONS record's width when that is larger, plus one.
    int columnCount = 0;
};

// Reads the first worksheet; nullopt (and a one-line reason in error) when the file is not a
// readable workbook. Cells beyond the first keptColumns columns are counted in columnCount and
// otherwise dropped, so memory follows what the caller uses rather than the widest cell.
std::optional<Sheet> readFirstSheet(const QString& path, QString* error = nullptr,
                                    int keptColumns = SheetColumns);

// Writes one worksheet of text cells (empty texts become no cell) as a complete new file that
// replaces path only once it is fully written.
bool writeSheet(const QString& path, const std::vector<Row>& rows, int columnCount, QString* error = nullptr);

} // namespace vidorka::xls
