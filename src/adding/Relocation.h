#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace vidorka {

class FilmList;
class Prompter;
class UiDispatcher;
struct Settings;

namespace RelocationTexts {
inline constexpr QStringView Caption = u"Změnit umístění souborů";
inline constexpr QStringView Command = u"Změnit &umístění souborů";
inline constexpr QStringView NoFiles = u"Filmy neobsahují soubory.";
inline constexpr QStringView NoFilesCaption = u"Změna umístění souborů";
inline constexpr QStringView NoFolder = u"Daná složka neexistuje.";
inline constexpr QStringView NoFolderCaption = u"Prohledávání složky";
inline constexpr QStringView FilmColumn = u"Film";
inline constexpr QStringView FileColumn = u"Soubor";
inline constexpr QStringView OldColumn = u"Staré umístění";
inline constexpr QStringView NewColumn = u"Nové umístění";
inline constexpr QStringView OnlyIn = u"Změnit umístění pouze souborů umístěných v:";
inline constexpr QStringView NewLocation = u"Nové umístění:";
inline constexpr QStringView Choose = u"Vybrat";
inline constexpr QStringView OnlyMissing = u"Změnit umístění pouze neexistujících souborů";
inline constexpr QStringView DeleteNotFound =
    u"Smazat neexistující soubory, které nebyly nalezeny v novém umístění";
inline constexpr QStringView Search = u"Prohledat";
inline constexpr QStringView Change = u"Změnit";
inline constexpr QStringView ChangeAndClose = u"Změnit a zavřít";
inline constexpr QStringView Close = u"Zavřít";
} // namespace RelocationTexts

// One file entry in the relocation table.
struct RelocationRow
{
    quint64 id = 0;    // stable while the table lives; results find their row by it
    int filmRow = 0;   // the film's row in the list
    QString title;     // "Film"
    QString file;      // "Soubor": the entry's path relative to its old location
    QString oldFolder; // "Staré umístění"
    QString newFolder; // "Nové umístění"; empty until found
    QString entry;     // the whole entry, without "|"
    QString path;      // the entry's full path
    bool exists = false;
};

// Splits an entry's path into its location and the part the search looks for: a file's folder and
// name; for a Blu-ray ("…/Title/BDMV") and a DVD ("…/Title/VIDEO_TS/VIDEO_TS.IFO" or
// "…/Title/VIDEO_TS.IFO") the folder above the title folder and the rest.
std::pair<QString, QString> relocationParts(const QString& path);

// Replaces the path of the entry (without "|") in a files cell by newPath, keeping its size part;
// false when the cell does not hold the entry.
bool replaceEntryPath(QString& files, const QString& entry, const QString& newPath);
// The full path a row's item has in a new folder.
QString relocatedPath(const QString& newFolder, const QString& file);

// The rows of the films concerned: the marked films, else all films; film by film, entry by entry.
std::vector<RelocationRow> relocationRows(const FilmList& films);

struct ChangeResult
{
    int changedEntries = 0;
    int removedEntries = 0;
    bool marksCleared = false;
    // The table is empty afterwards: the window closes.
    bool tableEmpty = false;
};

// The state and decisions of "Změnit umístění souborů": the table, its fields, the search worker
// and "Změnit". Lives on the UI thread with its window; the search runs on its own thread.
class Relocation final : public QObject
{
    Q_OBJECT

public:
    Relocation(FilmList& films, const Settings& settings, Prompter& prompter, UiDispatcher& ui,
               QObject* parent = nullptr);
    // Cancels a running search and waits for it, serving its hand-overs meanwhile.
    ~Relocation() override;
    Relocation(const Relocation&) = delete;
    Relocation& operator=(const Relocation&) = delete;

    // Showing the window: the table of the films concerned, empty fields.
    void open();
    // Closing: cancels a search, empties the table and both fields.
    void close();

    const std::vector<RelocationRow>& rows() const { return m_rows; }
    // Indexes into rows() of the rows the filter field lets through.
    std::vector<int> shownRows() const;

    void setFilter(const QString& text);
    void setNewLocation(const QString& text);
    void setOnlyMissing(bool on);
    void setDeleteNotFound(bool on);
    const QString& filter() const { return m_filter; }
    const QString& newLocation() const { return m_newLocation; }
    bool onlyMissing() const { return m_onlyMissing; }
    bool deleteNotFound() const { return m_deleteNotFound; }

    // "Prohledat" is enabled: a new location, rows shown, and no search started from it still on.
    bool canSearch() const;
    bool hasWork() const;
    bool isSearching() const { return m_searching; }
    int progress() const { return m_progress; }

    // "Prohledat": asks about a missing folder, restarts a running search, or starts one.
    void Prohledat();
    // "Změnit".
    ChangeResult Zmenit();

signals:
    // Rows, their new locations or the buttons changed: the window redraws.
    void changed();
    void progressChanged(int percent);
    // A search ended (not restarted): "Změnit" gets the focus when there is work.
    void searchFinished();

private:
    void cancelSearch();
    void startWorker();
    void joinWorker();

    FilmList& m_films;
    const Settings& m_settings;
    Prompter& m_prompter;
    UiDispatcher& m_ui;
    std::vector<RelocationRow> m_rows;
    quint64 m_nextId = 1;
    QString m_filter;
    QString m_newLocation;
    bool m_onlyMissing = false;
    bool m_deleteNotFound = false;
    bool m_searching = false; // a worker runs (also one cancelled and not yet ended)
    bool m_pressed = false;
    int m_progress = 0;
    std::atomic<int> m_request{0};
    std::atomic<bool> m_workerDone{true};
    std::thread m_worker;
};

} // namespace vidorka
