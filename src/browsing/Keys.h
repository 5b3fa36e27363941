#pragma once

#include "browsing/FilterState.h"

#include <QString>
#include <QStringView>
#include <Qt>
#include <optional>

namespace vidorka {

// Key decisions of the main window, its grid and its filter row, as pure mappings: the widgets
// forward a key and carry out what comes back. UI thread.

// What a key on the grid does.
enum class GridKey
{
    None,
    ToggleMark,      // Insert (once per press: key repeat is ignored)
    MarkShown,       // Ctrl+A
    UnmarkShown,     // Ctrl+Q
    Remove,          // Delete: only while a film is marked (the remove button is enabled)
    RemoveSelected,  // Ctrl+Delete: also when nothing is marked
    RemoveWithFiles, // Shift+Delete, Ctrl+Shift+Delete: the remove command that deletes the files
    RemoveSelectedWithFiles,
    PreviousFile,  // Left
    NextFile,      // Right
    FocusRangeBox, // the Space family: see gridSpaceTarget
    RefreshDetail, // Home, End (besides moving)
    Play,          // Enter
    TypeToSearch,  // a character above 32: it becomes the title filter's text
};
GridKey gridKey(int key, Qt::KeyboardModifiers modifiers, QStringView text, bool autoRepeat);

// The Space family: from the grid Space goes to the rating From box, Shift+Space to the year From,
// Ctrl+Space to the length From and Ctrl+Shift+Space to the second-rating From box (only while it
// is visible). From an entered From box the same combination goes on to its To box.
std::optional<RangeBox> gridSpaceTarget(Qt::KeyboardModifiers modifiers, bool secondPairVisible);
std::optional<RangeBox> fromBoxSpaceTarget(RangeBox enteredFromBox, Qt::KeyboardModifiers modifiers);

// Enter in a range box: a From box hands the focus to its To box; a To box (and the age box,
// which the window treats alike) to the grid (nullopt).
std::optional<RangeBox> enterTarget(RangeBox box);

// Rule for keys typed into a range box: once the box holds its maximal number of digits and no
// text is selected, every further character key (Backspace included) is ignored; the own-rating
// boxes take a character only over a selection.
bool rangeBoxTakesKey(RangeBox box, int digitsInBox, bool hasSelection, int currentYear);

// Ctrl+V in a filter text box is left to the main window's paste command while the clipboard
// holds a web address (it adds films from it).
bool pasteBelongsToWindow(QStringView clipboardText);

// Where Ctrl+C goes: a focused text control with a selection copies that text; the boxes that edit
// text never copy films; otherwise the films go through the clipboard template, if one is defined.
enum class CopyRoute
{
    FocusedText,
    Films,
    Nothing
};
CopyRoute copyRoute(bool focusHasSelectedText, bool focusIsTextBox, bool templateDefined);

// Commands of the keys the main window sees before the focused control.
enum class WindowCommand
{
    None,
    NewList,        // F1, Ctrl+N
    OpenList,       // F2, Ctrl+O
    Add,            // F3
    Remove,         // F4
    Update,         // F5, Ctrl+R
    Settings,       // F6
    Synchronise,    // F7
    Statistics,     // F8
    MoreMenu,       // F9: "Dal&ší..."
    FilmCsfd,       // F10, Alt+D
    FilmImdb,       // F11, Alt+B
    SwitchRatingDb, // F12: only while one rating column is shown
    SearchWatched,  // Ctrl+1
    RemoveMissing,  // Ctrl+2
    RandomFilm,     // Ctrl+H: only while the grid is enabled
    MediaInfo,      // Ctrl+I
    Backups,        // Ctrl+L
    Export,         // Ctrl+P
    Save,           // Ctrl+S
    Close,          // Ctrl+W, Escape
    Paste,          // Ctrl+V
    Copy,           // Ctrl+C: see copyRoute
    FocusActorBox,  // Alt+A
    CycleHd,        // Alt+H
    CycleWatched,   // Alt+L
    CycleSeries,    // Alt+S
    FocusNote,      // Alt+M
    Play,           // Alt+E
    ActorCsfd,      // Alt+F
};
struct WindowKey
{
    WindowCommand command = WindowCommand::None;
    // Acts even while its button or menu item is disabled (Ctrl+O, Ctrl+L, Ctrl+W); every key
    // still needs the main window enabled.
    bool ignoresEnabledState = false;
    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};
// The Czech keyboard puts "+" on the key 1 and "ě" on the key 2: Ctrl with either label counts.
WindowKey windowKey(int key, Qt::KeyboardModifiers modifiers);

// The seven captions that get their accelerator letters the first time Alt is pressed.
enum class AltCaption
{
    Play,          // "Přehrát"
    FilmCsfd,      // the film's "ČSFD"
    Imdb,          // "IMDb"
    ActorCsfd,     // the actor's "ČSFD"
    SidebarActors, // "Hrají:"
    Note,          // "Poznámka:"
    Watched,       // "Zhl."
};
QString plainCaption(AltCaption control);
QString acceleratedCaption(AltCaption control);

} // namespace vidorka
