#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vidorka::test {

// A film page in the site's current layout, made of the parts a test asks for. Empty parts are left
// out. The page starts with 3000 characters of head so that its markers lie after the first cursor.
struct CraftedFilm
{
    QString heading = QStringLiteral("Pelíšky");
    QString headingSuffix; // e.g. " (TV seriál)" right after the heading
    QString otherName = QStringLiteral("Cosy Dens");
    QString posterPath = QStringLiteral("/160/123/160123456_abc.jpg?h180");
    QString genres = QStringLiteral("Komedie, Drama");
    QString origin = QStringLiteral("Česko <span class=\"bullet\"></span> <span>1999 <span "
                                    "class=\"bullet\"></span> </span>115 min");
    QString rating = QStringLiteral("87");
    QStringList directors = {QStringLiteral("/tvurce/3112-jan-hrebejk/prehled/\">Jan Hřebejk")};
    QStringList actors = {QStringLiteral("/tvurce/1-miroslav-donutil/prehled/\">Miroslav Donutil"),
                          QStringLiteral("/tvurce/2-jiri-kodet/prehled/\">Jiří Kodet")};
    QString plot = QStringLiteral("Vánoce roku <b>1967</b> v jednom domě.");
    QString ownStars;    // e.g. "star-80 active"
    QString imdbAddress; // the full address of a link on the page
};

QString craftedFilmPage(const CraftedFilm& film);

// One result of a search result page.
struct CraftedResult
{
    QString id; // the film path after "/film/" without the trailing "/", e.g. "1-pelisky"
    QString title, otherName, info;
};

// A search result page in the site's layout: heading, page furniture, then one article per result.
QString craftedSearchPage(const QList<CraftedResult>& results);

// A creator page with a photo at photoPath (after "creator/photos/"), or the placeholder when empty.
QString craftedCreatorPage(const QString& name, const QString& photoPath);

// The anti-bot challenge that the site sends with status 200 instead of the page asked for.
QString craftedAntiBotPage();

// The login page with its form posting to loginBase + "/login?service=…".
QString craftedLoginPage(const QString& loginBase);

} // namespace vidorka::test
