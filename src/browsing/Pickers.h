#pragma once

#include "browsing/FilterState.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

namespace vidorka {

struct FilmRecord;

// The 39 genre names of the genre picker (three lists of 13, top to bottom) and of the statistics.
inline constexpr int GenreCount = 39;
inline constexpr int GenresPerList = 13;
// clang-format off
inline constexpr std::array<QStringView, GenreCount> GenreNames = {
    u"Akční", u"Animovaný", u"Dobrodružný", u"Dokumentární", u"Drama", u"Erotický",
    u"Experimentální", u"Fantasy", u"Film-Noir", u"Historický", u"Horor", u"Hudební", u"IMAX",
    u"Katastrofický", u"Komedie", u"Krátkometrážní", u"Krimi", u"Loutkový", u"Muzikál",
    u"Mysteriózní", u"Podobenství", u"Poetický", u"Pohádka", u"Povídkový", u"Psychologický",
    u"Publicistický",
    u"Reality-TV", u"Road movie", u"Rodinný", u"Romantický", u"Sci-Fi", u"Soutěžní", u"Sportovní",
    u"Talk-show", u"Telenovela", u"Thriller", u"Válečný", u"Western", u"Životopisný",
};
// clang-format on

// State of a picker dialog: ticked names and the two mode flags. Lives on the UI thread for the
// whole run; the flags are the settings pouze_vybrane_* and vsechny_vybrane_*.
class PickerState
{
public:
    const QStringList& names() const { return m_names; }
    bool isTicked(int index) const { return m_ticked[std::size_t(index)]; }
    void setTicked(int index, bool ticked) { m_ticked[std::size_t(index)] = ticked; }
    void toggle(int index) { m_ticked[std::size_t(index)] = !m_ticked[std::size_t(index)]; }
    void tickAll(bool ticked);

    bool onlySelected = false; // "Pouze vybrané"
    bool allSelected = false;  // "Všechny vybrané", disabled (state kept) while onlySelected is on
    bool allSelectedEnabled() const { return !onlySelected; }

    // What the filter uses when the picker is applied: ticked names in list order and the flags.
    NameSelection selection() const;

protected:
    void setNames(QStringList names, const QStringList& keepTicked);

private:
    QStringList m_names;
    std::vector<bool> m_ticked;
};

// The genre picker: the 39 fixed names.
class GenrePicker final : public PickerState
{
public:
    GenrePicker();

    // Keyboard moves over the three lists as one column of 39 split into three.
    enum class Key
    {
        Up,
        Down,
        Right, // also Tab
        Left,  // also Shift+Tab
    };
    // index 0-38 (list = index / 13, row = index % 13); returns the new index.
    static int move(int index, Key key);
};

// The country picker: every country of the whole list, sorted, rebuilt at each showing.
class CountryPicker final : public PickerState
{
public:
    // Rebuilds the names from every film (also hidden ones); ticks survive only for names still
    // present.
    void rebuild(const std::vector<FilmRecord>& films);
};

// Vycistit when another list is opened, a new list is started or missing films were removed: with
// keepFilters (the setting pamatovat_filtry) the filters stay as they are; otherwise they are reset
// (resetFilters) and both pickers lose their ticks. Returns whether anything was reset; the window then shows
// the values and, two seconds later, runs the own-rating correction, which re-applies all filters.
bool Vycistit(FilterState& filters, GenrePicker& genres, CountryPicker& countries, bool keepFilters);

// Country names of the list for the picker: cells split at ", ", duplicates removed, sorted.
QStringList countryNames(const std::vector<FilmRecord>& films);

} // namespace vidorka
