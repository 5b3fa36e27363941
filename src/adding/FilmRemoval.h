#pragma once

#include <QStringList>
#include <QStringView>
#include <vector>

namespace vidorka {

class FilmList;
class IgnoredMissing;
class Prompter;

namespace RemovalTexts {
inline constexpr QStringView DeleteCaption = u"Smazání souborů";
inline constexpr QStringView DeleteQuestion = u"Opravdu si přejete smazat soubory?";
inline constexpr QStringView SyncedCaption = u"Odebrat";
inline constexpr QStringView SyncedQuestion =
    u"Seznam je synchronizován. Odebrané filmy budou při příští synchronizaci odebrány i na ostatních "
    u"počítačích a na webu.\rOpravdu si přejete filmy odebrat?";
} // namespace RemovalTexts

struct RemovalResult
{
    // Removed film rows, numbered as before (ascending).
    std::vector<int> removedRows;
    // Files deleted from the disk.
    QStringList deletedFiles;
    // Marked films were removed: "&Odebrat" and "O&debrat a smazat soubory" are disabled.
    bool markedRemoved = false;
    // The row that becomes current: the old position, or the last row; 0 when no film is left.
    int currentRow = 0;
};

// Odebrat: remove.
// Removes the marked films, or the current film when none is marked; with smazat_soubory (after a
// Yes) also deletes their files. Folders are never deleted: a Blu-ray keeps its "BDMV" folder, a
// DVD loses only its "VIDEO_TS.IFO". Their paths leave the ignored-missing list. In a synchronised
// list it first says that the films go from the other computers too, and a No removes nothing.
// UI thread.
RemovalResult Odebrat(FilmList& films, int currentRow, bool smazat_soubory, Prompter& prompter,
                      IgnoredMissing& ignored, bool synchronised = false);

} // namespace vidorka
