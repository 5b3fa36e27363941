#pragma once

#include <QString>

namespace vidorka {

// What the desktop launcher "Vidorka.desktop" is made of and where it may go.
struct LauncherSetup
{
    QString executable; // absolute path of the program
    QString dataDir;    // the working folder; ends with "/"
    QString iconSource; // an image the launcher's icon is copied from (a file or a resource); may be empty
    // "Jen pro svůj účet": the user's desktop folder; empty: asked of xdg-user-dir when needed.
    QString userDesktop;
    // "Pro všechny účty".
    QString allUsersFolder = QStringLiteral("/usr/local/share/applications/");
    // Installed by the system's package manager, which brings the menu entry: the first start does
    // not offer a launcher.
    bool fromPackage = false;
};

inline constexpr QStringView LauncherFileName = u"Vidorka.desktop";
inline constexpr QStringView LauncherIconName = u"Vidorka.png";

// The user's desktop folder: `xdg-user-dir DESKTOP`, else ~/Desktop.
QString userDesktopFolder();

// A value of a desktop entry with its escapes (\\, \n, \t, \r, a leading \s).
QString desktopEntryValue(const QString& text);
// The Exec value that starts exactly this program: the path in double quotes with `"`, `` ` ``,
// `$` and `\` escaped, "%" doubled, then escaped as a value.
QString desktopExecValue(const QString& executable);
// The whole entry.
QString desktopEntryText(const QString& executable, const QString& workingFolder, const QString& icon);

// Writes folder + "Vidorka.desktop" atomically, replacing an existing one, and makes it executable.
// The icon is copied into the data folder first; without it the entry has no icon. Returns the
// path, or an empty string on failure.
QString writeLauncher(const QString& folder, const LauncherSetup& setup);

} // namespace vidorka
