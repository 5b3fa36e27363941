#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The read-only web view's pages, rendered from plain inputs. One markup serves the phone (cards),
// the desktop (a table of the settings' columns) and the TV (a poster grid); app.css picks the
// layout by width and app.js adds live search and arrow-key navigation.
namespace vidorka::web::view {

inline constexpr int FilmsPerPage = 60;

struct Film
{
    QString csfdId;
    QJsonObject data; // the uploaded members
    bool hasPoster = false;
    QString posterVersion; // the detail page puts it into the poster's address
};

struct ListEntry
{
    qint64 id = 0;
    QString path;
    int films = 0;
    QString lastSync; // the service date of its last upload, empty when unknown
};

// The list page's search, sort, filters and page, as the address carries them.
struct Query
{
    QString search;          // q
    QString sort;            // razeni: nazev, rok, csfd, moje, pridano; empty: the program's remembered sort
    bool descending = false; // smer=sestupne
    QString genre;           // zanr
    QString watched;         // zhlednuto: "ano", "ne" or empty
    int page = 1;            // strana, from 1
};

// Reads the query from the request's parameters (missing ones read as empty).
Query parseQuery(const std::function<QString(const char*)>& param);

// Lower case without diacritics, letter by letter (the length stays).
QString foldLetters(const QString& text);
// Whether needle occurs in text, case-insensitively, where a needle letter without a diacritic
// matches that letter with any, and one with a diacritic only itself.
bool matchesSearch(const QString& text, const QString& needle);

// The films passing the query's search and filters, in its order (or the settings' remembered
// order). Returns indexes into films.
std::vector<int> selectFilms(const std::vector<Film>& films, const Query& query, const QJsonObject& settings);

struct PageSlice
{
    int page = 1;  // clamped to 1..pages
    int pages = 1; // at least 1
    int first = 0; // index of the first shown item
    int count = 0;
};
PageSlice slicePage(int total, int page, int perPage = FilmsPerPage);

// "1. 12. 2025" of "20251201"; empty when the text is not such a date.
QString czechDate(const QString& yyyymmdd);
// The watched cell in words: "" not watched, "ano", "prosinec 2025", "2025", or "1. 12. 2025".
QString watchedText(const QString& watched);
// "1 film", "3 filmy", "5 filmů".
QString filmCount(int n);
QString escapeHtml(const QString& text);

// The lists overview; lists without films are left out. csrf goes into the logout form.
QString overviewPage(const std::vector<ListEntry>& lists, const QString& csrf);
// The version of a film's poster, asked only for the films shown; it goes into the thumbnail's
// address, so that a cached thumbnail is never stale.
using PosterVersion = std::function<QString(const QString& csfdId)>;
// A list's page; fragmentOnly gives only the results part that live search swaps in.
QString listPage(const ListEntry& list, const std::vector<Film>& films, const QJsonObject& settings,
                 const Query& query, const QString& csrf, bool fragmentOnly = false,
                 const PosterVersion& posterVersion = {});
QString detailPage(const ListEntry& list, const Film& film, const QJsonObject& settings, const QString& csrf);
QString notFoundPage(const QString& message, const QString& csrf);

} // namespace vidorka::web::view
