#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace vidorka::csfd {

// What the add dialog hands to the loading run "add from the add dialog", and what the run hands
// back. The dialog builds the request on the UI thread when "Přidat" or "Zavřít a přidat" is
// pressed, from its rows top to bottom, and stays disabled until the run's finish step.
//
// One dialog row as the run reads it.
struct DialogItem
{
    int id = 0;        // the dialog's own key of the row (e.g. its position when the run started)
    QString fileEntry; // column 19, "path (size)"; empty for a typed title
    QString address;   // the chosen result's address (column 4k + 5); empty: no result, skipped
    QString title;     // the chosen result's title (column 4k + 2), the new row's title
    QString shown;     // column 1: rows with equal texts are one film (merged outside series mode)
};

struct DialogLoadRequest
{
    std::vector<DialogItem> items; // the dialog's rows, first row first
    bool series = false;           // the "Seriál" box: every file goes into one series row
    bool keepDialogOpen = false;   // "Přidat" (true) or "Zavřít a přidat" (false)
    bool fromFiles = true;         // the dialog works on files (not on typed titles)
};

// What became of one dialog row. The dialog deletes the rows reported Added or Merged (when it was
// its last row it empties it instead) and refreshes its first row; Skipped and Failed rows stay.
enum class DialogItemOutcome
{
    Added,   // a new film row was made and its page loaded
    Merged,  // the file went to a listed film or to the run's series row
    Skipped, // the row has no result: nothing was requested
    Failed,  // the film page could not be downloaded; the row stays for another try
};

// Called on the UI thread, once per row, in the order of the request (rows not reached because of
// a pause, the forced wait or an abort are reported when a later thread of the run reaches them, or
// never when the run is aborted).
using DialogHandBack = std::function<void(int id, DialogItemOutcome outcome)>;

} // namespace vidorka::csfd
