#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace vidorka {

struct FilmRecord;

namespace csfd {

enum class LoadMode
{
    Add,
    Update,
};

// What the page parser needs besides the page and the row.
struct FilmPageOptions
{
    LoadMode mode = LoadMode::Add;
    bool loggedIn = false;
    bool neukladatOriginalniNazev = false; // the setting "neukladat_originalni_nazev"
    bool ownRating = false;                // "stahovat_moje_hodnoceni" on, logged in and a password stored
    QString imdbBase;
};

// What the parser found that needs a download or a file.
struct FilmPageFinds
{
    struct Actor
    {
        QString key; // creator key, e.g. "1-mel-gibson"
        QString id;  // the numeric creator id, e.g. "1"
    };
    QString posterPath; // the text after "film/posters" (starts with "/"); empty when none
    QList<Actor> actors;
    QString imdbAddress;           // empty when the film has none
    bool csfdRatingStored = false; // column 7 got a new value (its cell gets the percentage bar)
};

// Fills the row from a film page, step by step with a forward-moving cursor: heading, original
// title, series flag, poster (path only; column 20 is cleared when the page has none), genres,
// origin line, ČSFD rating, director, cast, plot, own rating and the IMDb address (appended to the
// url when the url has none yet). Pure: no downloads, no files.
// The page is read as the UTF-8 bytes it came in; only the fields kept are decoded.
void parseFilmPage(QByteArrayView page, FilmRecord& row, const FilmPageOptions& options,
                   FilmPageFinds& finds);
void parseFilmPage(QStringView page, FilmRecord& row, const FilmPageOptions& options, FilmPageFinds& finds);

// The origin-line items (country, year, lengths) applied to the row, in the order of the items.
void applyOriginLine(QStringView block, FilmRecord& row);

// The IMDb rating of an IMDb title page as the program stores it ("78" for 7.8); empty when the
// page shows none.
QString parseImdbRating(QStringView page);
QString parseImdbRating(QByteArrayView page);

// The film title taken from a file entry (path, " (", size, ")"): the DVD or Blu-ray folder name,
// else the file name without its last extension.
QString titleFromFileEntry(const QString& entry);

} // namespace csfd
} // namespace vidorka
