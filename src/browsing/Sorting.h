#pragma once

#include <vector>

namespace vidorka {

struct FilmRecord;
struct Settings;

// How a grid column compares its cells.
enum class SortStyle
{
    None,      // data columns the grid never shows
    Title,     // Odstranit_uvozovky, then Czech order ignoring case
    CzechText, // Czech order ignoring case
    Numeric,   // numbers in numeric order
    Text,      // plain character order of the stored text
    Automatic, // numbers as numbers (before other texts), other texts in Czech order
};
SortStyle sortStyle(int col);

// The grid's sort column and direction; a second click on the same header reverses it.
struct SortState
{
    int column = 0;
    bool descending = false;
    void click(int col);

    // The state a list opens with: the remembered one (razeni_sloupec, razeni) while
    // pamatovat_razeni is on, else column 0 ascending (and then the list is not sorted).
    static SortState remembered(const Settings& settings);
    // Written on exit.
    void store(Settings& settings) const;
};

// The new order of the films as 0-based indices into films: stable, empty cells last in both
// directions. Sort keys are computed once per row, so sorting 50,000 titles stays quick.
std::vector<int> sortOrder(const std::vector<FilmRecord>& films, int col, bool descending);

// Reorders films by sortOrder.
void sortFilms(std::vector<FilmRecord>& films, int col, bool descending);

} // namespace vidorka
