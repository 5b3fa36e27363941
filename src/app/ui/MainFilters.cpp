// The main window's filtering, sorting, pickers and keys.
#include "adding/AddDialog.h"
#include "adding/AddDialogRun.h"
#include "adding/IgnoreList.h"
#include "adding/ui/FileCommands.h"
#include "app/ui/AddingHost.h"
#include "app/ui/MainKeys.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/Edits.h"
#include "browsing/FilterCondition.h"
#include "browsing/GridColumns.h"
#include "browsing/MainLayout.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/DetailPanel.h"
#include "browsing/ui/FilmCellDelegate.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilmTableModel.h"
#include "browsing/ui/FilterBar.h"
#include "browsing/ui/Pickers_f.h"
#include "browsing/ui/ShownRowsModel.h"
#include "browsing/ui/ValueEditors_f.h"
#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "core/UiDispatcher.h"
#include "core/Version.h"
#include "core/ui/BusyWindow.h"
#include "core/ui/Looks.h"
#include "core/ui/Otevrit_seznam_f.h"
#include "core/ui/QtFileChooser.h"
#include "core/ui/QtPrompter.h"
#include "core/ui/Zalohy_f.h"
#include "csfd/LoadingRun.h"
#include "media/MediaValues.h"
#include "media/RenameFs.h"
#include "media/RenameTemplate.h"
#include "media/ui/Media_f.h"
#include "media/ui/Prejmenovat_f.h"
#include "media/ui/Prejmenovavani_f.h"
#include "media/ui/Vyber_casti_f.h"
#include "sync/SyncController.h"
#include "update/UpdateController.h"
#include "update/Versions.h"
#include "update/ui/Nova_verze_f.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vidorka {

// Clicking a column that can't be sorted, or clicking while the list is empty, only puts back the
// indicator that the header moved, pointing at the current sort. Otherwise m_sort.click chooses
// the new column or direction, the current film is remembered by URL before the list is reordered,
// and Povolit_filtry selects it again.
void TForm1::headerClicked(int column)
{
    QHeaderView* header = m_grid->horizontalHeader();
    if (sortStyle(column) == SortStyle::None || m_films->filmCount() < 1) {
        header->setSortIndicator(m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
    m_sort.click(column);
    Zapamatovat_film();
    m_films->reorder(sortOrder(m_films->films(), m_sort.column, m_sort.descending));
    header->setSortIndicator(m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    Povolit_filtry();
}

// Keeps the current film's URL so that Obnovit_film can find the film after sorting or filtering;
// with no current index the URL is empty.
void TForm1::Zapamatovat_film()
{
    // While the loading window is visible the URL remembered earlier is kept unchanged.
    if (m_loadingWindowVisible)
        return;
    const QModelIndex current = m_grid->currentIndex();
    m_rememberedUrl =
        current.isValid() ? m_films->cell(m_shown->filmRow(current.row()), Col::Url) : QString();
}

void TForm1::Obnovit_film()
{
    // An empty URL or a film that isn't found gives a row below 1, and a film that is filtered out
    // gives a shown row of -1.
    const int filmRow = m_rememberedUrl.isEmpty() ? 0 : m_films->findByUrl(m_rememberedUrl);
    const int shown = filmRow < 1 ? -1 : m_shown->shownRow(filmRow);
    if (shown < 0) {
        // Without the remembered film, the first shown row is selected only when the grid has no
        // current index, so an existing selection stays.
        if (m_shown->rowCount() > 0 && !m_grid->currentIndex().isValid())
            m_grid->selectRow(0);
        return;
    }
    m_grid->selectRow(shown);
    // The found film is centred in the view, not just scrolled into sight.
    m_grid->scrollTo(m_shown->index(shown, 0), QAbstractItemView::PositionAtCenter);
}

void TForm1::applyFilterChange()
{
    Zapamatovat_film();
    Povolit_filtry();
}

void TForm1::Povolit_filtry()
{
    // The condition combines the filter bar's state with today's date from the clock.
    m_shown->setCondition(FilterCondition(m_filterBar->state(), m_env.clock->now().date()));
    // While films are loading, filtering is switched off.
    m_shown->setFilteringOn(!m_loadingFilms);
    // Films added to an empty table make a list that a new one can replace.
    if (m_films->filmCount() > 0)
        m_commands->setEnabled(Command::NewList, true);
    Obnovit_film();
    // With no shown rows the per-film commands are disabled through Zakazat; otherwise the grid is
    // enabled.
    if (m_shown->rowCount() == 0) {
        Zakazat();
    } else {
        m_grid->setEnabled(true);
        Povolit(false);
    }
    currentFilmChanged();
}

void TForm1::setLoadingFilms(bool loading)
{
    m_loadingFilms = loading;
    // The film is remembered before the refilter so that the filter switching on or off keeps it
    // selected.
    Zapamatovat_film();
    Povolit_filtry();
}

void TForm1::marksChanged()
{
    const int marked = markedCount(*m_films);
    m_cells->setMarkedCount(marked);
    // Remove is enabled only with at least one marked film and an enabled grid; RemoveAndDelete
    // isn't changed here.
    m_commands->setEnabled(Command::Remove, marked > 0 && m_grid->isEnabled());
}

void TForm1::pickRandomFilm()
{
    // randomShownRow draws from the grid's shown film rows with the global generator; a result of
    // 0 or less selects nothing, but focus still returns to the grid.
    const int filmRow = randomShownRow(m_grid->shownFilmRows(), *QRandomGenerator::global());
    if (filmRow > 0)
        m_grid->selectShown(m_shown->shownRow(filmRow));
    m_grid->setFocus();
}

// Each command acts only when its target is usable: CycleWatched needs zhlednuto on, FocusNote an
// enabled note box, FocusActorBox an open sidebar, SwitchRatingDb obe_hodnoceni off, and Play an
// enabled play button.
void TForm1::windowCommand(WindowCommand command)
{
    switch (command) {
    case WindowCommand::CycleHd:
        m_filterBar->stepTriState(m_filterBar->hdBox());
        break;
    case WindowCommand::CycleWatched:
        if (m_settings.zhlednuto)
            m_filterBar->stepTriState(m_filterBar->watchedBox());
        break;
    case WindowCommand::CycleSeries:
        m_filterBar->stepTriState(m_filterBar->seriesBox());
        break;
    case WindowCommand::FilmCsfd:
        m_detail->clickCsfd();
        break;
    case WindowCommand::FilmImdb:
        m_detail->clickImdb();
        break;
    case WindowCommand::FocusNote:
        if (m_detail->noteBox()->isEnabled())
            m_detail->noteBox()->setFocus();
        break;
    case WindowCommand::FocusActorBox:
        if (m_settings.herci_s_fotkami)
            m_detail->sidebar()->filterBox()->setFocus();
        break;
    case WindowCommand::SwitchRatingDb:
        if (!m_settings.obe_hodnoceni)
            m_filterBar->switchRatingDatabase();
        break;
    case WindowCommand::Play:
        if (m_detail->playButton()->isEnabled())
            playCurrentFilm();
        break;
    default:
        break;
    }
}

void TForm1::gridKeyCommand(GridKey key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case GridKey::FocusRangeBox:
        // gridSpaceTarget may return no box for these modifiers and this setting, and then nothing
        // is focused.
        if (const auto box = gridSpaceTarget(modifiers, m_settings.obe_hodnoceni))
            m_filterBar->focusRangeBox(*box);
        break;
    case GridKey::RefreshDetail:
        currentFilmChanged();
        break;
    case GridKey::PreviousFile:
    case GridKey::NextFile:
        // NextFile passes true and PreviousFile passes false.
        m_detail->selectAdjacentFile(key == GridKey::NextFile);
        break;
    case GridKey::Remove:
    case GridKey::RemoveSelected:
        // Delete needs a marked film (the button is enabled then); Ctrl+Delete also takes the current.
        if (key == GridKey::RemoveSelected || m_commands->isEnabled(Command::Remove))
            m_fileCommands->Odebrat(m_grid->currentFilmRow(), false);
        break;
    case GridKey::RemoveWithFiles:
    case GridKey::RemoveSelectedWithFiles:
        if (key == GridKey::RemoveSelectedWithFiles || m_commands->isEnabled(Command::Remove))
            m_fileCommands->Odebrat(m_grid->currentFilmRow(), true);
        break;
    case GridKey::Play:
        // As with the grid's play signal, a key press plays only when the files box is enabled,
        // i.e. the film has files.
        if (m_detail->filesBox()->isEnabled())
            playCurrentFilm();
        break;
    default:
        break;
    }
}

void TForm1::reapplyFilters()
{
    // Filters again without remembering first, so Obnovit_film looks for the URL that was
    // remembered last.
    Povolit_filtry();
}

PickerWindow* TForm1::picker(bool genres)
{
    // Made when first needed: most runs never open them.
    if (genres && !m_genrePicker) {
        // Each picker loads its two flags from the settings and connects its applied signal once,
        // when it is made.
        m_genrePicker = new GenrePickerWindow(this);
        m_genrePicker->loadFlags(m_settings.pouze_vybrane_zanry, m_settings.vsechny_vybrane_zanry);
        connect(m_genrePicker, &PickerWindow::applied, this, [this] { applyPicker(true); });
    }
    if (!genres && !m_countryPicker) {
        // The country picker is given the film list at the moment it is first made.
        m_countryPicker = new CountryPickerWindow(m_films->films(), this);
        m_countryPicker->loadFlags(m_settings.pouze_vybrane_zeme, m_settings.vsechny_vybrane_zeme);
        connect(m_countryPicker, &PickerWindow::applied, this, [this] { applyPicker(false); });
    }
    // The cast gives both branches of the conditional one pointer type.
    return genres ? static_cast<PickerWindow*>(m_genrePicker) : m_countryPicker;
}

void TForm1::openPicker(bool genres)
{
    PickerWindow* window = picker(genres);
    // The main window stays disabled until applyPicker enables it again.
    setEnabled(false);
    window->showPicker();
}

void TForm1::applyPicker(bool genres)
{
    // The picker's selection goes into the filter bar, and filtering runs again with the current
    // film kept; focus then moves to the genres or countries box.
    m_filterBar->setPickerSelection(genres, picker(genres)->selection());
    setEnabled(true);
    applyFilterChange();
    (genres ? m_filterBar->genresBox() : m_filterBar->countriesBox())->setFocus();
}

void TForm1::Vycistit()
{
    // After the reset, the sidebar's actor box takes the filter bar's actor filter.
    m_filterBar->resetAll();
    m_detail->sidebar()->setActorFilter(m_filterBar->state().actors);
    for (PickerWindow* p :
         {static_cast<PickerWindow*>(m_genrePicker), static_cast<PickerWindow*>(m_countryPicker)}) {
        // A picker that was never opened doesn't exist yet and is skipped.
        if (p)
            p->clearTicks();
    }
    // The own-rating correction runs once more two seconds later and applies every filter again.
    m_env.clock->after(2000, this, [this] { applyFilterChange(); });
}

// Sets the sort column and direction directly, without the toggling that a click does. It neither
// remembers the current film nor filters; changeTitle does both around its call.
void TForm1::sortTable(int column, bool descending)
{
    m_sort.column = column;
    m_sort.descending = descending;
    m_films->reorder(sortOrder(m_films->films(), column, descending));
    m_grid->horizontalHeader()->setSortIndicator(column,
                                                 descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

} // namespace vidorka
