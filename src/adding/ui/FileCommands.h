#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace vidorka {

class FileChooser;
class FilmList;
class IgnoredMissing;
class IgnoredMissingDialog;
class Prompter;
class Relocation;
class RelocationDialog;
class UiDispatcher;
class VolumeProbe;
struct Settings;

// What a file command did, for the main window to follow.
struct FilesChange
{
    // Rows or cells of the film list changed: refresh the models, re-apply filters and sorting.
    bool table = false;
    // Film rows were removed; when none is left the list goes into its empty state.
    bool rowsRemoved = false;
    bool listEmpty = false;
    // The row to make current after a removal (0: none).
    int currentRow = 0;
    // The marks of the grid were cleared.
    bool marksCleared = false;
    // Marked films were removed: "&Odebrat" and "O&debrat a smazat soubory" are disabled.
    bool markedRemoved = false;
    // "&Ignorované neexistující" is enabled exactly while this is true.
    bool ignoredMissingEnabled = false;
};

// The main window's file commands: the missing-files check (opening step and Ctrl+2), the windows
// "Ignorované neexistující" and "Změnit umístění souborů", and removing films. Creates its windows
// once; every change is reported through the callback. UI thread.
class FileCommands final : public QObject
{
    Q_OBJECT

public:
    using ChangeCallback = std::function<void(const FilesChange&)>;

    // ignoredMissing: the open list's companion list, which must outlive this object.
    FileCommands(FilmList& films, Settings& settings, Prompter& prompter, FileChooser& chooser,
                 UiDispatcher& ui, QStringList& ignoredMissing, QWidget* parent, ChangeCallback changed);
    ~FileCommands() override;

    // Kontrola_souboru: after a list has been opened, after its ignored-missing list was loaded.
    void Kontrola_souboru();
    // "Ode&brat soubory/filmy chybějící na disku" (Ctrl+2).
    void removeMissing();
    // "&Ignorované neexistující".
    void showIgnoredMissing();
    // "Změnit &umístění souborů": the window, or "Filmy neobsahují soubory.".
    void showRelocation();
    // Odebrat: "&Odebrat"/Delete with false, "O&debrat a smazat soubory" with true. currentRow is
    // the current film's row in the list, used when no film is marked.
    void Odebrat(int currentRow, bool deleteFiles);
    // Tells whether the open list is synchronised, so that removing says where else films go.
    void setSynchronisedQuery(std::function<bool()> query) { m_synchronised = std::move(query); }

    bool ignoredMissingEnabled() const;
    // For tests: the volumes that count as connected.
    void setVolumeProbe(const VolumeProbe* probe);

    IgnoredMissingDialog* ignoredMissingWindow() const { return m_ignoredWindow; }
    RelocationDialog* relocationWindow() const { return m_relocationWindow; }

private:
    void report(FilesChange change);

    FilmList& m_films;
    Settings& m_settings;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    std::unique_ptr<IgnoredMissing> m_ignored;
    std::function<bool()> m_synchronised;
    std::unique_ptr<VolumeProbe> m_systemVolumes;
    const VolumeProbe* m_volumes;
    std::unique_ptr<Relocation> m_relocation;
    IgnoredMissingDialog* m_ignoredWindow;
    RelocationDialog* m_relocationWindow;
    ChangeCallback m_changed;
};

} // namespace vidorka
