/*
 * Drives the dialog that gathers video files or folders, searches ČSFD for each and passes the
 * chosen results on to be added. The table lives in m_rows, which never becomes empty: a single
 * blank row stands for an empty table, and public methods number rows from 1. Scans (Prohledat,
 * Pridani_souboru) report through Receiver and repeat when Nepridan asks for another pass.
 * Searches start through the host, whose callbacks from searchJob select, colour and resolve rows;
 * Pridat_soubory hands the rows over, and m_runIds maps the returned ids back to rows until
 * addRunFinished. File items the user removes collect in m_removedItems and reach the ignore list
 * in hidden() only when ignorovat_odebrane is set.
 */
#include "adding/AddDialog.h"

#include "adding/AddDialogTexts.h"
#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/Titles.h"
#include "adding/VideoPaths.h"
#include "core/FilmList.h"
#include "core/Prompter.h"
#include "core/Settings.h"
#include "csfd/Tvlakno.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace vidorka {

// Any other modifiers are ignored, so Ctrl+Space still focuses the search. Only A and Q need Ctrl.
// Example: Shift+Enter gives Add, Ctrl+Enter gives MoreResults and Ctrl+Shift+Enter gives nothing.
TableKeyAction tableKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl && shift)
            return TableKeyAction::None;
        if (ctrl)
            return TableKeyAction::MoreResults;
        return shift ? TableKeyAction::Add : TableKeyAction::CloseAndAdd;
    case Qt::Key_Space:
        return TableKeyAction::FocusSearch;
    case Qt::Key_Left:
        return TableKeyAction::PreviousSlot;
    case Qt::Key_Right:
        return TableKeyAction::NextSlot;
    case Qt::Key_Delete:
        return TableKeyAction::Remove;
    case Qt::Key_Insert:
        return TableKeyAction::ToggleMark;
    case Qt::Key_A:
        return ctrl ? TableKeyAction::MarkAll : TableKeyAction::None;
    case Qt::Key_Q:
        return ctrl ? TableKeyAction::UnmarkAll : TableKeyAction::None;
    case Qt::Key_Home:
    case Qt::Key_End:
        return TableKeyAction::RefreshPanel;
    default:
        return TableKeyAction::None;
    }
}

// Takes the scans' reports into the table and the skipped-files list.
class AddDialog::Receiver final : public ScanReceiver
{
public:
    explicit Receiver(AddDialog& d) : m_d(d) {}

    // This is a case-insensitive substring test on each row's entry, so a key that is only part of
    // a longer entry also counts as held.
    bool addTableHolds(const QString& key) const override
    {
        return std::any_of(m_d.m_rows.begin(), m_d.m_rows.end(), [&key](const csfd::AddRow& r) {
            return r.fileEntry.contains(key, Qt::CaseInsensitive);
        });
    }

    // Setting the flag ends the scan's retry loop, and it keeps later skips of the same pass out
    // of the skipped list that Nepridan shows.
    void newItem(const NewItem& item) override
    {
        m_d.appendItem(item.title, item.entry());
        m_d.m_rowAddedInPass = true;
    }

    // Every skip is counted and kept in m_scanSkips, but m_skipped (the list offered to the user)
    // only gets it while this pass has added no row.
    void alreadyListed(const QString& location, const QString& name, const QString& filmTitle) override
    {
        ++m_d.m_listedCount;
        m_d.m_scanSkips.push_back({label(location, name), filmTitle, false, false, path(location, name)});
        if (!m_d.m_rowAddedInPass)
            m_d.m_skipped.addListed(label(location, name), path(location, name), filmTitle);
    }

    void ignored(const QString& location, const QString& name) override
    {
        ++m_d.m_ignoredCount;
        m_d.m_scanSkips.push_back({label(location, name), QString(), true, true, path(location, name)});
        if (!m_d.m_rowAddedInPass)
            m_d.m_skipped.addIgnored(label(location, name), path(location, name));
    }

private:
    // A dropped file is reported by its full path; a scan's find by its location and name, except a
    // Blu-ray, whose location (its "BDMV" folder) is the path the ignore list knows it by.
    QString path(const QString& location, const QString& name) const
    {
        // A location ending in the separator is a folder, and the name is appended to it. Example:
        // "/f/Film/" and "a.mkv" give "/f/Film/a.mkv".
        if (m_d.m_singleFiles || !location.endsWith(PathSeparator))
            return location;
        return location + name;
    }
    QString label(const QString& location, const QString& name) const
    {
        // Takes the text after the last separator, for example "a.mkv" from "/f/a.mkv". A path
        // without any separator is kept whole, because lastIndexOf then gives -1.
        if (m_d.m_singleFiles)
            return location.mid(location.lastIndexOf(PathSeparator) + 1);
        return skippedLabel(location, name);
    }

    AddDialog& m_d;
};

// m_rows(1) sets up the single blank row that the rest of the class relies on. The folder starts
// as the last one saved in the settings.
AddDialog::AddDialog(AddDialogHost& host, Prompter& prompter, Settings& settings, IgnoreList& ignore,
                     QObject* parent)
    : QObject(parent), m_host(host), m_prompter(prompter), m_settings(settings), m_ignore(ignore), m_rows(1),
      m_skipped(ignore), m_folder(settings.umisteni_posledni_slozky_s_filmy)
{}

// appendItem sets waiting and rowResolved clears it, so this counts the rows still waiting for
// their search.
int AddDialog::pendingCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const csfd::AddRow& r) { return r.waiting; }));
}

AddDialog::RowColours AddDialog::colours(int r) const
{
    // The colours follow from the row: the kept match colour of its chosen result, the mark colour
    // over the shown columns of a marked row, no first-column colour in series mode.
    const csfd::AddRow& row = this->row(r);
    RowColours c;
    // A row without a chosen result keeps RowColours' default in c[2], and an unmarked row then
    // copies that default.
    if (!row.chosenResult().isEmpty())
        c[2] = matchColour(matchFactor(row));
    if (row.marked) {
        c[0] = MarkColour;
        c[1] = MarkColour;
    } else {
        c[1] = c[2];
        if (!m_series)
            c[0] = c[2];
    }
    return c;
}

// Only the first row is checked. In file mode only its title counts; otherwise a first search
// result also makes the table non-empty.
bool AddDialog::isEmpty() const
{
    const csfd::AddRow& first = m_rows.front();
    return first.title.isEmpty() && (m_fileMode || first.results[0].isEmpty());
}

// This path is the key of m_removedItems: Odebrat and Vycistit add it, and appendItem removes it
// again when the item comes back.
QString AddDialog::itemPath(const QString& entry)
{
    return Odstranit_DVD_soubor(entryPath(entry));
}

QString AddDialog::pathHint(int r) const
{
    const QString& entry = row(r).fileEntry;
    return entry.isEmpty() ? QString() : itemPath(entry);
}

void AddDialog::setSearchText(const QString& text)
{
    m_searchText = text;
    emitChanged();
}

void AddDialog::setFolder(const QString& folder)
{
    m_folder = folder;
    m_settings.umisteni_posledni_slozky_s_filmy = folder;
    emitChanged();
}

// Example: "mkv" followed by ',' is accepted, but "mkv," followed by ',' and an empty field
// followed by ',' are both refused, so the list never holds an empty extension.
bool AddDialog::extensionKeyAccepted(const QString& text, QChar c)
{
    if (c.isLetterOrNumber())
        return true;
    return c == u',' && !text.isEmpty() && !text.endsWith(u',');
}

// Scanning needs either rows or a folder that exists. Removing waits for a finished batch search,
// because searchFinished(true) is what sets m_searchEnded. Adding needs at least one row whose
// chosen result has an address.
AddDialog::Enabled AddDialog::enabled() const
{
    Enabled e;
    const bool empty = isEmpty();
    e.dialog = !m_runActive;
    e.table = !empty;
    e.scan = !empty || (!m_folder.isEmpty() && QFileInfo(m_folder).isDir());
    e.search = !m_searchText.isEmpty() || m_fileMode || !empty;
    e.more = !row(m_currentRow).rest.isEmpty();
    e.remove = m_searchEnded && !empty;
    e.add = std::any_of(m_rows.begin(), m_rows.end(),
                        [](const csfd::AddRow& r) { return !r.chosenResult().address.isEmpty(); });
    return e;
}

QStringView AddDialog::folderCaption() const
{
    return m_series ? AddTexts::FolderSeries : AddTexts::FolderFilms;
}

// Nothing here resets m_seriesCaptionsUsed. Once series mode has been turned on, the films caption
// stays in its "after series" form.
QStringView AddDialog::tableCaption() const
{
    if (m_series)
        return AddTexts::TableSeries;
    return m_seriesCaptionsUsed ? AddTexts::TableFilmsAfterSeries : AddTexts::TableFilms;
}

QStringView AddDialog::resultsCaption() const
{
    return m_series ? AddTexts::ResultsSeries : AddTexts::ResultsFilms;
}

// While a drop is being handled, the series choice that Pridani_souboru has just asked for is kept
// rather than reset.
void AddDialog::shown()
{
    m_removedItems.clear();
    unmarkAll();
    if (!m_openedByDrop)
        setSeries(false);
    m_selectFirstAfterSearch = true;
    emitChanged();
}

void AddDialog::hidden()
{
    if (m_settings.ignorovat_odebrane) {
        for (const QString& path : std::as_const(m_removedItems))
            m_ignore.add(path);
    }
    m_removedItems.clear();
}

// The rows stay while a run is active, because handBack and addRunFinished still work on them.
// Vycistit(true) then clears without recording removed items.
void AddDialog::closed()
{
    m_searchText.clear();
    if (!m_runActive && !isEmpty())
        Vycistit(true);
    m_host.setMainWindowEnabled(true);
    emitChanged();
}

ScanContext AddDialog::scanContext() const
{
    return ScanContext{m_host.films(), &m_ignore, m_settings.filmy_hledat_podle_nazvu_slozky};
}

QString AddDialog::extensionSet() const
{
    return extensionSetFromField(m_extensions);
}

// The folder rule is on at first. When Nepridan returns 1, some skipped files were released, so
// the same rules are tried again. When it returns 2, every skip was an ignored file, and one pass
// runs without the rule; withoutRuleDone limits that to a single pass. With no folder set, nothing
// is scanned, but rows already present are still searched.
void AddDialog::Prohledat()
{
    if (!m_folder.isEmpty() && !QFileInfo(m_folder).isDir()) {
        Question q;
        q.caption = AddTexts::ScanCaption.toString();
        q.text = AddTexts::NoFolder.toString();
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::Ok;
        m_prompter.ask(q);
        return;
    }
    if (!m_folder.isEmpty()) {
        // Clearing an empty table records nothing, but it resets the counters, the panel and the
        // file mode before the new rows arrive.
        if (isEmpty())
            Vycistit(false);
        AddScanOptions options;
        options.mask = scanMask();
        options.extensionSet = extensionSet();
        const ScanContext context = scanContext();
        Receiver receiver(*this);
        bool withoutRuleDone = false;
        options.folderRule = true;
        for (;;) {
            m_skipped.clear();
            m_scanSkips.clear();
            m_rowAddedInPass = false;
            // A folder that cannot be read adds nothing; the scan reports no error.
            Hledani_souboru(m_folder, options, context, receiver);
            if (m_rowAddedInPass)
                break;
            const int again = Nepridan();
            if (again == 1) {
                options.folderRule = true;
            } else if (again == 2 && !withoutRuleDone) {
                withoutRuleDone = true;
                options.folderRule = false;
            } else {
                // A pass without the folder rule that again adds nothing ends silently.
                break;
            }
        }
    }
    emitChanged();
    if (!isEmpty())
        Vyhledat_filmy();
}

// With several paths the loop repeats for each pass, just as in Prohledat. The films-or-series
// question is only asked for a drop from another window with more than one row waiting, and Cancel
// (button 2) is the default.
void AddDialog::Pridani_souboru(const QStringList& paths, bool z_jineho_okna)
{
    // A list file is opened only through the main window.
    if (paths.size() == 1 && fileExtension(paths.constFirst()) == u".xls")
        return;
    m_openedByDrop = true;
    if (isEmpty())
        Vycistit(false);
    m_host.setMainWindowEnabled(false);
    const QString filter = scanMask();
    const QString extensions = extensionSet();
    const ScanContext context = scanContext();
    Receiver receiver(*this);
    AddScanOptions options;
    options.mask = filter;
    options.extensionSet = extensions;
    options.folderRule = true;
    bool withoutRuleDone = false;
    for (;;) {
        m_skipped.clear();
        m_scanSkips.clear();
        m_rowAddedInPass = false;
        for (const QString& path : paths) {
            if (QFileInfo(path).isDir()) {
                Hledani_souboru(path, options, context, receiver);
            } else {
                // While the flag is set, Receiver reports and labels a skip by its full path
                // instead of by location and name.
                m_singleFiles = true;
                acceptSingleFile(path, filter, extensions, context, receiver);
                m_singleFiles = false;
            }
        }
        if (m_rowAddedInPass)
            break;
        const int again = Nepridan();
        if (again == 1) {
            options.folderRule = true;
        } else if (again == 2 && !withoutRuleDone) {
            withoutRuleDone = true;
            options.folderRule = false;
        } else {
            break;
        }
    }
    if (m_rowAddedInPass && z_jineho_okna && pendingCount() > 1) {
        Question q;
        q.caption = AddTexts::AddingCaption.toString();
        q.text = AddTexts::FilmsOrSeries.toString();
        q.icon = MessageIcon::Question;
        q.buttons = ButtonSet::Custom;
        q.captions = {AddTexts::Films.toString(), AddTexts::SeriesButton.toString(),
                      AddTexts::Cancel.toString()};
        q.defaultButton = 2;
        switch (m_prompter.ask(q)) {
        case 0:
            setSeries(false);
            break;
        case 1:
            setSeries(true);
            break;
        default:
            // Cancelled: the dropped items were never the user's choice to remove, so they do not
            // go to the removed items (and later onto the ignore list).
            Vycistit(true);
            break;
        }
    }
    emitChanged();
    if (pendingCount() > 0)
        Vyhledat_filmy();
    else if (z_jineho_okna)
        m_host.setMainWindowEnabled(true);
    // Once the drop is handled, shown() goes back to resetting series mode.
    m_openedByDrop = false;
}

// A file's title comes either from its folder or from its name cut at the last dot. A name without
// a dot is kept whole, since left(-1) returns the full string. A folder whose last part starts
// with "BDMV" becomes a Blu-ray entry for the folder itself; any other folder gets an entry for
// its VIDEO_TS.IFO.
void AddDialog::Pridani_souboru_automaticky(const QString& cesta, const QString& nazev)
{
    const QString full = cesta + nazev;
    const QFileInfo info(full);
    if (info.isFile()) {
        const QString title = m_settings.filmy_hledat_podle_nazvu_slozky
                                  ? Vzit_nazev_ze_slozky(cesta)
                                  : nazev.left(nazev.lastIndexOf(u'.'));
        appendItem(title, fileEntry(full, quint64(info.size())));
    } else {
        QString folder = cesta.endsWith(PathSeparator) ? cesta.chopped(1) : cesta;
        const QString last = folder.mid(folder.lastIndexOf(PathSeparator) + 1);
        const quint64 size = Velikost_slozky(cesta);
        if (last.startsWith(u"BDMV", Qt::CaseInsensitive))
            appendItem(nazev, fileEntry(cesta, size));
        else
            appendItem(nazev, fileEntry(cesta + PathSeparator + QStringLiteral("VIDEO_TS.IFO"), size));
    }
    emitChanged();
}

// The placeholder row (the only row, with no title, entry or first result) is replaced rather than
// followed, so a filled table never starts with a blank row.
void AddDialog::appendItem(const QString& title, const QString& entry)
{
    csfd::AddRow r;
    r.title = title;
    r.fileEntry = entry;
    r.chosen = 0;
    r.waiting = true;
    r.marked = false;
    const csfd::AddRow& first = m_rows.front();
    if (m_rows.size() == 1 && first.title.isEmpty() && first.fileEntry.isEmpty() &&
        first.results[0].isEmpty())
        m_rows.front() = r;
    else
        m_rows.push_back(r);
    m_removedItems.removeOne(itemPath(entry));
}

// Returns 0 to stop, 1 to scan again with the folder rule (the user released skipped files in the
// list shown), or 2 to scan again without it (every skip was an ignored file). If only listed
// files were skipped, the result is always 0: one message when they all belong to the same film,
// otherwise an offer to show the list.
int AddDialog::Nepridan()
{
    const std::vector<SkippedFiles::Row>& rows = m_skipped.rows();
    if (rows.empty())
        return 0;
    const bool anyIgnored = std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.ignored; });
    const bool anyListed = std::any_of(rows.begin(), rows.end(), [](const auto& r) { return !r.ignored; });
    const auto showSkipped = [this] {
        m_skipped.prepareShowing();
        m_host.showSkippedFiles(m_skipped);
    };
    const auto askMore = [this](QStringView text) {
        Question q;
        q.caption = AddTexts::AddingCaption.toString();
        q.text = text.toString();
        q.icon = MessageIcon::Question;
        q.buttons = ButtonSet::YesNo;
        return m_prompter.ask(q) == Answer::Yes;
    };
    if (!anyIgnored) {
        const QString& film = rows.front().film;
        const bool oneFilm =
            std::all_of(rows.begin(), rows.end(), [&film](const auto& r) { return r.film == film; });
        if (oneFilm) {
            Question q;
            q.caption = AddTexts::AddingCaption.toString();
            q.text = (rows.size() == 1 ? AddTexts::OneListed : AddTexts::SeveralListed).toString() + film;
            q.icon = MessageIcon::Information;
            q.buttons = ButtonSet::Ok;
            m_prompter.ask(q);
        } else if (askMore(AddTexts::ListedMore)) {
            showSkipped();
        }
        return 0;
    }
    if (!anyListed)
        return 2;
    if (!askMore(AddTexts::ListedAndIgnored))
        return 0;
    showSkipped();
    return m_skipped.releasedCount() > 0 ? 1 : 0;
}

void AddDialog::Vyhledat_filmy()
{
    m_runActive = true;
    if (m_openedByDrop)
        m_host.showDialog();
    // In series mode the whole table counts as a single search, so the total is 1.
    const int total = m_series ? 1 : pendingCount();
    m_fileMode = true;
    emitChanged();
    // If the host does not start the search, the run ends at once, as if the batch had finished.
    if (!m_host.startBatchSearch(searchJob(false), total))
        searchFinished(true);
}

// Searches the current row, using the typed text or, if there is none, the row's title. Text of
// only whitespace starts nothing. The old slots and rest are cleared before the start, so stale
// results never mix with the new ones.
void AddDialog::Vyhledat()
{
    csfd::AddRow& r = m_rows[std::size_t(m_currentRow - 1)];
    const QString text = m_searchText.isEmpty() ? r.title : m_searchText;
    if (text.trimmed().isEmpty())
        return;
    m_runActive = true;
    for (csfd::SearchResult& slot : r.results)
        slot = {};
    r.rest.clear();
    emitChanged();
    if (!m_host.startSingleSearch(searchJob(true)))
        searchFinished(false);
}

// The search works with 0-based rows and each callback adds 1. In file mode, a single search
// assigns with mode 2 (and copies to marked rows) and a batch search assigns with mode 1.
csfd::SearchJob AddDialog::searchJob(bool single)
{
    csfd::SearchJob job;
    job.table = &m_rows;
    job.series = m_series;
    job.currentRow = m_currentRow - 1;
    job.text = single ? m_searchText : QString();
    job.cleanTitle = cleanedTitle;
    job.highlight = [this](int r) {
        selectRow(r + 1);
    };
    job.assigned = [this, single](int r) {
        if (m_fileMode)
            Priradit_film(single ? 2 : 1);
        else
            Zazelenat(r + 1);
    };
    job.resolved = [this](int r) {
        rowResolved(r + 1);
    };
    return job;
}

// Zmenit refreshes the panel with the next results, and pickSlot(0) selects the first slot unless
// it is empty.
void AddDialog::Dalsi_vysledky(const QString& csfdBase)
{
    csfd::Dalsi_vysledky(m_rows[std::size_t(m_currentRow - 1)], csfdBase);
    Zmenit();
    pickSlot(0);
}

void AddDialog::selectRow(int r)
{
    m_selectedRow = std::clamp(r, 1, rowCount());
    // The current row follows the selection only in file mode outside series mode; otherwise it
    // stays at row 1.
    m_currentRow = (!m_fileMode || m_series) ? 1 : m_selectedRow;
    emitChanged();
}

void AddDialog::rowResolved(int r)
{
    csfd::AddRow& row = m_rows[std::size_t(r - 1)];
    if (r > 1) {
        // The copy shows the row above's chosen result: the same slot must be the one added, and
        // the same search text is what the copied results answer.
        const csfd::AddRow& above = m_rows[std::size_t(r - 2)];
        row.chosen = above.chosen;
        row.query = above.query;
    }
    row.waiting = false;
    // The copy also took the row's mark away.
    m_markedCount =
        int(std::count_if(m_rows.begin(), m_rows.end(), [](const csfd::AddRow& r) { return r.marked; }));
    emitChanged();
}

// Mode 0 comes from pickSlot and leaves the mark alone. Modes 1 and 2 unmark the current row. Mode
// 2 on a marked row, with more than one mark, also copies its slots, choice and rest to every
// other marked row and unmarks them.
void AddDialog::Priradit_film(int mode)
{
    csfd::AddRow& current = m_rows[std::size_t(m_currentRow - 1)];
    current.shown = assignedMatch(current.chosenResult(), current.query);
    if (mode == 2 && m_markedCount > 1 && current.marked) {
        for (int r = 1; r <= rowCount(); ++r) {
            csfd::AddRow& other = m_rows[std::size_t(r - 1)];
            if (r == m_currentRow || !other.marked)
                continue;
            other.results = current.results;
            other.chosen = current.chosen;
            other.rest = current.rest;
            const csfd::SearchResult& chosen = other.chosenResult();
            other.shown = withInfo(panelName(chosen, other.query), chosen.info);
            setMark(r, false);
            Zazelenat(r);
        }
    }
    if (mode == 1 || mode == 2)
        setMark(m_currentRow, false);
    Zazelenat(m_currentRow);
    Zabarvit_text_vyberu();
    emitChanged();
}

void AddDialog::Zazelenat(int r)
{
    // The cells' colours follow from the row (colours()); what is left is the selection's text.
    const csfd::AddRow& row = this->row(r);
    // Marked rows and series mode leave the selection's text colour as it is.
    if (!row.marked && !m_series)
        m_selectionText = row.chosenResult().isEmpty() ? CellColour() : matchTextColour(matchFactor(row));
    emitChanged();
}

void AddDialog::Zabarvit_text_vyberu()
{
    m_selectionText = vidorka::selectionTextColour(row(m_currentRow).marked, colours(m_currentRow)[0]);
}

// The panel shows the row's slots, and a slot is enabled when its result has a title. The
// selection jumps to the row's chosen slot, clamped into range, only when the row differs from
// m_panelRow, which is why other methods reset m_panelRow to 0 to force this.
void AddDialog::Zmenit()
{
    const int current = (!m_fileMode || m_series) ? 1 : std::clamp(m_selectedRow, 1, rowCount());
    m_currentRow = current;
    const csfd::AddRow& r = row(current);
    for (int k = 0; k < csfd::SlotCount; ++k) {
        const csfd::SearchResult& res = r.results[std::size_t(k)];
        m_panel[std::size_t(k)] = {panelName(res, r.query), res.info, !res.title.isEmpty()};
    }
    if (current != m_panelRow) {
        m_panelRow = current;
        m_panelSelection = std::clamp(r.chosen, 0, csfd::SlotCount - 1);
        if (m_panel[std::size_t(m_panelSelection)].enabled)
            pickSlot(m_panelSelection);
    }
    Zabarvit_text_vyberu();
    m_searchText = row(current).query;
    emitChanged();
}

// This is false for a row that is out of range, still waiting or never searched (empty query), so
// "nothing found" means a finished search with every slot empty.
bool AddDialog::nothingFound() const
{
    if (m_currentRow < 1 || m_currentRow > rowCount())
        return false;
    const csfd::AddRow& r = row(m_currentRow);
    if (r.waiting || r.query.isEmpty())
        return false;
    return std::all_of(r.results.begin(), r.results.end(),
                       [](const csfd::SearchResult& res) { return res.isEmpty(); });
}

void AddDialog::setSelectedRow(int r)
{
    m_selectedRow = std::clamp(r, 1, rowCount());
    Zmenit();
}

void AddDialog::pickSlot(int k)
{
    // An index outside the slots or an empty slot leaves the choice as it was; for example, k
    // equal to SlotCount does nothing.
    if (k < 0 || k >= csfd::SlotCount || row(m_currentRow).results[std::size_t(k)].isEmpty())
        return;
    m_panelSelection = k;
    m_rows[std::size_t(m_currentRow - 1)].chosen = k;
    if (m_fileMode)
        Priradit_film(0);
    Zazelenat(m_currentRow);
    Zabarvit_text_vyberu();
    emitChanged();
}

void AddDialog::stepSlot(int direction)
{
    // Skips disabled slots and stops at either end without wrapping round. From slot 0 with
    // direction -1 the loop does not run at all.
    for (int k = m_panelSelection + direction; k >= 0 && k < csfd::SlotCount; k += direction) {
        if (m_panel[std::size_t(k)].enabled) {
            pickSlot(k);
            return;
        }
    }
}

void AddDialog::setSeries(bool on)
{
    // The captions flag is set even when series mode was already on.
    if (on)
        m_seriesCaptionsUsed = true;
    if (on == m_series)
        return;
    m_series = on;
    if (on) {
        m_selectionText.reset();
    } else {
        // Leaving series mode goes back to row 1 and forces a panel refresh for it.
        m_selectedRow = 1;
        if (!isEmpty()) {
            m_panelRow = 0;
            Zmenit();
        }
    }
    emitChanged();
}

void AddDialog::setMark(int r, bool marked)
{
    csfd::AddRow& row = m_rows[std::size_t(r - 1)];
    // Setting a mark to its current state returns early, so m_markedCount only moves when a mark
    // really changes.
    if (row.marked == marked)
        return;
    row.marked = marked;
    m_markedCount += marked ? 1 : -1;
    if (r == m_currentRow)
        Zabarvit_text_vyberu();
    emitChanged();
}

void AddDialog::toggleMark(int r)
{
    if (!isEmpty() && r >= 1 && r <= rowCount())
        setMark(r, !row(r).marked);
}

void AddDialog::markAll()
{
    if (isEmpty())
        return;
    for (int r = 1; r <= rowCount(); ++r)
        setMark(r, true);
}

void AddDialog::unmarkAll()
{
    for (int r = 1; r <= rowCount(); ++r)
        setMark(r, false);
}

void AddDialog::beginMarkDrag(int r)
{
    if (isEmpty() || r < 1 || r > rowCount())
        return;
    // A drag gives every row it passes the opposite of the first row's state.
    m_dragMarks = !row(r).marked;
    setMark(r, m_dragMarks);
}

void AddDialog::continueMarkDrag(int r)
{
    if (!isEmpty() && r >= 1 && r <= rowCount())
        setMark(r, m_dragMarks);
}

void AddDialog::removeRowAt(int r)
{
    // m_runIds runs parallel to m_rows during an add run. Erasing the same position keeps each id
    // lined up with its row, so handBack still finds the rows. m_markedCount is left for the
    // callers to adjust.
    m_rows.erase(m_rows.begin() + (r - 1));
    if (r - 1 < int(m_runIds.size()))
        m_runIds.erase(m_runIds.begin() + (r - 1));
    if (m_rows.empty())
        m_rows.emplace_back();
    m_selectedRow = std::clamp(m_selectedRow, 1, rowCount());
    m_currentRow = std::clamp(m_currentRow, 1, rowCount());
    // The row now under the old number is another item.
    m_panelRow = 0;
}

void AddDialog::Odebrat()
{
    if (isEmpty())
        return;
    if (m_markedCount > 0) {
        // When every row is marked, the table is cleared, and Vycistit(false) records the file
        // items just as single removals do.
        if (m_markedCount == rowCount()) {
            Vycistit(false);
        } else {
            // Rows are removed from the bottom up so that the numbers of rows still to visit stay
            // valid.
            for (int r = rowCount(); r >= 1; --r) {
                const csfd::AddRow& row = m_rows[std::size_t(r - 1)];
                if (!row.marked)
                    continue;
                if (!row.fileEntry.isEmpty())
                    m_removedItems.append(itemPath(row.fileEntry));
                removeRowAt(r);
            }
            m_selectedRow = std::clamp(m_selectedRow, 1, rowCount());
            m_markedCount = 0;
            Zmenit();
        }
    } else if (rowCount() == 1) {
        Vycistit(false);
    } else {
        const int r = std::clamp(m_selectedRow, 1, rowCount());
        const csfd::AddRow& row = m_rows[std::size_t(r - 1)];
        if (!row.fileEntry.isEmpty())
            m_removedItems.append(itemPath(row.fileEntry));
        removeRowAt(r);
        m_selectedRow = std::clamp(m_selectedRow, 1, rowCount());
        Zmenit();
    }
    m_markedCount = 0;
    emitChanged();
}

void AddDialog::Vycistit(bool vse)
{
    // vse = false records file items in m_removedItems, so they can reach the ignore list. vse =
    // true drops them silently, and it also leaves series mode and clears the search text.
    if (!isEmpty() && !vse) {
        for (const csfd::AddRow& row : m_rows) {
            if (!row.fileEntry.isEmpty())
                m_removedItems.append(itemPath(row.fileEntry));
        }
    }
    m_ignoredCount = 0;
    m_listedCount = 0;
    m_markedCount = 0;
    m_fileMode = false;
    m_currentRow = 1;
    m_selectedRow = 1;
    m_rows.assign(1, csfd::AddRow());
    if (vse) {
        setSeries(false);
        m_searchText.clear();
    }
    m_panel = {};
    m_panelSelection = 0;
    m_panelRow = 0;
    m_searchEnded = false;
    m_selectionText.reset();
    emitChanged();
}

csfd::DialogLoadRequest AddDialog::loadRequest(bool keepDialogOpen)
{
    csfd::DialogLoadRequest request;
    request.series = m_series;
    request.keepDialogOpen = keepDialogOpen;
    request.fromFiles = m_fileMode;
    m_runIds.clear();
    // Each id is the row's number at the time of the request. m_runIds starts as 1..n and shrinks
    // as rows are removed.
    for (int r = 1; r <= rowCount(); ++r) {
        const csfd::AddRow& row = this->row(r);
        const csfd::SearchResult& chosen = row.chosenResult();
        csfd::DialogItem item;
        item.id = r;
        item.fileEntry = row.fileEntry;
        item.address = chosen.address;
        item.title = chosen.title;
        item.shown = row.shown;
        request.items.push_back(std::move(item));
        m_runIds.push_back(r);
    }
    return request;
}

void AddDialog::Pridat_soubory(bool zavrit)
{
    if (isEmpty()) {
        if (zavrit)
            m_host.setMainWindowEnabled(true);
        return;
    }
    m_selectedRow = 1;
    csfd::DialogLoadRequest request = loadRequest(!zavrit);
    m_runActive = true;
    emitChanged();
    // If the host does not start the adding, the run state is undone and the rows stay.
    if (!m_host.startAdding(std::move(request))) {
        m_runActive = false;
        m_runIds.clear();
        emitChanged();
    }
}

void AddDialog::handBack(int id, csfd::DialogItemOutcome outcome)
{
    // Only Added and Merged remove the row; any other outcome leaves it for the user. An id that
    // is no longer listed is ignored. Example: ids [1,2,3]; handBack(2) removes row 2 and leaves
    // [1,3], then handBack(3) finds index 1 and removes row 2.
    if (outcome != csfd::DialogItemOutcome::Added && outcome != csfd::DialogItemOutcome::Merged)
        return;
    const auto at = std::find(m_runIds.begin(), m_runIds.end(), id);
    if (at == m_runIds.end())
        return;
    const int r = int(at - m_runIds.begin()) + 1;
    if (row(r).marked)
        --m_markedCount;
    removeRowAt(r);
    emitChanged();
}

void AddDialog::addRunFinished()
{
    m_runIds.clear();
    m_runActive = false;
    m_selectedRow = std::clamp(m_selectedRow, 1, rowCount());
    // Rows that were not added (no result, or their film page could not be fetched) stay, also when
    // the dialog was closed: they are there when it is shown again.
    const csfd::AddRow& first = row(1);
    // If only a blank row is left after the hand-backs, everything is reset, series mode and
    // search text included.
    if (rowCount() == 1 && first.title.isEmpty() && first.fileEntry.isEmpty())
        Vycistit(true);
    else
        Zmenit();
    emitChanged();
}

void AddDialog::searchFinished(bool batch)
{
    m_runActive = false;
    if (batch) {
        m_searchEnded = true;
        // shown() sets this flag, so only the first batch search after showing moves the selection
        // to row 1.
        if (m_selectFirstAfterSearch) {
            m_selectedRow = 1;
            m_selectFirstAfterSearch = false;
        }
    }
    // Outside file mode, an empty first slot means the search found nothing, and the table is
    // cleared.
    if (!m_fileMode && row(1).results[0].isEmpty()) {
        Vycistit(false);
        return;
    }
    // New results: the panel selects the row's chosen slot again.
    m_panelRow = 0;
    Zmenit();
    emit focusTable();
}

} // namespace vidorka
