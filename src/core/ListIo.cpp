#include "core/ListIo.h"

#include "core/xls/Workbook.h"

#include <algorithm>

namespace vidorka {

namespace {

void insertEmpty(xls::Row& row, std::size_t before, std::size_t count)
{
    row.insert(row.begin() + qsizetype(before), count, QString());
}

// Older versions wrote fewer columns; each step feeds the next.
void upgradeLayout(xls::Row& row, int columnsFound)
{
    int width = columnsFound;
    // Rows come at most ColumnCount cells wide; an older layout's rows are filled up to its width so
    // that the insertions find their places.
    row.resize(std::max(row.size(), std::size_t(std::clamp(width, 0, int(ColumnCount)))));
    if (width == 18) {
        insertEmpty(row, 1, 1);
        insertEmpty(row, 9, 2);
        width = 21;
    }
    if (width == 21) {
        insertEmpty(row, 11, 3);
        width = 24;
    }
    if (width == 24)
        insertEmpty(row, 11, 1);
}

const QChar EnDash = QChar(0x2013);

} // namespace

std::optional<LoadedList> importListFile(const QString& path, QString* error)
{
    // Columns past the table's are counted in columnCount but never held.
    std::optional<xls::Sheet> sheet = xls::readFirstSheet(path, error, ColumnCount);
    if (!sheet)
        return std::nullopt;
    LoadedList list;
    list.columnsFound = sheet->columnCount;
    for (xls::Row& row : sheet->rows) {
        // A row without any text is no film; skipping it keeps a far-off lone cell from costing a
        // record for every row before it.
        if (std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); }))
            continue;
        upgradeLayout(row, sheet->columnCount);
        FilmRecord& film = list.films.emplace_back();
        const std::size_t n = std::min(row.size(), std::size_t(ColumnCount));
        for (std::size_t col = 0; col < n; ++col)
            film.cells[col] = std::move(row[col]);
        xls::Row().swap(row);
    }
    return list;
}

bool repairFilmValues(FilmRecord& film)
{
    bool repaired = false;
    auto set = [&](int col, const QString& value) {
        if (film[col] != value) {
            film[col] = value;
            repaired = true;
        }
    };
    if (film[Col::Year].startsWith(u'('))
        set(Col::Year, film[Col::Year].mid(1, 4));
    if (film[Col::Length].contains(EnDash))
        set(Col::Length, QString(film[Col::Length]).replace(EnDash, QStringLiteral(" (")) + u')');
    if (const qsizetype gt = film[Col::CsfdRating].indexOf(u'>'); gt >= 0) {
        QString rest = film[Col::CsfdRating].mid(gt + 1);
        qsizetype blanks = 0;
        while (blanks < rest.size() && rest[blanks] == u' ')
            ++blanks;
        set(Col::CsfdRating, rest.mid(blanks));
    }
    if (film[Col::ImdbRating].contains(u'"'))
        set(Col::ImdbRating, QString());
    if (const qsizetype dash = film[Col::MinLength].indexOf(EnDash); dash >= 0) {
        const QString both = film[Col::MinLength];
        set(Col::MinLength, both.left(dash));
        set(Col::MaxLength, both.mid(dash + 1));
    }
    if (film[Col::MinLength].contains(u'x')) {
        for (int col : {int(Col::MinLength), int(Col::MaxLength)}) {
            const qsizetype x = film[col].indexOf(u'x');
            if (x >= 0)
                set(col, film[col].mid(x + 1));
        }
    }
    return repaired;
}

std::optional<LoadedList> readListFile(const QString& path, QString* error)
{
    std::optional<LoadedList> list = importListFile(path, error);
    if (!list)
        return std::nullopt;
    normaliseFilmRows(list->films);
    for (FilmRecord& film : list->films)
        list->modified = repairFilmValues(film) || list->modified;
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
