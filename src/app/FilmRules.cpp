/*
 * Connects the settings to the film loader. Two callbacks recount the HD data and arrange a film's
 * files, and the loading setup copies the title options. Both lambdas capture settings by
 * reference, so they read its values when they are called.
 */
#include "app/FilmRules.h"

#include "adding/FileEntries.h"
#include "adding/HdCount.h"
#include "core/Settings.h"

namespace vidorka {

csfd::FilmFileRules filmFileRules(const Settings& settings)
{
    return {[&settings](FilmRecord& film) { recountHd(film, settings); },
            [&settings](FilmRecord& film) {
                Usporadat_soubory(film, settings);
            }};
}

csfd::LoadingSetup loadingSetup(const Settings& settings, const Endpoints& endpoints, const QString& dataDir)
{
    csfd::LoadingSetup setup;
    setup.endpoints = &endpoints;
    setup.dataDir = dataDir;
    setup.rules = filmFileRules(settings);
    setup.loadSettings.nazev_podle_souboru = settings.nazev_podle_souboru;
    setup.loadSettings.neukladat_originalni_nazev = settings.neukladat_originalni_nazev;
    return setup;
}

} // namespace vidorka
