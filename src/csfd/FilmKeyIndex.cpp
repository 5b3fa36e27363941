/*
 * Looks up films by key in two hash maps, each mapping a key to the ascending rows that carry it,
 * instead of scanning the list. build refills both maps from each row's Url cell, and add and
 * remove keep them in step. remove works out the keys from the url it is given, so it needs the
 * url the row was added with. find answers keys of the form "/" plus text without "/" from the
 * maps and passes any other key to the list's own search.
 */
#include "csfd/FilmKeyIndex.h"

#include "core/FilmList.h"

#include <algorithm>

namespace vidorka::csfd {

namespace {

// A key is "/" and text without a further "/": a url ends with it exactly when its own text from
// its last "/" equals it, and holds it before a ";" exactly when the text from the last "/" before
// that ";" does.
bool indexable(const QString& key)
{
    return key.size() > 1 && key.startsWith(u'/') && key.indexOf(u'/', 1) < 0;
}

QString endKey(const QString& url)
{
    const qsizetype slash = url.lastIndexOf(u'/');
    // A url without "/" gives an empty key, which is stored but never looked up, since find
    // returns 0 for an empty key. Example: "x/film/5" gives "/5".
    return slash < 0 ? QString() : url.mid(slash);
}

QStringList heldKeys(const QString& url)
{
    QStringList keys;
    // Example: "a/1;b/2;c" gives "/1" and "/2", each the text from the last "/" before a ";".
    for (qsizetype semi = url.indexOf(u';'); semi >= 0; semi = url.indexOf(u';', semi + 1)) {
        const qsizetype slash = url.lastIndexOf(u'/', semi);
        if (slash >= 0)
            keys << url.mid(slash, semi - slash);
    }
    // One entry per key and row, because removeRow erases only one occurrence and a duplicate
    // would leave a stale row.
    keys.removeDuplicates();
    return keys;
}

void insertRow(std::vector<int>& rows, int row)
{
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
}

void removeRow(QHash<QString, std::vector<int>>& index, const QString& key, int row)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    std::vector<int>& rows = it.value();
    const auto at = std::lower_bound(rows.begin(), rows.end(), row);
    if (at != rows.end() && *at == row)
        rows.erase(at);
    // Empty lists are dropped so that find can safely take back() or front() of any entry it
    // finds.
    if (rows.empty())
        index.erase(it);
}

} // namespace

void FilmKeyIndex::build(const FilmList& films)
{
    m_ends.clear();
    m_holds.clear();
    for (int row = 1; row <= films.filmCount(); ++row)
        add(row, films.cell(row, Col::Url));
}

int FilmKeyIndex::find(const QString& key, const FilmList& films) const
{
    if (key.isEmpty())
        return 0;
    if (!indexable(key))
        return films.findFilmByKey(key);
    if (const auto it = m_ends.constFind(key); it != m_ends.cend())
        return it->back();
    if (const auto it = m_holds.constFind(key); it != m_holds.cend())
        return it->front();
    return 0;
}

void FilmKeyIndex::add(int row, const QString& url)
{
    insertRow(m_ends[endKey(url)], row);
    for (const QString& key : heldKeys(url))
        insertRow(m_holds[key], row);
}

void FilmKeyIndex::remove(int row, const QString& url)
{
    removeRow(m_ends, endKey(url), row);
    for (const QString& key : heldKeys(url))
        removeRow(m_holds, key, row);
}

} // namespace vidorka::csfd
