// The main window's commands on the films' files: removing films, the missing-files check,
// relocation, the watched folders, playing, attaching a file, and the alternative titles.

#include "adding/AddDialog.h"
#include "adding/DesktopHandlers.h"
#include "adding/Playing.h"
#include "adding/WatchedFolders.h"
#include "adding/ui/FileCommands.h"
#include "adding/ui/Nalezene_soubory_f.h"
#include "adding/ui/Pridat_f.h"
#include "adding/ui/WatchedWindows.h"
#include "app/ui/AddingHost.h"
#include "app/ui/MainCommands.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/Edits.h"
#include "browsing/ValueEditors.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/DetailPanel.h"
#include "browsing/ui/FilmCellDelegate.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "browsing/ui/ShownRowsModel.h"
#include "browsing/ui/ValueEditors_f.h"
#include "core/CompanionLists.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/UiDispatcher.h"
#include "csfd/LoadingRun.h"
#include "csfd/ui/AlternativeTitlesWindows.h"
#include "csfd/ui/Nacitani_dat_f.h"
#include "csfd/ui/Zmenit_nazev_f.h"
#include "sync/SyncController.h"

#include <QComboBox>

namespace vidorka {

// Builds the file-related parts on the list file's companion lists: FileCommands for removing and
// the missing-files check, which reports back through filesChanged; the watched-folder windows;
// FilmFiles for playing and attaching files; the watched timer with its rating prompt; and the
// alternative-title windows.
void TForm1::buildFiles()
{
    CompanionLists& lists = m_listFile->companions();

    m_fileCommands = new FileCommands(*m_films, m_settings, *m_prompter, *m_chooser, *m_uiDispatcher,
                                      lists.list(Companion::IgnoredMissing), this,
                                      [this](const FilesChange& change) { filesChanged(change); });
    // The query reads m_sync each time it runs, so it answers false while no sync controller
    // exists.
    m_fileCommands->setSynchronisedQuery([this] { return m_sync && m_sync->listSynchronised(); });
    // Both remove commands act on the grid's current film row; the flag is true only for
    // RemoveAndDelete.
    m_commands->onTriggered(Command::Remove,
                            [this] { m_fileCommands->Odebrat(m_grid->currentFilmRow(), false); });
    m_commands->onTriggered(Command::RemoveAndDelete,
                            [this] { m_fileCommands->Odebrat(m_grid->currentFilmRow(), true); });
    m_commands->onTriggered(Command::RemoveMissing, [this] { m_fileCommands->removeMissing(); });
    m_commands->onTriggered(Command::IgnoredMissing, [this] { m_fileCommands->showIgnoredMissing(); });
    m_commands->onTriggered(Command::RelocateFiles, [this] { m_fileCommands->showRelocation(); });

    m_watched = new WatchedWindows(lists.list(Companion::WatchedFolders), *m_ignore, *m_films, *m_prompter,
                                   *m_chooser, this);
    // The watched-folder windows call this to switch the main window off and on; when the main
    // window comes back, focus returns to the grid only if the grid is enabled.
    m_watched->setMainWindowEnabled = [this](bool enabled) {
        setEnabled(enabled);
        // The found-files window stands above the disabled main window and stays usable.
        if (!enabled)
            m_watched->foundWindow()->setEnabled(true);
        else if (m_grid->isEnabled())
            m_grid->setFocus();
    };
    // Finds that arrive during an active loading run are dropped. Otherwise they go to the add
    // dialog, the main window is disabled, and the add window is shown and enabled again on its
    // own before its film search starts.
    m_watched->addFinds = [this](const std::vector<WatchedFind>& finds) {
        if (m_loading->active())
            return;
        handFindsToAddDialog(*m_addDialog, finds);
        setEnabled(false);
        m_addingHost->showDialog();
        m_addWindow->setEnabled(true);
        m_addDialog->Vyhledat_filmy();
    };
    // SearchWatched follows the folders' own report of whether a search is possible, while
    // WatchedFolders is switched on unconditionally just below.
    m_watched->folders().searchEnabledChanged = [this](bool enabled) {
        m_commands->setEnabled(Command::SearchWatched, enabled);
    };
    m_commands->onTriggered(Command::WatchedFolders, [this] { m_watched->showWatchedWindow(); });
    m_commands->onTriggered(Command::SearchWatched, [this] { m_watched->search(false); });
    m_commands->setEnabled(Command::WatchedFolders, true);

    // The handlers and the launcher must exist before FilmFiles, which is given both when it is
    // built.
    m_handlers = std::make_unique<DesktopHandlers>();
    m_launcher = std::make_unique<DetachedLauncher>();
    m_filmFiles =
        std::make_unique<FilmFiles>(*m_films, m_settings, *m_prompter, *m_chooser, *m_ignore,
                                    lists.list(Companion::IgnoredMissing), *m_handlers, *m_launcher);
    m_watchedTimer = new WatchedTimer(*m_env.clock, m_settings, this);
    m_ratingPrompt = new RatingPromptDialog(*m_films, this);
    // Before the watched mark is applied, the current film is remembered by URL; filtering runs
    // again only when markWatched reports true, so Obnovit_film can find the film afterwards.
    connect(m_watchedTimer, &WatchedTimer::markWatchedRequested, this, [this](const PlayedFilm& film) {
        Zapamatovat_film();
        if (m_filterBar->markWatched(*m_films, film))
            Povolit_filtry();
    });
    connect(m_watchedTimer, &WatchedTimer::ratingPromptRequested, this, [this](const PlayedFilm& film) {
        // A row of 0 or less means the film is no longer in the list, and a shown row of -1 means
        // it is filtered out; in either case no prompt opens.
        const int row = film.row(*m_films);
        const int shown = row > 0 ? m_shown->shownRow(row) : -1;
        if (shown < 0)
            return;
        m_grid->selectRow(shown);
        // The main window stays disabled until the prompt's closed signal, which enables it again,
        // repaints the grid and focuses it.
        setEnabled(false);
        m_ratingPrompt->open(film);
    });
    connect(m_ratingPrompt, &RatingPromptDialog::closed, this, [this] {
        setEnabled(true);
        m_grid->viewport()->update();
        m_grid->setFocus();
    });
    connect(m_detail, &DetailPanel::playRequested, this, &TForm1::playCurrentFilm);
    connect(m_grid, &FilmGrid::playRequested, this, [this] {
        // From the grid only a film with files plays; the button also offers to attach one.
        if (m_detail->filesBox()->isEnabled())
            playCurrentFilm();
    });
    connect(m_detail, &DetailPanel::addFileRequested, this, [this] {
        const int row = m_grid->currentFilmRow();
        // A file is attached only when there is a current film, and the detail is refreshed only
        // when Pridani_souboru returns true.
        if (row > 0 && m_filmFiles->Pridani_souboru(row))
            currentFilmChanged();
    });
    connect(m_detail, &DetailPanel::removeFileRequested, this, [this](bool deleteFile) {
        const int row = m_grid->currentFilmRow();
        // Removes the entry at the detail panel's selected file index and passes deleteFile
        // through unchanged; the detail is refreshed only on a true result.
        if (row > 0 && m_filmFiles->removeEntry(row, m_detail->currentFileIndex(), deleteFile))
            currentFilmChanged();
    });

    m_titles = new csfd::AlternativeTitlesWindows(
        {m_endpoints.get(), m_prompter, m_uiDispatcher.get(), m_env.clock}, this);
    connect(m_titles, &csfd::AlternativeTitlesWindows::closed, this, [this] {
        if (m_grid->isEnabled())
            m_grid->setFocus();
    });
    // Both title commands share changeTitle and differ only in the column they edit.
    m_commands->onTriggered(Command::ChangeTitle, [this] { changeTitle(Col::Title); });
    m_commands->onTriggered(Command::ChangeOriginalTitle, [this] { changeTitle(Col::OriginalTitle); });
}

// FilmFiles is given *m_launcher when it is built, so a new launcher means building FilmFiles
// again with the same other inputs as buildFiles.
void TForm1::setLauncher(std::unique_ptr<Launcher> launcher)
{
    m_launcher = std::move(launcher);
    m_filmFiles = std::make_unique<FilmFiles>(*m_films, m_settings, *m_prompter, *m_chooser, *m_ignore,
                                              m_listFile->companions().list(Companion::IgnoredMissing),
                                              *m_handlers, *m_launcher);
}

void TForm1::playCurrentFilm()
{
    const int row = m_grid->currentFilmRow();
    // Nothing plays while the main window is disabled or when there is no current film (row < 1).
    if (!isEnabled() || row < 1)
        return;
    const FilmFiles::PlayResult result = m_filmFiles->Prehrat(row, m_detail->currentFileIndex());
    // Only a film that actually played starts the watched timer, which can later ask to mark the
    // film watched or to rate it.
    if (result.played)
        m_watchedTimer->filmPlayed(m_films->film(row));
    if (result.filesChanged)
        currentFilmChanged();
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

// The callback passed to Zmenit_nazev remembers the current film by URL, sorts again by the
// current column and direction, and filters again. Povolit_filtry then selects the film by its
// URL, and the callback returns the grid's current film row after that.
void TForm1::changeTitle(int column)
{
    const int row = m_grid->currentFilmRow();
    if (row < 1)
        return;
    m_titles->Zmenit_nazev(*m_films, row, column, [this] {
        Zapamatovat_film();
        sortTable(m_sort.column, m_sort.descending);
        Povolit_filtry();
        return m_grid->currentFilmRow();
    });
}

void TForm1::filesChanged(const FilesChange& change)
{
    m_commands->setEnabled(Command::IgnoredMissing, change.ignoredMissingEnabled);
    // An emptied list takes the empty-table path and skips every step below.
    if (change.listEmpty) {
        tableEmpty();
        Povolit_filtry();
        return;
    }
    if (change.table || change.rowsRemoved) {
        // After rows are removed, the grid's current index isn't read, so the URL remembered
        // earlier stays in place.
        if (!change.rowsRemoved)
            Zapamatovat_film();
        Povolit_filtry();
        if (change.currentRow > 0) {
            // currentRow is clamped to the film count, e.g. a currentRow of 10 with 9 films left
            // selects film row 9; a row that is filtered out (shown -1) selects nothing.
            const int shown = m_shown->shownRow(std::min(change.currentRow, m_films->filmCount()));
            if (shown >= 0)
                m_grid->selectRow(shown);
        }
        currentFilmChanged();
    }
    if (change.marksCleared || change.rowsRemoved) {
        // The marked count is counted again from the list after marks are cleared or rows are
        // removed.
        m_cells->setMarkedCount(markedCount(*m_films));
        m_grid->viewport()->update();
    }
    if (change.markedRemoved) {
        // With the marked films gone, both remove commands are switched off until marksChanged or
        // enabling turns them on again.
        m_commands->setEnabled(Command::Remove, false);
        m_commands->setEnabled(Command::RemoveAndDelete, false);
    }
}

void TForm1::checkFiles()
{
    m_fileCommands->Kontrola_souboru();
}

} // namespace vidorka
