#pragma once

#include "adding/AddRules.h"
#include "adding/Scans.h"
#include "adding/SkippedFiles.h"
#include "csfd/LoadRequest.h"
#include "csfd/Search.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <vector>

namespace vidorka {

class IgnoreList;
class Prompter;
struct FilmRecord;
struct Settings;

namespace csfd {
struct SearchJob;
}

// What the add dialog needs from the program around it. UI thread.
class AddDialogHost
{
public:
    virtual ~AddDialogHost() = default;
    // Every film of the list, also those a filter hides.
    virtual std::span<const FilmRecord> films() const = 0;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    virtual void showDialog() = 0;
    // "Vynechané soubory", modal; returns when it has been closed.
    virtual void showSkippedFiles(SkippedFiles& skipped) = 0;
    // The loading run's modes that the dialog starts; false when the run could not start. When the
    // run has ended the dialog's searchFinished or addRunFinished is called, and its reports on the
    // rows go to handBack (AddDialogRun does this for a csfd::LoadingRun).
    virtual bool startBatchSearch(csfd::SearchJob job, int waitingRows) = 0;
    virtual bool startSingleSearch(csfd::SearchJob job) = 0;
    virtual bool startAdding(csfd::DialogLoadRequest request) = 0;
};

// Actions of the keys in the add table.
enum class TableKeyAction
{
    None,
    CloseAndAdd,  // Enter
    Add,          // Shift+Enter
    MoreResults,  // Ctrl+Enter
    FocusSearch,  // Space
    PreviousSlot, // Left
    NextSlot,     // Right
    Remove,       // Delete
    ToggleMark,   // Insert
    MarkAll,      // Ctrl+A
    UnmarkAll,    // Ctrl+Q
    RefreshPanel, // Home, End
};
TableKeyAction tableKeyAction(int key, Qt::KeyboardModifiers modifiers);

// The add dialog "Přidat" as state and operations: the add table, its colours and marks, the
// result panel, the scans and drops that fill it, the searches and the hand-over to the add run.
// The window shows this state and forwards the user's actions. UI thread.
class AddDialog final : public QObject
{
    Q_OBJECT

public:
    // The cell colours of a row: columns 0 and 1 as shown, column 2 the kept match colour.
    using RowColours = std::array<CellColour, 3>;

    struct PanelSlot
    {
        QString name; // also its hint
        QString info;
        bool enabled = false;
    };

    // What the buttons allow; the whole dialog is disabled while a run is active.
    struct Enabled
    {
        bool dialog = true;
        bool table = false;
        bool scan = false;
        bool search = false;
        bool more = false;
        bool remove = false;
        bool add = false; // "Přidat" and "Zavřít a přidat"
    };

    AddDialog(AddDialogHost& host, Prompter& prompter, Settings& settings, IgnoreList& ignore,
              QObject* parent = nullptr);

    // --- the table (rows numbered from 1; an empty table is one empty row 1)
    int rowCount() const { return int(m_rows.size()); }
    const csfd::AddRow& row(int r) const { return m_rows[std::size_t(r - 1)]; }
    RowColours colours(int r) const;
    // The rows as the loading run's searches work on them (0-based).
    std::vector<csfd::AddRow>& rows() { return m_rows; }
    bool isEmpty() const;
    // Rows that wait for their search.
    int pendingCount() const;
    int markedCount() const { return m_markedCount; }
    int currentRow() const { return m_currentRow; }
    int selectedRow() const { return m_selectedRow; }
    bool fileMode() const { return m_fileMode; }
    bool seriesMode() const { return m_series; }
    bool runActive() const { return m_runActive; }
    const QStringList& removedItems() const { return m_removedItems; }
    int ignoredCount() const { return m_ignoredCount; }
    int listedCount() const { return m_listedCount; }
    SkippedFiles& skipped() { return m_skipped; }
    // Every file the last pass of a scan or drop left out, also when it added rows.
    const std::vector<SkippedFiles::Row>& scanSkips() const { return m_scanSkips; }
    CellColour selectionTextColour() const { return m_selectionText; }
    // Hints of the first two columns: the item's path without a DVD's index file, and the text.
    QString pathHint(int r) const;

    // --- the fields and the result panel
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    const QString& folder() const { return m_folder; }
    // Every change of the folder field is remembered in the settings.
    void setFolder(const QString& folder);
    QString nameFilter() const { return m_nameFilter; }
    void setNameFilter(const QString& text) { m_nameFilter = text; }
    QString extensions() const { return m_extensions; }
    void setExtensions(const QString& text) { m_extensions = text; }
    // The extension field takes letters, digits and a "," after something that is not a ",".
    static bool extensionKeyAccepted(const QString& text, QChar c);
    const std::array<PanelSlot, csfd::SlotCount>& panel() const { return m_panel; }
    int panelSelection() const { return m_panelSelection; }
    // The panel's row was searched and ČSFD found nothing: the panel says so instead of showing
    // four empty choices.
    bool nothingFound() const;
    Enabled enabled() const;
    QStringView folderCaption() const;
    QStringView tableCaption() const;
    QStringView resultsCaption() const;

    // --- showing and closing
    void shown();
    // The dialog is hidden ("Zavřít", "Zavřít a přidat", the close box): with "Ignorovat odebrané"
    // the removed items go on the ignore list.
    void hidden();
    // "Zavřít", Esc, the close box: after hidden().
    void closed();

    // --- filling the table
    // Prohledat: scan the folder field's folder, then search.
    void Prohledat();
    // Pridani_souboru: add dropped or pasted files (fromOtherWindow: they came to another window).
    void Pridani_souboru(const QStringList& paths, bool z_jineho_okna);
    // Pridani_souboru_automaticky: add one find of the watched folders.
    void Pridani_souboru_automaticky(const QString& cesta, const QString& nazev);
    // Vyhledat_filmy: search all waiting rows.
    void Vyhledat_filmy();
    // "Vyhledat": one search for the search field's text (or the current row's title).
    void Vyhledat();
    // "Další výsledky".
    void Dalsi_vysledky(const QString& csfdBase);

    // --- calls back from the loading run
    // Before each search: the row being searched becomes the selected row.
    void selectRow(int r);
    // A row served by copying the row above: it no longer waits and shows the copied match.
    void rowResolved(int r);
    // Priradit_film: assign the chosen result (mode 0: picked, 1: after a batch search, 2: after a
    // single search).
    void Priradit_film(int mode);
    // Zazelenat: paint the row's match colour.
    void Zazelenat(int r);
    // Zmenit: refresh the result panel for the current row.
    void Zmenit();
    // Zabarvit_text_vyberu: the selection text colour of the current row.
    void Zabarvit_text_vyberu();
    // The searches ended (batch or single).
    void searchFinished(bool batch);
    // The add run's report on one handed-over row: rows added or merged leave the table.
    void handBack(int id, csfd::DialogItemOutcome outcome);
    // The add run ended.
    void addRunFinished();
    // The rows of the table as the searches of the loading run work on them; single: "Vyhledat".
    csfd::SearchJob searchJob(bool single);
    // What "Přidat" hands to the run: every row, top first (the run skips rows without a result).
    csfd::DialogLoadRequest loadRequest(bool keepDialogOpen);

    // --- the user's actions on the table and the panel
    void setSelectedRow(int r);
    void pickSlot(int k);
    // The next (+1) or previous (-1) enabled result of the panel.
    void stepSlot(int direction);
    void setSeries(bool on);
    void toggleMark(int r);
    void setMark(int r, bool marked);
    void markAll();
    void unmarkAll();
    // Right button pressed on a row: toggles it and decides what dragging over further rows does.
    void beginMarkDrag(int r);
    void continueMarkDrag(int r);
    // "Odebrat", Delete.
    void Odebrat();
    // Vycistit: clear the dialog (vse: also the series box and the search field).
    void Vycistit(bool vse);
    // Pridat_soubory: "Přidat" (zavrit false) or "Zavřít a přidat" (zavrit true, after hidden()).
    void Pridat_soubory(bool zavrit);

signals:
    // Anything shown has changed.
    void changed();
    // A search ended: the table takes the focus.
    void focusTable();

private:
    class Receiver;
    friend class Receiver;

    void appendItem(const QString& title, const QString& entry);
    void removeRowAt(int r);
    // Nepridan: 0 stop, 1 scan again with the folder rule, 2 without it.
    int Nepridan();
    QString scanMask() const { return m_nameFilter; }
    QString extensionSet() const;
    ScanContext scanContext() const;
    static QString itemPath(const QString& entry);
    void emitChanged() { emit changed(); }

    AddDialogHost& m_host;
    Prompter& m_prompter;
    Settings& m_settings;
    IgnoreList& m_ignore;

    std::vector<csfd::AddRow> m_rows;
    int m_markedCount = 0;
    int m_currentRow = 1;
    int m_selectedRow = 1;
    int m_panelRow = 0; // the row the panel was last built for
    bool m_fileMode = false;
    bool m_series = false;
    bool m_runActive = false;
    bool m_searchEnded = false;
    bool m_openedByDrop = false;
    bool m_selectFirstAfterSearch = true;
    bool m_seriesCaptionsUsed = false;
    bool m_dragMarks = true;
    QStringList m_removedItems;
    int m_ignoredCount = 0;
    int m_listedCount = 0;
    SkippedFiles m_skipped;
    std::vector<SkippedFiles::Row> m_scanSkips;
    bool m_rowAddedInPass = false;
    bool m_singleFiles = false;
    CellColour m_selectionText;
    QString m_searchText;
    QString m_folder;
    QString m_nameFilter;
    QString m_extensions;
    std::array<PanelSlot, csfd::SlotCount> m_panel;
    int m_panelSelection = 0;
    std::vector<int> m_runIds; // while adding: the id handed over for each row, -1 for none
};

} // namespace vidorka
