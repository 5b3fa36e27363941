#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace vidorka {

// A program to start: the executable and its arguments, passed as they are (never through a shell).
struct LaunchCommand
{
    QString program;
    QStringList arguments;

    bool isEmpty() const { return program.isEmpty(); }
};

// A desktop entry's launch data: the Exec line split into words with its escapes undone, and what
// the field codes %i, %c and %k stand for.
struct DesktopEntry
{
    QStringList exec;
    QString icon;
    QString name;
    QString path; // the .desktop file itself
};

// Reads the "Desktop Entry" group of a .desktop file; nothing when it has no usable Exec.
std::optional<DesktopEntry> readDesktopEntry(const QString& path);
// Splits an Exec value (already unescaped as a string value) into words by the quoting rules of the
// Desktop Entry rules.
std::optional<QStringList> splitExec(const QString& exec);
// The command for opening the paths: the field codes expanded (%f %u: the first path; %F %U: all
// of them; the URL forms as file: URLs; %i: "--icon" and the icon; %c: the name; %k: the entry's
// file; %%: "%"; the deprecated codes dropped). An Exec without a file code gets the paths at the
// end, as the desktop's own launchers do.
LaunchCommand expandExec(const DesktopEntry& entry, const QStringList& paths);

// The desktop's default applications by MIME type: `xdg-mime query default TYPE` names the desktop
// entry, which is looked up in the XDG data folders. The environment given (the program's own by
// default) decides the XDG folders, so tests use a temporary configuration. UI thread.
class DesktopHandlers
{
public:
    DesktopHandlers();
    explicit DesktopHandlers(QProcessEnvironment environment);
    virtual ~DesktopHandlers() = default;

    // The MIME type the shared database gives a file name by its extension.
    static QString mimeTypeForName(const QString& fileName);
    // The desktop file id of the default application for the type (e.g. "vlc.desktop"); empty when
    // there is none.
    virtual QString defaultDesktopId(const QString& mimeType) const;
    // The .desktop file of an id, searched in XDG_DATA_HOME and XDG_DATA_DIRS ("applications"); a
    // "-" of the id may stand for a sub-folder.
    QString desktopFilePath(const QString& desktopId) const;
    // The default application's entry for a file name's type.
    std::optional<DesktopEntry> entryForName(const QString& fileName) const;
    // Program for an extension (without its dot): the executable of the default application for
    // files of that extension, as the first word of its Exec; empty when there is none.
    QString programForExtension(const QString& extension) const;
    // The command that opens the paths with the default application of the type of fileName.
    LaunchCommand commandFor(const QString& fileName, const QStringList& paths) const;

private:
    QStringList dataDirs() const;

    QProcessEnvironment m_env;
};

// Starts a program detached. Tests record instead.
class Launcher
{
public:
    virtual ~Launcher() = default;
    virtual bool start(const LaunchCommand& command) = 0;
};

class DetachedLauncher final : public Launcher
{
public:
    bool start(const LaunchCommand& command) override;
};

} // namespace vidorka
