#include "app/FilmRules.h"

#include "adding/FileEntries.h"
#include "adding/HdCount.h"

namespace vidorka {

csfd::FilmFileRules filmFileRules(const Settings& settings)
{
    return {[&settings](FilmRecord& film) { recountHd(film, settings); },
            [&settings](FilmRecord& film) {
                Usporadat_soubory(film, settings);
            }};
}

} // namespace vidorka
