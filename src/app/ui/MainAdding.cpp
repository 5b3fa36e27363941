// The main window's side of adding and loading films: the add dialog, the loading run and what a
// run asks of the window.
#include "adding/AddDialog.h"
#include "adding/AddDialogRun.h"
#include "adding/FileEntries.h"
#include "adding/IgnoreList.h"
#include "adding/ui/Pridat_f.h"
#include "adding/ui/Vynechane_soubory_f.h"
#include "app/FilmRules.h"
#include "app/ui/AddingHost.h"
#include "app/ui/Nastaveni_f.h"
#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "browsing/ui/ShownRowsModel.h"
#include "core/CompanionLists.h"
#include "core/Endpoints.h"
#include "core/ErrorLog.h"
#include "core/FilmList.h"
#include "core/ListFile.h"
#include "core/UiDispatcher.h"
#include "csfd/LoadingRun.h"
#include "csfd/PageKinds.h"
#include "csfd/ui/LoadingWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

namespace vidorka {

// Returns a view into the window's film list, valid only while that list is not changed.
std::span<const FilmRecord> AddingHost::films() const
{
    return w.m_films->films();
}

void AddingHost::setMainWindowEnabled(bool enabled)
{
    w.setEnabled(enabled);
}

// Raise and activate bring the dialog to the front even when it is already open behind other
// windows.
void AddingHost::showDialog()
{
    w.m_addWindow->show();
    w.m_addWindow->raise();
    w.m_addWindow->activateWindow();
}

void AddingHost::showSkippedFiles(SkippedFiles& skipped)
{
    w.m_skippedWindow->showFiles(skipped);
}

bool AddingHost::startBatchSearch(csfd::SearchJob job, int waitingRows)
{
    return w.m_addRun->startBatchSearch(std::move(job), waitingRows);
}

bool AddingHost::startSingleSearch(csfd::SearchJob job)
{
    return w.m_addRun->startSingleSearch(std::move(job));
}

bool AddingHost::startAdding(csfd::DialogLoadRequest request)
{
    return w.m_addRun->startAdding(std::move(request));
}

// `row` is a film-list row. If the film is filtered out, `shownRow` gives a negative number and
// the grid selection is left as it was.
void AddingHost::setCurrentFilm(int row)
{
    const int shown = w.m_shown->shownRow(row);
    if (shown >= 0)
        w.m_grid->selectShown(shown);
}

// The sense is inverted: turning filtering on ends the loading-films state of the window.
void AddingHost::setFiltering(bool on)
{
    w.setLoadingFilms(!on);
}

// `rowAt(0)` is the shown row at the top of the grid. An empty grid gives a negative value, which
// is answered with film row 0.
int AddingHost::topVisibleRow() const
{
    const int shown = w.m_grid->rowAt(0);
    return shown < 0 ? 0 : w.m_shown->filmRow(shown);
}

// `state` true means downloading is allowed, so the window is not busy and Add is enabled; false
// does the opposite.
void AddingHost::Povolit_stahovani(bool state)
{
    w.setBusy(!state);
    w.m_commands->setEnabled(Command::Add, state);
}

csfd::LoginSettings AddingHost::loginSettings() const
{
    return {w.m_settings.stahovat_moje_hodnoceni, w.m_settings.login, w.m_settings.heslo};
}

// The dialog is prefilled with the current login. `applyLoginChoice` changes a copy, which is then
// written back to the settings field by field.
void AddingHost::showLoginDialog()
{
    csfd::LoginSettings login = loginSettings();
    const csfd::LoginChoice choice = w.m_loadingWindows->Prihlaseni(login.login);
    csfd::applyLoginChoice(choice, login, w.m_settings.rememberCredentials);
    // Saved credentials also stand in an open settings dialog, which would otherwise write its
    // older fields back on closing.
    if (choice.action == csfd::LoginAction::Save && w.m_settingsDialog && w.m_settingsDialog->isVisible())
        w.m_settingsDialog->showCredentials(choice.login, choice.password);
    w.m_settings.stahovat_moje_hodnoceni = login.stahovat_moje_hodnoceni;
    w.m_settings.login = login.login;
    // Kept in the keyring when the settings are written, never in the file.
    w.m_settings.heslo = login.heslo;
}

// Only the remember flag is dropped here; the stored password stays until `forgetPassword` clears
// it.
void AddingHost::loginFailed()
{
    w.m_settings.rememberCredentials = false;
}

void AddingHost::forgetPassword()
{
    w.m_settings.heslo.clear();
}

void AddingHost::addFileToFilm(FilmList& films, int row, const QString& entry)
{
    Pridat_soubor(films, row, entry, w.m_settings);
}

void AddingHost::orderFilmFiles(FilmList& films, int row)
{
    Usporadat_soubory(films, row, w.m_settings);
}

// The ignore list is keyed by `entryPath` of the entry, not by the entry text itself.
void AddingHost::unignore(const QString& entry)
{
    w.m_ignore->remove(entryPath(entry));
}

void AddingHost::runFinished(const Finish& finish)
{
    w.loadingFinished(finish.keepDialogOpen);
}

// Order matters here: endpoints, the ignore list and the host must exist before the loading setup
// reads them, and `m_loading` must exist before the windows and `AddDialogRun` that take it by
// reference. `m_listFile`, `m_prompter`, `m_errorLog`, `m_uiDispatcher`, `m_films`, `m_commands`,
// `m_chooser` and `m_filterBar` must already be built.
void TForm1::buildAdding()
{
    m_endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
    // One ignore list for the whole program: the open list's companion list itself.
    m_ignore = std::make_unique<IgnoreList>(m_listFile->companions().list(Companion::Ignored));
    m_addingHost = std::make_unique<AddingHost>(*this);

    csfd::LoadingSetup setup = loadingSetup(m_settings, *m_endpoints, m_env.dataDir);
    setup.prompter = m_prompter;
    setup.errorLog = m_errorLog.get();
    setup.dispatcher = m_uiDispatcher.get();
    setup.clock = m_env.clock;
    setup.films = m_films;
    setup.host = m_addingHost.get();
    // The rating-download flag is copied at build time; a later change to the settings does not
    // reach this copy.
    setup.loadSettings.stahovat_moje_hodnoceni = m_settings.stahovat_moje_hodnoceni;
    m_loading = std::make_unique<csfd::LoadingRun>(setup, true);
    // These windows are Qt children of the main window and are deleted with it, while the run,
    // dialog logic and host are held by `unique_ptr`.
    m_loadingWindows = new csfd::LoadingWindows(*m_loading, this);
    m_addRun = std::make_unique<AddDialogRun>(*m_loading);
    m_addDialog = std::make_unique<AddDialog>(*m_addingHost, *m_prompter, m_settings, *m_ignore);
    m_addRun->setDialog(m_addDialog.get());
    m_addWindow = new AddDialogWindow(*m_addDialog, m_settings, *m_chooser, m_endpoints->csfdBase, this);
    // Lets `eventFilter` see the dialog's hide and window-state events.
    m_addWindow->installEventFilter(this);
    m_skippedWindow = new SkippedFilesDialog(this);
    // Closing is deferred until any run finishes when `m_closeAfterRun` was set.
    connect(m_loading.get(), &csfd::LoadingRun::finished, this, [this] {
        if (m_closeAfterRun)
            close();
    });

    m_commands->onTriggered(Command::Add, [this] { openAddDialog({}); });
    m_commands->onTriggered(Command::Update, [this] { m_loading->startUpdate(); });
    auto* paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), this);
    connect(paste, &QShortcut::activated, this, &TForm1::Vlozit);
    connect(m_filterBar, &FilterBar::pasteRequested, this, &TForm1::Vlozit);
}

// Pasting is refused while the window is disabled or a run is active, so it cannot start a second
// run.
void TForm1::Vlozit()
{
    if (!isEnabled() || m_loading->active())
        return;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // ČSFD film addresses start loading them; files open as a list or go to the add dialog.
    const QString text = mime->text();
    // Addresses are checked first: a clipboard holding both film addresses and file URLs starts
    // only the address load.
    if (!csfd::csfdFilmAddresses(text, m_endpoints->csfdBase, m_endpoints->csfdDomain).isEmpty()) {
        m_loading->startAddFromAddresses(text);
        return;
    }
    QStringList paths;
    // Only local-file URLs are kept; remote URLs are dropped, and with none left nothing happens.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (!paths.isEmpty())
        filesDropped(paths);
}

// Does nothing while a run is active. The window is disabled before the dialog opens, so the user
// cannot act on it in between.
void TForm1::openAddDialog(const QStringList& files)
{
    if (m_loading->active())
        return;
    setEnabled(false);
    if (files.isEmpty())
        m_addingHost->showDialog();
    else
        m_addDialog->Pridani_souboru(files, true);
    // Nothing to add (no video among the files): the dialog never showed.
    if (!m_addWindow->isVisible() && !m_loading->active()) {
        setEnabled(true);
        return;
    }
    // The dialog stays usable above the disabled main window.
    m_addWindow->setEnabled(true);
}

// While a run is still going, the window stays disabled; `loadingFinished` re-enables it.
void TForm1::addDialogHidden()
{
    if (!m_loading->active())
        setEnabled(true);
}

// The saved sort column and direction are reapplied because the run may have added or changed
// films. The window is re-enabled only when the dialog is neither kept open nor visible.
void TForm1::loadingFinished(bool keepDialogOpen)
{
    sortTable(m_sort.column, m_sort.descending);
    Povolit_filtry();
    marksChanged();
    if (!keepDialogOpen && !m_addWindow->isVisible()) {
        setEnabled(true);
        m_grid->setFocus();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous hides, such as minimising by the window system, are skipped; the state-change
    // branch below handles minimising.
    if (watched == m_addWindow && event->type() == QEvent::Hide && !event->spontaneous())
        addDialogHidden();
    // Minimising the dialog takes the whole program aside with the main window usable; when the
    // dialog comes back, the main window waits for it again.
    if (watched == m_addWindow && event->type() == QEvent::WindowStateChange) {
        if (m_addWindow->isMinimized()) {
            setEnabled(true);
            showMinimized();
        } else if (m_addWindow->isVisible()) {
            setEnabled(false);
            m_addWindow->setEnabled(true);
            if (isMinimized())
                setWindowState(windowState() & ~Qt::WindowMinimized);
        }
    }
    // The event is passed on unchanged, so the filter never consumes the dialog's events.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vidorka
