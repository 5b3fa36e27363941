// The main window's start, its lists, periodic saving and closing.
#include "adding/AddDialog.h"
#include "adding/AddDialogRun.h"
#include "adding/IgnoreList.h"
#include "adding/WatchedFolders.h"
#include "adding/ui/WatchedWindows.h"
#include "app/PortableCopy.h"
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
#include "output/ui/Tisk_f.h"
#include "sync/SyncController.h"
#include "update/UpdateController.h"
#include "update/Versions.h"
#include "update/ui/Nova_verze_f.h"

#include <QAction>
#include <QCloseEvent>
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

namespace {

// Client area of the window for an outer size of the settings file (standard frame 16 x 38 px).
constexpr int FrameWidth = 16;
constexpr int FrameHeight = 38;

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

// The interval is the setting in minutes times 60000 ms, floored at one minute: 5 gives 300000 ms,
// while 0 or a negative value gives 60000 ms. The timer runs only while the setting is switched
// on.
void TForm1::applyPeriodicSave()
{
    m_periodicSave->setInterval(std::max(1, m_settings.automaticky_ukladat_po) * 60000);
    if (m_settings.automaticky_ukladat_prubezne)
        m_periodicSave->start();
    else
        m_periodicSave->stop();
}

// Whether a save is due is left to the list file, which is told whether the backups window is open
// and whether the window is busy. A due save is silent.
void TForm1::periodicSave()
{
    if (m_listFile->periodicSaveDue(m_backupsWindow->isVisible(), m_busy))
        m_listFile->Ulozit(SaveMode::Silent);
}

// With no primary screen the geometry stays default. The taskbar height is the gap between the
// screen's bottom and the work area's bottom: a 1080-pixel screen whose work area ends 40 pixels
// higher gives 40.
void TForm1::applyStartPlacement()
{
    ScreenGeometry geometry;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        geometry.workArea = screen->availableGeometry();
        geometry.screenHeight = screen->geometry().height();
        // Whatever the panels take at the bottom of the screen.
        geometry.taskbarHeight = screen->geometry().bottom() - geometry.workArea.bottom();
    }
    const WindowPlacement p = mainWindowStartPlacement(m_settings, geometry);
    move(p.normal.topLeft());
    // The placement holds the outer size, so the frame is taken off: a stored 1016 x 638 becomes a
    // client area of 1000 x 600.
    resize(p.normal.width() - FrameWidth, p.normal.height() - FrameHeight);
    if (p.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Only the first show does anything. The start choice is posted on a 1 ms timer so that the window
// is on screen before any dialog it opens.
void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A remembered size already holds the widening.
    if (isOwnLook(m_settings.vzhled) && !m_settings.pamatovat_velikost && !isMaximized())
        widenForLook(this);
    QTimer::singleShot(1, this, &TForm1::runStartChoice);
}

// The new-version window is modal (exec), so the start choice waits until it closes. The open-list
// dialog and the wizard are only scheduled here, so m_startupFinished is set before they appear.
void TForm1::runStartChoice()
{
    if (m_updates && m_updates->newVersionWindowDue()) {
        const Endpoints endpoints = Endpoints::fromEnvironment();
        update::Nova_verze_f(programVersion(), update::versionInfo(), endpoints.webName,
                             endpoints.webBase + QStringLiteral("/web"), this)
            .exec();
    }
    const StartChoice choice = Spousteni(m_env.arguments, m_settings, m_firstStart);
    switch (choice.action) {
    case StartAction::OpenList:
        openAutomatic(choice.path);
        break;
    case StartAction::OpenListDialog:
        showOpenListDialogLater();
        break;
    case StartAction::Wizard:
        showWizardLater(true);
        break;
    case StartAction::Nothing:
        break;
    }
    m_startupFinished = true;
}

void TForm1::openAutomatic(const QString& path)
{
    m_listFile->setListToOpen(path);
    m_listFile->Otevrit(true);
}

// With no remembered lists there is nothing to choose from, so the plain open goes ahead;
// otherwise the lists dialog is offered.
void TForm1::openCommand()
{
    if (m_settings.seznamy.isEmpty())
        m_listFile->Otevrit(false);
    else
        showOpenListDialog();
}

void TForm1::showOpenListDialog()
{
    m_openList->showFor(m_settings.seznamy);
}

// Exactly what counts as a single list file is up to ListFile. Any other non-empty set goes to the
// add dialog, and an empty set is ignored.
void TForm1::filesDropped(const QStringList& paths)
{
    if (ListFile::isSingleListFile(paths))
        openAutomatic(paths.constFirst());
    else if (!paths.isEmpty())
        openAddDialog(paths);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Only local files are kept. The drop is accepted even when none is local, and then the empty list
// does nothing in filesDropped.
void TForm1::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    filesDropped(paths);
}

// The base is kept so that a later captionChanged from the updater can rebuild the title around
// it.
void TForm1::setCaption(const QString& caption)
{
    // While an update downloads, its progress follows whatever caption the list gives.
    m_captionBase = caption;
    setWindowTitle(m_updates ? m_updates->windowCaption(caption) : caption);
}

// The controller needs m_settings, m_prompter and m_uiDispatcher to exist already. Its
// closeMainWindow calls close(), which runs closeEvent again.
void TForm1::startUpdates()
{
    const Endpoints endpoints = Endpoints::fromEnvironment();
    update::UpdateController::Setup setup{update::UpdateHosts::from(endpoints),
                                          update::ReleaseKey::builtIn(),
                                          QCoreApplication::applicationFilePath(),
                                          QCoreApplication::applicationPid(),
                                          programVersion(),
                                          30,
                                          {}};
    m_updates = std::make_unique<update::UpdateController>(std::move(setup), m_settings, *m_prompter,
                                                           *m_uiDispatcher, this);
    connect(m_updates.get(), &update::UpdateController::captionChanged, this,
            [this] { setWindowTitle(m_updates->windowCaption(m_captionBase)); });
    connect(m_updates.get(), &update::UpdateController::closeMainWindow, this, &QWidget::close);
    // The argument is false on the first start.
    m_updates->startUp(!m_firstStart);
}

// Starting an active timer again restarts its countdown; a stopped timer stays stopped.
void TForm1::restartPeriodicSave()
{
    if (m_periodicSave->isActive())
        m_periodicSave->start();
}

// The window stays disabled until finishOpen, which runs about 2 s later (1900 ms, then 100 ms).
// openingFinished enables it again.
void TForm1::openingStarted()
{
    setEnabled(false);
    m_opening->showBusy();
    m_commands->setEnabled(Command::NewList, true);
    Povolit(true);
    // The rows settle first, then the window comes back.
    m_env.clock->after(1900, this,
                       [this] { m_env.clock->after(100, this, [this] { m_listFile->finishOpen(); }); });
}

void TForm1::openingFinished()
{
    m_opening->hideBusy();
    setEnabled(true);
    m_grid->setFocus();
}

void TForm1::tableEmpty()
{
    m_commands->setEnabled(Command::NewList, false);
    Zakazat();
}

void TForm1::showOpenListDialogLater()
{
    QTimer::singleShot(1, this, &TForm1::showOpenListDialog);
}

// The two companion commands are enabled only when their lists hold something. The watched-folders
// search starts only when searchAfterOpening agrees for the current folders.
void TForm1::companionListsLoaded()
{
    if (m_sync)
        m_sync->listOpened();
    const CompanionLists& lists = m_listFile->companions();
    m_commands->setEnabled(Command::SearchWatched, !lists.list(Companion::WatchedFolders).isEmpty());
    m_commands->setEnabled(Command::IgnoredMissing, !lists.list(Companion::IgnoredMissing).isEmpty());
    // New films in the watched folders are offered as soon as the list is open.
    if (searchAfterOpening(m_watched->folders()))
        m_watched->search(true);
}

void TForm1::focusGrid()
{
    m_grid->setFocus();
}

// Only a copy goes through relativeListPaths, so m_settings keeps the paths it holds. The result
// is whether SettingsFile::write succeeded.
bool TForm1::writeSettingsFiles()
{
    Settings written = m_settings;
    relativeListPaths(written, m_env.dataDir);
    return SettingsFile::write(QDir(m_env.dataDir).filePath(text(DataFiles::SettingsFile)), written,
                               *m_env.secrets);
}

// The steps run in a fixed order: end a loading run, note the placement, offer to save, wait for a
// download or synchronisation, then store the settings. Any step that ignores the event leaves the
// window open, and nothing is written to the settings.
void TForm1::closeEvent(QCloseEvent* event)
{
    // A close during a loading run ends the run first; the window closes when it has finished.
    if (m_loading->active()) {
        m_closeAfterRun = true;
        m_loading->Prerusit();
        event->ignore();
        return;
    }
    // The stored position is the frame's, as move() takes it; the size is the outer size.
    const QRect normal = normalGeometry();
    // The offset is the gap between the frame and the client area: a client at (108,131) inside a
    // frame at (100,100) gives (8,31). That offset is taken off the normal geometry's corner.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    WindowPlacement placement;
    placement.normal = QRect(normal.topLeft() - frameOffset,
                             QSize(normal.width() + FrameWidth, normal.height() + FrameHeight));
    placement.maximised = isMaximized();

    // Saving is offered only for a modified list that has films. A minimised window is restored
    // first so that the save prompt can be seen. If Ulozit returns false, the close is called off.
    if (m_films->listModified() && m_films->filmCount() > 0) {
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        if (!m_listFile->Ulozit(SaveMode::Closing)) {
            event->ignore();
            return;
        }
    }

    // A download or a synchronisation still running keeps the program alive, hidden, until it
    // ends and closes again.
    if ((m_updates && m_updates->closeRequested() == update::UpdateController::CloseStep::Wait) ||
        m_sync->closeRequested() == sync::SyncController::CloseStep::Wait) {
        // Hiding instead of closing keeps the process running. The controllers' closeMainWindow
        // signals call close() again later.
        hide();
        event->ignore();
        return;
    }

    capturePlacement(m_settings, placement);
    m_sort.store(m_settings);
    if (m_genrePicker) {
        m_settings.pouze_vybrane_zanry = m_genrePicker->onlySelected();
        m_settings.vsechny_vybrane_zanry = m_genrePicker->allSelected();
    }
    if (m_countryPicker) {
        m_settings.pouze_vybrane_zeme = m_countryPicker->onlySelected();
        m_settings.vsechny_vybrane_zeme = m_countryPicker->allSelected();
    }
    m_renameDialog->options().toSettings(m_settings);
    // The timer's state is written back: an interval of 300000 ms is stored as 5 minutes.
    m_settings.automaticky_ukladat_prubezne = m_periodicSave->isActive();
    m_settings.automaticky_ukladat_po = m_periodicSave->interval() / 60000;
    m_settings.posledni_verze = programVersion();
    if (m_export)
        m_export->saveExtraData();
    // The write itself is handed over as a callback and runs through saveSettingsOnClose with the
    // prompter.
    saveSettingsOnClose(*m_prompter, [this] { return writeSettingsFiles(); });
    event->accept();
}

} // namespace vidorka
