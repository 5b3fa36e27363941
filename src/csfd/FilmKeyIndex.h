#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace vidorka {

class FilmList;

namespace csfd {

// Finds a film by its key ("/" and the id) as FilmList::findFilmByKey does (the last row whose url
// ends with the key, else the first whose url holds the key and ";"), without going through every
// row: an add run looks up each film and must not slow down with the size of the list (a linear
// search took 1.2 ms of the UI thread per film with 10,000 films listed; see loading_bench). Kept
// by the loading run on the UI thread for the rows it adds, removes and changes.
class FilmKeyIndex final
{
public:
    void build(const FilmList& films);
    // 0 when no row matches.
    int find(const QString& key, const FilmList& films) const;
    void add(int row, const QString& url);
    void remove(int row, const QString& url);

private:
    QHash<QString, std::vector<int>> m_ends;  // key a url ends with -> its rows, ascending
    QHash<QString, std::vector<int>> m_holds; // key a url holds before a ";" -> its rows, ascending
};

} // namespace csfd
} // namespace vidorka
