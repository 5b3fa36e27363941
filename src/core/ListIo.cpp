#include "core/ListIo.h"

#include "core/xls/Workbook.h"

namespace vidorka {

std::optional<LoadedList> readListFile(const QString& path, QString* error)
{
    std::optional<xls::Sheet> sheet = xls::readFirstSheet(path, error);
    if (!sheet)
        return std::nullopt;
    LoadedList list;
    list.columnsFound = sheet->columnCount;
    for (const xls::Row& row : sheet->rows) {
        FilmRecord film;
        for (std::size_t col = 0; col < row.size() && col < std::size_t(ColumnCount); ++col)
            film.cells[col] = row[col];
        list.films.push_back(std::move(film));
    }
    return list;
}

bool writeListFile(const QString& path, const std::vector<FilmRecord>& films, QString* error)
{
    std::vector<xls::Row> rows;
    rows.reserve(films.size());
    for (const FilmRecord& film : films)
        rows.emplace_back(film.cells.begin(), film.cells.end());
    return xls::writeSheet(path, rows, ColumnCount, error);
}

} // namespace vidorka
