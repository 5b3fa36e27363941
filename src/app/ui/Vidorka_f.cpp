/*
 * Builds and wires the program's main window. It picks the injected or its own prompter, file
 * chooser and clock, reads the settings file from the data folder, then creates the film list, its
 * list file and the grid's model chain, and connects commands, filter bar, grid and the renaming
 * run to the window's slots. The constructor's order matters: the central layout exists before the
 * command row and grid are added to it, the keys before the grid, the UI dispatcher before
 * renaming, and update checks start before the About box is built. Enabling and disabling the
 * per-film controls, column layout and the busy flag are kept here as well, all on the UI thread.
 */
#include "app/ui/Vidorka_f.h"

#include "adding/AddDialog.h"
#include "adding/AddDialogRun.h"
#include "adding/DesktopHandlers.h"
#include "adding/IgnoreList.h"
#include "adding/Playing.h"
#include "app/AboutBox.h"
#include "app/PortableCopy.h"
#include "app/ui/AddingHost.h"
#include "app/ui/MainKeys.h"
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
#include <QApplication>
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

// The windows library is static: its images need registering before use.
static void initWindowResources()
{
    Q_INIT_RESOURCE(images);
}

namespace vidorka {

namespace {

// Turns a zero-terminated UTF-16 literal, such as the data file names, into a QString.
QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

TForm1::TForm1(const AppEnvironment& env, QWidget* parent) : QMainWindow(parent), m_env(env)
{
    // A missing clock falls back to the system one; every later user takes *m_env.clock, so it
    // must be set before anything else is made.
    if (!m_env.clock)
        m_env.clock = &Clock::system();
    m_prompter = m_env.prompter;
    // Without an injected prompter the window makes and owns one, and m_prompter then points into
    // m_ownPrompter, so the pointer stays valid as long as the window. The chooser below follows
    // the same rule.
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<QtPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    m_chooser = m_env.chooser;
    if (!m_chooser) {
        m_ownChooser = std::make_unique<QtFileChooser>(this);
        m_chooser = m_ownChooser.get();
    }

    const QDir data(m_env.dataDir);
    m_errorLog = std::make_unique<ErrorLog>(data.filePath(text(DataFiles::ErrorLog)), *m_env.clock);
    prepareDataFolder(m_env.dataDir);
    // SettingsFile::read fills m_settings and returns whether the file was there; a missing file
    // marks the first start, which the settings dialog host reads back through firstStartPending.
    m_settingsFileExisted =
        SettingsFile::read(data.filePath(text(DataFiles::SettingsFile)), m_settings, *m_env.secrets);
    m_firstStart = !m_settingsFileExisted;
    // A portable copy keeps its lists relative to its data folder.
    resolveListPaths(m_settings, m_env.dataDir);

    // The film list is a child of the window and is deleted with it; ListFile takes the list, the
    // settings and the services as it is made, so all of them must already exist.
    m_films = new FilmList(*m_env.clock, this);
    m_listFile = std::make_unique<ListFile>(*m_films, m_settings, m_env.dataDir, *m_env.clock, *m_prompter,
                                            *m_chooser);
    m_listFile->setHost(this);
    // The sort column and direction come from the settings and are shown on the grid header in
    // buildGrid.
    m_sort = SortState::remembered(m_settings);

    // The resources must be registered before the icon below loads ":/velikost_16" and
    // ":/velikost_32".
    initWindowResources();
    setWindowIcon([] {
        QIcon icon;
        icon.addFile(QStringLiteral(":/velikost_16"));
        icon.addFile(QStringLiteral(":/velikost_32"));
        return icon;
    }());

    auto* central = new QWidget(this);
    // buildCommands and buildGrid reach this layout through centralWidget()->layout(), so it must
    // be set on the central widget before they run.
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(6, 6, 6, 6);
    setCentralWidget(central);
    buildCommands();
    buildGrid();
    m_commands->onTriggered(Command::NewList, [this] { m_listFile->newList(); });
    m_commands->onTriggered(Command::Open, [this] { openCommand(); });
    m_commands->onTriggered(Command::Save, [this] { m_listFile->Ulozit(SaveMode::WithDialog); });
    // These lambdas only use their members when triggered, so the backups window may be created
    // further down.
    m_commands->onTriggered(Command::Backups, [this] { m_backupsWindow->showWindow(); });
    m_commands->onTriggered(Command::RandomFilm, [this] { pickRandomFilm(); });
    m_media = new MediaWindow(this);
    m_commands->onTriggered(Command::Media, [this] {
        // Media acts on the grid's current row: the shown row is mapped to its film row, and
        // nothing happens when no row is current.
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            m_media->Media_tohoto_filmu(m_films->cell(m_shown->filmRow(current.row()), Col::Files),
                                        *m_prompter);
    });

    m_opening = new BusyWindow(BusyKind::Opening, this);
    m_finishing = new BusyWindow(BusyKind::Finishing, this);

    m_openList = new OpenListDialog(this);
    // Application-modal, so the main window cannot be used while a list is being chosen.
    m_openList->setWindowModality(Qt::ApplicationModal);
    connect(m_openList, &OpenListDialog::openRequested, this, &TForm1::openAutomatic);
    connect(m_openList, &OpenListDialog::chooseOtherRequested, this, [this] { m_listFile->Otevrit(false); });
    connect(m_openList, &OpenListDialog::filesDropped, this, &TForm1::filesDropped);
    // Focus returns to the grid only while the window is enabled.
    connect(m_openList, &OpenListDialog::closed, this, [this] {
        if (isEnabled())
            m_grid->setFocus();
    });

    m_backupsWindow = new BackupsWindow(*m_listFile, *m_prompter, this);
    m_backupsWindow->setWindowModality(Qt::ApplicationModal);
    connect(m_backupsWindow, &BackupsWindow::closed, this, [this] { m_grid->setFocus(); });
    setAcceptDrops(true);

    // Its settings come from applyPeriodicSave, called right after the connection.
    m_periodicSave = new QTimer(this);
    m_periodicSave->setObjectName(QStringLiteral("periodicSave"));
    connect(m_periodicSave, &QTimer::timeout, this, &TForm1::periodicSave);

    applyPeriodicSave();
    applyLook(m_settings.vzhled);
    applyStartPlacement();

    setWindowTitle(QStringLiteral("Vidorka"));
    // Created before buildRenaming, which hands *m_uiDispatcher to the part chooser and the
    // progress window.
    m_uiDispatcher = std::make_unique<QtUiDispatcher>(this);
    buildRenaming();
    buildSync();
    buildAdding();
    buildSettingsDialog();
    // Before the About box, which shows the update state.
    if (m_env.checkForUpdates)
        startUpdates();
    buildFiles();
    buildShell();
    buildExport();
    m_commands->onCopy([this] { copyCommand(); });
    // Save is enabled only while the list is modified; the connection is made before the flag is
    // cleared below, so any signal from that step reaches the command.
    connect(m_films, &FilmList::modifiedChanged, this,
            [this](bool modified) { m_commands->setEnabled(Command::Save, modified); });
    m_films->Prepnout_zmeneno(false);
    m_films->Nazvy_sloupcu(m_settings);
    applyColumnVisibility();
    // The window starts with the grid and per-film controls off until a list is opened; New list
    // is off and Backups stays available.
    Zakazat();
    m_commands->setEnabled(Command::NewList, false);
    m_commands->setEnabled(Command::Backups, true);
}

TForm1::~TForm1()
{
    // Closing waits for a run; a window destroyed without closing must not leave its thread
    // waiting for this one while the members it uses go.
    if (m_loading)
        m_loading->stopForGood();
}

// Adds the command row to the central layout, the window keys and the window-wide shortcuts.
// Ctrl+W and Escape close the window, and Ctrl+C copies, only while the window itself is enabled.
void TForm1::buildCommands()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The cast holds because the constructor put a QVBoxLayout on the central widget before
    // calling this.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addLayout(row);
    m_commands = new MainCommands(this, row, m_settings.herci_s_fotkami);

    // MainKeys reports window commands back to windowCommand, and the first Alt of a run shows the
    // accelerator letters.
    m_keys = new MainKeys(this, [this](WindowCommand c) { windowCommand(c); });
    connect(m_keys, &MainKeys::firstAlt, this, &TForm1::showAccelerators);
    // A text control with a selection takes Ctrl+C itself; otherwise the films are copied.
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    connect(copy, &QShortcut::activated, this, [this] {
        if (isEnabled())
            copyCommand();
    });
    for (QKeySequence key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        auto* sc = new QShortcut(key, this);
        connect(sc, &QShortcut::activated, this, [this] {
            if (isEnabled())
                close();
        });
    }
}

void TForm1::buildGrid()
{
    auto* column = static_cast<QVBoxLayout*>(centralWidget()->layout());
    m_filterBar = new FilterBar(m_settings, *m_env.clock, this);
    // The row follows the window's width; the window's minimum size comes from the layout rules.
    m_filterBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_filterBar);
    // Needs m_keys, so buildCommands must have run first.
    m_keys->setLongTooltipArea(m_filterBar);
    connect(m_filterBar, &FilterBar::filtersChanged, this, &TForm1::applyFilterChange);
    connect(m_filterBar, &FilterBar::focusGridRequested, this, [this] { m_grid->setFocus(); });
    connect(m_filterBar, &FilterBar::pickerRequested, this, &TForm1::openPicker);
    // Clearing a picker's field unticks everything in that picker and applies it, so the filters
    // follow.
    connect(m_filterBar, &FilterBar::pickerCleared, this, [this](bool genres) {
        picker(genres)->clearTicks();
        applyPicker(genres);
    });
    // The chosen database is stored as the rating column in the settings, and the columns are
    // shown and laid out again.
    connect(m_filterBar, &FilterBar::ratingDatabaseChosen, this, [this](int ratingColumn) {
        m_settings.hodnoceni = ratingColumn;
        applyColumnVisibility();
    });

    // FilmTableModel exposes the film list, ShownRowsModel sits on it and maps between shown rows
    // and film rows, and the grid and the cell delegate work on the shown rows.
    m_model = new FilmTableModel(*m_films, this);
    m_shown = new ShownRowsModel(*m_films, m_model, this);
    m_grid = new FilmGrid(*m_films, *m_shown, *m_env.clock, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Filmy"));
    m_cells = new FilmCellDelegate(*m_films, *m_shown, m_grid);
    m_grid->setCellDelegate(m_cells);
    m_cells->setHover(deriveHoverColours(colourFromSetting(m_settings.barva_radku_pod_mysi)),
                      m_settings.oznacovat_radek_pod_mysi);
    m_grid->setWheelMovesSelection(m_settings.rolovat);
    m_grid->setShowGrid(true);
    // Rows are four pixels taller than the font's line height.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    connect(m_grid, &FilmGrid::marksChanged, this, &TForm1::marksChanged);
    connect(m_grid, &FilmGrid::contextMenuRequested, this,
            [this](QPoint at) { m_commands->contextMenu()->popup(at); });
    connect(m_grid, &FilmGrid::keyCommand, this, &TForm1::gridKeyCommand);
    connect(m_grid, &FilmGrid::resized, this, &TForm1::layoutColumns);
    connect(m_grid, &FilmGrid::typed, this,
            [this](const QString& typed) { m_filterBar->typeIntoTitle(typed); });
    QHeaderView* header = m_grid->horizontalHeader();
    header->setFixedHeight(22);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // The header starts with the remembered sort's column and direction.
    header->setSortIndicator(m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &TForm1::headerClicked);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm1::currentFilmChanged);
    // Resizing any column moves the filter bar's fields along with it.
    connect(header, &QHeaderView::sectionResized, this, &TForm1::followColumns);
    buildDetail(column, m_grid);
}

// Lines up the filter bar's fields with the grid columns. The title field spans the title column
// plus the original title column when that is visible: widths 200 and 150 give 350, or 200 alone
// when the original title is hidden.
void TForm1::followColumns()
{
    int title = m_grid->columnWidth(Col::Title);
    if (!m_grid->isColumnHidden(Col::OriginalTitle))
        title += m_grid->columnWidth(Col::OriginalTitle);
    m_filterBar->followColumns(title, m_grid->columnWidth(Col::Genres), m_grid->columnWidth(Col::Director),
                               m_grid->columnWidth(Col::Country));
}

QPushButton* TForm1::button(Command c) const
{
    return m_commands->button(c);
}

QAction* TForm1::menuAction(Command c) const
{
    return m_commands->action(c);
}

void TForm1::Povolit(bool selectFirst)
{
    // Nothing is enabled while the list has no films or the film in row 1 has an empty title; film
    // rows start at 1.
    if (m_films->filmCount() < 1 || m_films->cell(1, Col::Title).isEmpty())
        return;
    // The commands get the number of marked films, the busy flag and whether the list is modified,
    // and set their own states from these.
    m_commands->Povolit(markedCount(*m_films), m_busy, m_films->listModified());
    if (selectFirst)
        m_grid->selectRow(0);
    m_grid->setEnabled(true);
}

void TForm1::Zakazat()
{
    m_commands->Zakazat();
    m_detail->clear();
    m_grid->setEnabled(false);
}

// The flag is always stored, so a later Povolit passes it on; the download command is switched
// directly only while the grid is enabled.
void TForm1::setBusy(bool busy)
{
    m_busy = busy;
    if (m_grid->isEnabled())
        m_commands->Povolit_stahovani(!busy);
}

void TForm1::applyColumnVisibility()
{
    // Model and delegate get the same options from the settings, each column is hidden or shown,
    // and the minimum size follows the shown columns before the widths are recomputed.
    const GridOptions options = gridOptions(m_settings);
    m_model->setOptions(options);
    m_cells->setOptions(options);
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnHidden(c, !isColumnShown(m_settings, c));
    const LayoutColumns columns = LayoutColumns::from(m_settings);
    setMinimumSize(minimumClientSize(columns));
    layoutColumns();
}

void TForm1::layoutColumns()
{
    // Column widths come from computeMainLayout for the window's size and logical DPI, and the
    // leftover width goes to the detail panel.
    LayoutInput input;
    input.columns = LayoutColumns::from(m_settings);
    input.clientWidth = width();
    input.clientHeight = height();
    input.dpi = logicalDpiX();
    const MainLayout layout = computeMainLayout(input);
    // The grid's own frame and scroll bar take their room from the widest column's share.
    int total = 0;
    for (const ColumnSpan& column : layout.columns) {
        m_grid->setColumnWidth(column.col, column.span.width);
        total += column.span.width;
    }
    // This platform's frames and scroll bar may be wider than the design's: the title column gives
    // up the difference rather than the grid scrolling sideways.
    const int overflow = total - m_grid->viewport()->width();
    // Example: columns adding up to 900 in a viewport 880 wide take 20 off the title column, which
    // keeps at least 60; a viewport of width 0, before the grid has been sized, leaves the widths
    // alone.
    if (overflow > 0 && m_grid->viewport()->width() > 0)
        m_grid->setColumnWidth(Col::Title, std::max(60, m_grid->columnWidth(Col::Title) - overflow));
    // The panel is made in buildDetail, which runs after the grid is built, so a layout before
    // that finds no panel.
    if (m_detail)
        m_detail->setExtraWidth(layout.extra);
    followColumns();
}

void TForm1::buildRenaming()
{
    // Creates the disk, media reader, part chooser and rename dialogs; the progress window gets
    // the film list and these services, so they are made first and kept as members.
    m_disk = std::make_unique<DiskFs>();
    m_mediaReader = std::make_unique<LibMediaReader>();
    m_partDialog = new PartChoiceDialog(this);
    m_partChooser = std::make_unique<QtPartChooser>(*m_partDialog, *m_uiDispatcher);
    m_renameDialog = new RenameDialog(*m_prompter, this);
    m_renameDialog->setOptions(RenameOptions::fromSettings(m_settings));
    m_renameProgress = new RenameProgressWindow(
        {*m_films, *m_uiDispatcher, *m_disk, *m_mediaReader, *m_partChooser, *m_prompter}, this);
    // While files are renamed the list must not change under the run: the progress window keeps
    // the main window out of reach, the part choice and questions open above it.
    m_renameProgress->setWindowModality(Qt::ApplicationModal);
    connect(m_renameProgress, &RenameProgressWindow::rowStarted, this, [this](int row) {
        // The run reports film rows; a film the filters hide has no shown row (below 0) and
        // nothing is selected.
        const int shown = m_shown->shownRow(row);
        if (shown >= 0)
            m_grid->selectRow(shown);
    });
    connect(m_renameProgress, &RenameProgressWindow::abortRequested, this,
            [this] { m_finishing->showBusy(); });
    connect(m_renameProgress, &RenameProgressWindow::runFinished, this, [this] {
        // At the end the busy window closes, the busy flag clears and the filter chain runs once
        // more over the list.
        m_finishing->hideBusy();
        setBusy(false);
        applyFilterChange();
        // Someone who minimised the program meanwhile is told the run has ended.
        if (isMinimized()) {
            QApplication::alert(this);
            setWindowState(windowState() & ~Qt::WindowMinimized);
        }
    });
    connect(m_renameProgress, &RenameProgressWindow::minimised, this, [this] {
        // The main window is enabled again before it is minimised along with the run.
        setEnabled(true);
        showMinimized();
    });
    m_commands->onTriggered(Command::RenameFiles, [this] {
        // The worker asks from its own thread: it gets a copy of the lists, which do not change
        // while it runs.
        const CompanionLists& lists = m_listFile->companions();
        auto ignored = [ignoredFiles = lists.list(Companion::Ignored),
                        ignoredMissing = lists.list(Companion::IgnoredMissing)](const QString& path) {
            // A path counts as ignored when it is in either companion list.
            return ignoredFiles.contains(path) || ignoredMissing.contains(path);
        };
        // The busy state is set only when Prejmenovat_soubory returns true; runFinished clears it.
        if (Prejmenovat_soubory(*m_films, *m_prompter, *m_renameDialog, *m_renameProgress, ignored))
            setBusy(true);
    });
}

void TForm1::currentFilmChanged()
{
    // Film row 0 stands for no film: Media needs a current film with files in an enabled grid, and
    // the detail panel gets row 0 while the grid is disabled.
    const int filmRow = m_grid->currentFilmRow();
    const bool hasFiles = filmRow > 0 && !m_films->cell(filmRow, Col::Files).isEmpty();
    m_commands->setEnabled(Command::Media, hasFiles && m_grid->isEnabled());
    showDetail(m_grid->isEnabled() ? filmRow : 0);
}

} // namespace vidorka
