#pragma once

#include "core/CompanionLists.h"

#include <QString>
#include <memory>

namespace vidorka {

class Backups;
class Clock;
class FileChooser;
class FilmList;
class Prompter;
struct Settings;

// How a save was asked for.
enum class SaveMode
{
    WithDialog = 0,
    BeforeReplace = 1,
    Silent = 2,
    Closing = 3
};

// What opening and saving need from the window that shows the list. The main window implements
// it; tests record the calls.
class ListFileHost
{
public:
    virtual ~ListFileHost() = default;
    virtual void setCaption(const QString& caption) = 0;
    // Zapamatovat_film (remember the film): remember the current film and switch filtering off.
    virtual void Zapamatovat_film() = 0;
    // Apply the filters again and make the remembered film current.
    virtual void reapplyFilters() = 0;
    // Vycistit (clear): reset the filter row and the pickers, asked for when the filters are not
    // kept between lists.
    virtual void Vycistit() = 0;
    // Sort the film table by a column (0-based) in the given direction and remember it; the grid
    // shows the order.
    virtual void sortTable(int column, bool descending) = 0;
    // The current sort column and direction, to be restored after a save sorted by title.
    virtual int sortColumn() const = 0;
    virtual bool sortDescending() const = 0;
    virtual void restartPeriodicSave() = 0;
    // A list with films was read: disable the window, show "Otevírání", enable the per-film
    // controls; finishOpen() must follow 1.9 s later.
    virtual void openingStarted() = 0;
    virtual void openingFinished() = 0;
    // The table holds no films: disable "Nový seznam", the per-film and the loading commands.
    virtual void tableEmpty() = 0;
    // Show the open-list dialog after the current event.
    virtual void showOpenListDialogLater() = 0;
    // The companion lists were loaded (the commands that use them follow their contents).
    virtual void companionListsLoaded() = 0;
    // The ignored-missing list of the opened list is loaded: its films' files are checked now.
    virtual void checkFiles() {}
    virtual void focusGrid() = 0;
    // The list and its companions were written to path.
    virtual void listSaved(const QString& path) { (void)path; }
};

// Opening, saving and creating lists, with their prompts, the recent-lists string, the companion
// lists and the backups made before saving. UI thread.
class ListFile final
{
public:
    ListFile(FilmList& films, Settings& settings, const QString& dataDir, const Clock& clock,
             Prompter& prompter, FileChooser& chooser);
    ~ListFile();
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    void setHost(ListFileHost* host);

    // The list to open next (command line, settings, dialogs).
    void setListToOpen(const QString& path) { m_listToOpen = path; }
    const QString& listToOpen() const { return m_listToOpen; }
    // Whether the table has never been saved to a file.
    bool isNew() const { return m_new; }

    // Opens the list to open (automatic) or one picked in the open dialog. Returns whether a list
    // was read; with films, finishOpen() completes the open.
    bool Otevrit(bool automatic);
    // The deferred end of an open of a list with films.
    void finishOpen();
    // Returns true when the caller may go on, false when it must stop.
    bool Ulozit(SaveMode mode);
    // "Nový seznam". Returns whether the table was emptied.
    bool newList();

    // The periodic save runs only for a modified, saved-before list with films, while the backups
    // window is closed and no long operation owns the list.
    bool periodicSaveDue(bool backupsShowing, bool busy) const;

    const FilmList& films() const { return m_films; }
    CompanionLists& companions() { return m_companions; }
    Backups& backups() { return *m_backups; }

    // Restores a backup over its list and opens that list ("Obnovit" of the backups window, and
    // of a missing list). Unsaved changes of the current list are offered for saving first.
    void restoreBackup(const QString& backupFile, const QString& listPath);

    // Whether a dropped or pasted file list is one list file to open (exactly one path whose
    // extension is ".xls", case-sensitive).
    static bool isSingleListFile(const QStringList& paths);

private:
    bool openMissing(const QString& path);
    void emptyTable();
    bool saveWithDialog(QString& target);
    void updateRecent(const QString& path);

    FilmList& m_films;
    Settings& m_settings;
    QString m_dataDir;
    const Clock& m_clock;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    ListFileHost* m_host = nullptr;
    std::unique_ptr<Backups> m_backups;
    CompanionLists m_companions;
    QString m_listToOpen;
    // A table that was never read from or written to a file is new: it has no path to save to.
    bool m_new = true;
};

} // namespace vidorka
