#pragma once

#include "adding/Scans.h"
#include "core/Prompter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

namespace vidorka {

class AddDialog;
class FileChooser;
class FilmList;
class IgnoreList;
class Prompter;
class RenameFs;
struct FilmRecord;

namespace WatchedTexts {
inline constexpr QStringView WindowCaption = u"Sledované složky a ignorované";
inline constexpr QStringView WatchedLabel = u"Sledované složky:";
inline constexpr QStringView IgnoredLabel = u"Ignorované:";
inline constexpr QStringView WatchFolder = u"Sledovat složku";
inline constexpr QStringView IgnoreFile = u"Ignorovat soubor";
inline constexpr QStringView IgnoreFolder = u"Ignorovat složku";
inline constexpr QStringView Remove = u"Odebrat";
inline constexpr QStringView Close = u"Zavřít";
inline constexpr QStringView ChooseFolderCaption = u"Vybrat složku";
inline constexpr QStringView ChooseFolderTitle = u"Vyberte složku s filmy:";
inline constexpr QStringView SearchCommand = u"&Prohledat sledované složky";
inline constexpr QStringView WindowCommand = u"&Sledované složky a ignorované";
inline constexpr QStringView SearchCaption = u"Prohledání sledovaných složek";
inline constexpr QStringView NothingFound =
    u"Ve sledovaných složkách nebyly nalezeny nové soubory. Přejete si "
    u"otevřít okno se sledovanými složkami a ignorovanými?";
inline constexpr QStringView FoundCaption = u"Nalezené soubory";
inline constexpr QStringView FoundLabel = u"Ve sledovaných složkách byly nalezeny následující soubory:";
inline constexpr QStringView ChangeLocation = u"Změnit umístění";
inline constexpr QStringView Add = u"Přidat";
inline constexpr QStringView LocationCaption = u"Vybrat umístění";
inline constexpr QStringView LocationTitle = u"Vyberte nové umístění:";
inline constexpr QStringView RenameCaption = u"Přejmenování";
inline constexpr QStringView MoveCaption = u"Změna umístění";
inline constexpr QStringView MoveFailed = u"Nepodařilo se změnit umístění. Přejete si to zkusit znovu?";
// The mark colour of the three lists.
inline constexpr unsigned MarkColour = 0x7F7FFF;
QString renameFailed(const QString& oldPath);
} // namespace WatchedTexts

// The per-row marks of one list and their count: a right click toggles, dragging with the right
// button applies the same action to each row entered, Insert toggles, Ctrl+A and Ctrl+Q mark and
// unmark all. UI thread.
class Marks final
{
public:
    void reset(int rows);
    void appendRow() { m_marks.push_back(false); }
    void removeRow(int i);
    int size() const { return int(m_marks.size()); }
    bool marked(int i) const { return i >= 0 && i < size() && m_marks[std::size_t(i)]; }
    int count() const { return m_count; }
    void set(int i, bool on);
    void toggle(int i) { set(i, !marked(i)); }
    void markAll();
    void unmarkAll();
    void beginDrag(int i);
    void dragOver(int i);
    // Ascending.
    std::vector<int> markedRows() const;

private:
    std::vector<bool> m_marks;
    int m_count = 0;
    bool m_dragMarks = true;
};

// The watched folders and the ignore list of the open list. Every change marks the list as
// modified; the search command follows whether any folder is watched. UI thread.
class WatchedFolders final
{
public:
    // watched: the open list's watched-folders companion list; ignore works on the ignored one.
    WatchedFolders(QStringList& watched, IgnoreList& ignore, FilmList& films);

    const QStringList& watched() const { return m_watched; }
    const QStringList& ignored() const;
    IgnoreList& ignoreList() { return m_ignore; }

    // Sledovat: watch a folder (no duplicates).
    void Sledovat(const QString& polozka);
    // Removes a watched folder (the window's "Odebrat").
    void Nesledovat(const QString& polozka);
    // Ignorovat: put a path on the ignore list (no duplicates).
    void Ignorovat(const QString& polozka);
    // Neignorovat: take the first equal entry off the ignore list.
    void Neignorovat(const QString& polozka);
    // Ignorovano: whether the path is on the ignore list.
    bool Ignorovano(const QString& polozka) const;
    // Vycistit: empty both lists (a list is closed or a new one made).
    void Vycistit();
    // Both lists in ascending order (Czech collation); nothing stored changes, so the list is not
    // marked modified.
    void sortLists();

    // "&Prohledat sledované složky" and Ctrl+1 are enabled.
    bool searchEnabled() const { return !m_watched.isEmpty(); }
    // Told when searchEnabled changes through these operations (and after loading: call it).
    std::function<void(bool)> searchEnabledChanged;

private:
    void watchedChanged(bool wasEnabled);

    QStringList& m_watched;
    IgnoreList& m_ignore;
    FilmList& m_films;
};

// One search of the watched folders in list order, skipping those that are missing or ignored.
// Folders that exist but cannot be read are left out of the finds, as missing ones are.
std::vector<WatchedFind> searchWatchedFolders(const QStringList& watched, std::span<const FilmRecord> films,
                                              const IgnoreList& ignore, ScanOutcome* outcome = nullptr);

// What the search asks of the main window.
class WatchedSearchHost
{
public:
    virtual ~WatchedSearchHost() = default;
    // Disable the main window and show "Nalezené soubory" (not modal).
    virtual void showFoundFiles(std::vector<WatchedFind> finds) = 0;
    // Show "Sledované složky a ignorované" (modal).
    virtual void showWatchedWindow() = 0;
};

// Prohledat_sledovane_slozky: search the watched folders (automaticky: after a list was opened, so
// nothing is asked when nothing is found). The search reads every film of the list, whatever the
// grid's filter hides.
void Prohledat_sledovane_slozky(bool automaticky, WatchedFolders& folders, const FilmList& films,
                                Prompter& prompter, WatchedSearchHost& host);
// When the search runs after opening a list: the watched list is not empty.
bool searchAfterOpening(const WatchedFolders& folders);

// "Sledované složky a ignorované": two lists with their marks, the active list and the buttons.
// UI thread.
class WatchedWindowState final
{
public:
    enum class Side
    {
        Watched,
        Ignored
    };
    // Where the focus goes after "Odebrat".
    enum class Focus
    {
        Stay,
        OtherList,
        WatchButton,
        IgnoreFileButton
    };

    WatchedWindowState(WatchedFolders& folders, FileChooser& chooser);

    // Sorts both lists ascending (Czech collation), clears the marks, the watched list is active.
    void shown();
    // Closing removes every mark.
    void closed();

    const QStringList& rows(Side side) const;
    Marks& marks(Side side) { return side == Side::Watched ? m_watchedMarks : m_ignoredMarks; }
    const Marks& marks(Side side) const { return side == Side::Watched ? m_watchedMarks : m_ignoredMarks; }
    Side active() const { return m_active; }
    void setActive(Side side) { m_active = side; }
    bool listEnabled(Side side) const { return !rows(side).isEmpty(); }
    bool removeEnabled() const { return listEnabled(Side::Watched) || listEnabled(Side::Ignored); }

    // The buttons: each asks for a folder or a file and adds it.
    void watchFolder();
    void ignoreFile();
    void ignoreFolder();
    // Folders dropped on the window; files are disregarded.
    void drop(const QStringList& paths, bool overIgnoredList);
    // "Odebrat", Delete: the active list's marked rows, else its selected row.
    Focus remove(int selectedRow);

private:
    void syncMarks();

    WatchedFolders& m_folders;
    FileChooser& m_chooser;
    Marks m_watchedMarks;
    Marks m_ignoredMarks;
    Side m_active = Side::Watched;
};

// "Nalezené soubory": the finds of one search, renamed, moved, ignored or handed to the add
// dialog. Renames and moves never replace anything. UI thread.
class FoundFiles final
{
public:
    FoundFiles(WatchedFolders& folders, Prompter& prompter, FileChooser& chooser, RenameFs& fs);

    void setFinds(std::vector<WatchedFind> finds);
    // Hiding the window empties the list.
    void clear();
    int count() const { return int(m_finds.size()); }
    const WatchedFind& find(int i) const { return m_finds[std::size_t(i)]; }
    const std::vector<WatchedFind>& finds() const { return m_finds; }
    Marks& marks() { return m_marks; }

    // A DVD or Blu-ray find (no extension).
    static bool isFolderFind(const WatchedFind& f) { return f.extension.isEmpty(); }
    // A file's full path; a DVD's or Blu-ray's location.
    static QString fullPath(const WatchedFind& f);
    // The hint of a row.
    static QString hint(const WatchedFind& f);

    // The characters a name may not hold: # % & * / : < > ? \ { | }.
    static bool forbiddenChar(QChar c);
    static QString withoutForbidden(const QString& text);

    // The edit of row i ended with newName; true when the row took it (the item was renamed).
    bool rename(int i, const QString& newName);
    // "Změnit umístění" for row i; true when it moved.
    bool changeLocation(int i);
    // "Odebrat", Delete: onto the ignore list and out of the list; true when the list became
    // empty (the window closes).
    bool remove(int selectedRow);
    // "Přidat": every find, in order; the list is emptied.
    std::vector<WatchedFind> takeAll();

private:
    bool moveWithRetry(const QString& from, const QString& to, const QString& caption, const QString& text,
                       MessageIcon icon);

    WatchedFolders& m_folders;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    RenameFs& m_fs;
    std::vector<WatchedFind> m_finds;
    Marks m_marks;
};

// "Přidat" of "Nalezené soubory": the finds go into the add dialog's table (cleared first when it
// holds nothing); the caller then shows the dialog and starts its batch search (Vyhledat_filmy).
void handFindsToAddDialog(AddDialog& dialog, const std::vector<WatchedFind>& finds);

} // namespace vidorka
