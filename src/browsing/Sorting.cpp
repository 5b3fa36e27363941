/*
 * Maps each grid column to a comparison style and computes a stable order of film indices by it.
 * sortOrder splits the rows into filled and empty ones and builds one key per row for the column's
 * style. It then stable-sorts the filled indices by those keys and appends the empty ones
 * unchanged. sortFilms applies that order by moving the records. SortState follows the header
 * clicks and reads or writes the remembered column and direction in Settings.
 */
#include "browsing/Sorting.h"

#include "browsing/CzechText.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace vidorka {

SortStyle sortStyle(int col)
{
    switch (col) {
    case Col::Title:
    case Col::OriginalTitle:
        return SortStyle::Title;
    case Col::Genres:
    case Col::Director:
    case Col::Country:
        return SortStyle::CzechText;
    case Col::CsfdRating:
    case Col::ImdbRating:
        return SortStyle::Numeric;
    case Col::UserRating:
    case Col::Watched:
        return SortStyle::Text;
    case Col::Year:
    case Col::Length:
    case Col::AddedDate:
    case Col::Custom1:
    case Col::Custom2:
    case Col::Custom3:
    case Col::Note:
        return SortStyle::Automatic;
    default:
        return SortStyle::None;
    }
}

void SortState::click(int col)
{
    // Example: with column 3 ascending, a click on 3 makes it descending, and a click on 5 gives
    // column 5 ascending.
    descending = col == column ? !descending : false;
    column = col;
}

SortState SortState::remembered(const Settings& settings)
{
    if (!settings.pamatovat_razeni)
        return {};
    SortState state;
    // A remembered column whose style is None falls back to column 0. Any razeni other than 1
    // means ascending.
    state.column = sortStyle(settings.razeni_sloupec) == SortStyle::None ? 0 : settings.razeni_sloupec;
    state.descending = settings.razeni == 1;
    return state;
}

void SortState::store(Settings& settings) const
{
    settings.razeni_sloupec = column;
    settings.razeni = descending ? 1 : 0;
}

namespace {

// Sorts indices of non-empty rows by a key, stable, in either direction.
template <typename Key, typename Less>
void sortByKey(std::vector<int>& order, const std::vector<Key>& keys, bool descending, Less less)
{
    // The comparison swaps its arguments instead of reversing the result, so equal keys keep their
    // original order in both directions.
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(keys[b], keys[a]); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(keys[a], keys[b]); });
}

} // namespace

std::vector<int> sortOrder(const std::vector<FilmRecord>& films, int col, bool descending)
{
    std::vector<int> filled;
    std::vector<int> empty;
    filled.reserve(films.size());
    for (std::size_t i = 0; i < films.size(); ++i)
        (films[i][col].isEmpty() ? empty : filled).push_back(int(i));

    const std::size_t n = films.size();
    switch (sortStyle(col)) {
    case SortStyle::None:
        break;
    case SortStyle::Title:
    case SortStyle::CzechText: {
        const bool title = sortStyle(col) == SortStyle::Title;
        QCollator& collator = czechCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(n);
        // Keys for empty rows are never compared; an empty key keeps the indices aligned.
        for (std::size_t i = 0; i < n; ++i) {
            const QString& cell = films[i][col];
            // For the Title style Odstranit_uvozovky is applied to the text before the key is
            // built; empty cells get a key from the empty text as it is.
            keys.push_back(collator.sortKey(cell.isEmpty() ? cell : title ? Odstranit_uvozovky(cell) : cell));
        }
        sortByKey(filled, keys, descending,
                  [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
        break;
    }
    case SortStyle::Text: {
        std::vector<QStringView> keys;
        keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            keys.emplace_back(films[i][col]);
        sortByKey(filled, keys, descending, [](QStringView a, QStringView b) { return a.compare(b) < 0; });
        break;
    }
    case SortStyle::Numeric:
    case SortStyle::Automatic: {
        // Numbers first in numeric order, then the other texts in Czech order: a total order even
        // for columns that mix both.
        struct Key
        {
            bool isNumber;
            qint64 number;
            QCollatorSortKey text;
        };
        QCollator& collator = czechCollator();
        // Number rows share one empty text key, which the comparison never reads for them.
        const QCollatorSortKey none = collator.sortKey(QString());
        std::vector<Key> keys;
        keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const QString& cell = films[i][col];
            bool ok = false;
            // The cell is trimmed, so " 120" counts as a number. Example: "9", "10" and "abc" sort
            // ascending as 9, 10, abc and descending as abc, 10, 9.
            const qint64 number = cell.trimmed().toLongLong(&ok);
            keys.push_back(ok ? Key{true, number, none} : Key{false, 0, collator.sortKey(cell)});
        }
        sortByKey(filled, keys, descending, [](const Key& a, const Key& b) {
            if (a.isNumber != b.isNumber)
                return a.isNumber;
            if (a.isNumber)
                return a.number < b.number;
            return a.text.compare(b.text) < 0;
        });
        break;
    }
    }
    // Empty rows follow in their original order whatever the direction.
    filled.insert(filled.end(), empty.begin(), empty.end());
    return filled;
}

void sortFilms(std::vector<FilmRecord>& films, int col, bool descending)
{
    const std::vector<int> order = sortOrder(films, col, descending);
    std::vector<FilmRecord> sorted;
    sorted.reserve(films.size());
    // Each index occurs once in order, so every record is moved exactly once; the assignment then
    // discards the moved-from shells.
    for (int i : order)
        sorted.push_back(std::move(films[std::size_t(i)]));
    films = std::move(sorted);
}

} // namespace vidorka
