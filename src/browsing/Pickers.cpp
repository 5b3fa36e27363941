/*
 * PickerState keeps the names and a tick vector of the same length, index for index. setNames
 * rebuilds both and carries ticks over by name. GenrePicker fills in the fixed genre names once.
 * CountryPicker derives its names from the films at each rebuild and keeps the ticks of its
 * previous selection. Vycistit resets the filters and untick both pickers unless the filters are
 * to be kept.
 */
#include "browsing/Pickers.h"

#include "browsing/CzechText.h"
#include "browsing/FilterCondition.h"
#include "core/FilmList.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

namespace vidorka {

void PickerState::tickAll(bool ticked)
{
    std::fill(m_ticked.begin(), m_ticked.end(), ticked);
}

NameSelection PickerState::selection() const
{
    NameSelection s;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_ticked[std::size_t(i)])
            s.names.append(m_names[i]);
    }
    s.onlySelected = onlySelected;
    s.allSelected = allSelected;
    return s;
}

void PickerState::setNames(QStringList names, const QStringList& keepTicked)
{
    // A name in keepTicked that is no longer among the names is dropped, and duplicates in it are
    // harmless.
    const QSet<QString> keep(keepTicked.begin(), keepTicked.end());
    m_names = std::move(names);
    m_ticked.assign(std::size_t(m_names.size()), false);
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_ticked[std::size_t(i)] = keep.contains(m_names[i]);
}

GenrePicker::GenrePicker()
{
    QStringList names;
    for (QStringView name : GenreNames)
        names.append(name.toString());
    setNames(std::move(names), {});
}

int GenrePicker::move(int index, Key key)
{
    // Example: index 15 is list 1, row 2. Right gives 28 and Left gives 2; in list 2 Right stays
    // put. Up and Down cross list boundaries, so Up from 13 gives 12.
    const int list = index / GenresPerList;
    switch (key) {
    case Key::Up:
        return index > 0 ? index - 1 : index;
    case Key::Down:
        return index < GenreCount - 1 ? index + 1 : index;
    case Key::Right:
        return list < 2 ? index + GenresPerList : index;
    case Key::Left:
        return list > 0 ? index - GenresPerList : index;
    }
    return index;
}

QStringList countryNames(const std::vector<FilmRecord>& films)
{
    QSet<QString> seen;
    QStringList names;
    for (const FilmRecord& film : films) {
        // The filter matches the same entries (hasCountryEntry), so every listed name finds films.
        for (QStringView entry : countryEntries(film[Col::Country])) {
            QString name = entry.toString();
            if (!seen.contains(name)) {
                seen.insert(name);
                names.append(std::move(name));
            }
        }
    }
    QCollator& collator = czechCollator();
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // Names the collator ranks equal fall back to code-point order, so the list order does not
        // depend on the input order.
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

bool Vycistit(FilterState& filters, GenrePicker& genres, CountryPicker& countries, bool keepFilters)
{
    if (keepFilters)
        return false;
    resetFilters(filters);
    genres.tickAll(false);
    countries.tickAll(false);
    return true;
}

void CountryPicker::rebuild(const std::vector<FilmRecord>& films)
{
    // selection() is read from the old names before setNames replaces them.
    setNames(countryNames(films), selection().names);
}

} // namespace vidorka
