/*
 * Starts from the built-in defaults and lets each base be replaced by its own environment
 * variable. The display names and csfdDomain are not read from the environment.
 */
#include "core/Endpoints.h"

namespace vidorka {

namespace {
void overrideFrom(const char* variable, QString& base)
{
    QString value = qEnvironmentVariable(variable).trimmed();
    while (value.endsWith(u'/'))
        value.chop(1);
    if (!value.isEmpty())
        base = value;
}
} // namespace

Endpoints Endpoints::fromEnvironment()
{
    Endpoints e;
    overrideFrom("VIDORKA_CSFD_BASE", e.csfdBase);
    overrideFrom("VIDORKA_CSFD_LOGIN_BASE", e.csfdLoginBase);
    overrideFrom("VIDORKA_CSFD_IMAGE_BASE", e.csfdImageBase);
    overrideFrom("VIDORKA_IMDB_BASE", e.imdbBase);
    overrideFrom("VIDORKA_WIKIDATA_BASE", e.wikidataBase);
    overrideFrom("VIDORKA_WEB_BASE", e.webBase);
    overrideFrom("VIDORKA_UPDATE_BASE1", e.updateBase1);
    overrideFrom("VIDORKA_UPDATE_BASE2", e.updateBase2);
    return e;
}

} // namespace vidorka
