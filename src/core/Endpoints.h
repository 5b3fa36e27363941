#pragma once

#include <QString>

namespace vidorka {

// Addresses of the sites the program talks to, and their display names. Built once at start-up
// (fromEnvironment) and passed to whatever needs them; tests point the bases at local servers.
// Every base is a scheme and host without a trailing "/".
struct Endpoints
{
    QString csfdBase = QStringLiteral("https://www.csfd.cz");
    QString csfdLoginBase = QStringLiteral("https://www.csfd.cz");
    QString csfdImageBase = QStringLiteral("https://image.pmgstatic.com");
    QString imdbBase = QStringLiteral("https://www.imdb.com");
    QString wikidataBase = QStringLiteral("https://query.wikidata.org");
    QString webBase = QStringLiteral("https://www.vidorka.com");
    QString updateBase1 = QStringLiteral("https://www.vidorka.com");
    QString updateBase2 = QStringLiteral("https://update.vidorka.com");

    QString csfdDomain = QStringLiteral("csfd.cz");
    QString webName = QStringLiteral("Vidorka.com");
    QString csfdSiteName = QStringLiteral("ČSFD");
    QString imdbSiteName = QStringLiteral("IMDb");

    // The defaults, each base replaced by its environment variable when that is set
    // (VIDORKA_CSFD_BASE, VIDORKA_CSFD_LOGIN_BASE, VIDORKA_CSFD_IMAGE_BASE, VIDORKA_IMDB_BASE,
    // VIDORKA_WEB_BASE, VIDORKA_UPDATE_BASE1, VIDORKA_UPDATE_BASE2).
    static Endpoints fromEnvironment();
};

} // namespace vidorka
