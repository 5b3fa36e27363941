#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace vidorka {

class Prompter;
struct Settings;

// Housekeeping of the data folder at every start: deletes the previous run's "chyby.log", renames
// the old poster folder "obrazky" to "obrázky" and deletes zero-byte posters left by interrupted
// downloads (the "herci" folder and non-empty posters stay).
void prepareDataFolder(const QString& dataDir);

// What start-up opens once the main window is shown.
enum class StartAction
{
    Nothing,
    OpenList,
    Wizard,
    OpenListDialog
};

struct StartChoice
{
    StartAction action = StartAction::Nothing;
    QString path; // StartAction::OpenList
};

// Chooses what to open: a ".xls" given as the first argument, the last list, the wizard on the
// first start, the only recent list, or the open-list dialog.
StartChoice Spousteni(const QStringList& arguments, const Settings& settings, bool firstStart);

// Sizes of the main window as the settings file holds them: outer sizes, including the frame.
inline constexpr int DefaultWindowWidth = 1084;
inline constexpr int DefaultWindowHeight = 728;
inline constexpr int MinimumWindowHeight = 560;
// The stored width is the placement width, 12 px wider than the window it restores.
inline constexpr int StoredWidthExtra = 12;

struct ScreenGeometry
{
    QRect workArea;        // available area of the screen
    int screenHeight = 0;  // whole screen
    int taskbarHeight = 0; // 0 when the panel hides itself
};

struct WindowPlacement
{
    QRect normal; // outer rectangle of the normal (not maximised) placement
    bool maximised = false;
};

// Where the main window opens: centred on the work area unless the position is remembered, then
// the remembered position, size and maximised state.
WindowPlacement startPlacement(const Settings& settings, const ScreenGeometry& screen);

// Stores the placement captured when closing began into the settings.
void capturePlacement(Settings& settings, const WindowPlacement& placement);

// Writes the settings (and the files saved with them) on close, asking to retry on failure.
// Returns whether they were written; after No the program closes without them.
bool saveSettingsOnClose(Prompter& prompter, const std::function<bool()>& writeAll);

} // namespace vidorka
