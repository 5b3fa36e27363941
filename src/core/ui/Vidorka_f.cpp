/*
 * The program's main window: a row of command buttons, a "Další..." menu and the film grid, wired
 * to a ListFile that opens and saves lists and is given the window as its host. Commands come from
 * tables of CommandInfo whose controls are stored in m_buttons and m_actions by Command value.
 * setCommandEnabled keeps every unbuilt command disabled, and Povolit and Zakazat switch the
 * per-film commands with the list's contents. The start choice runs after the first show, and
 * closing saves a modified list, then writes the settings with the window placement, sort and
 * periodic save state.
 */
#include "core/ui/Vidorka_f.h"

#include "browsing/Sorting.h"
#include "core/Clock.h"
#include "core/DataDir.h"
#include "core/ErrorLog.h"
#include "core/FilmList.h"
#include "core/GridColumns.h"
#include "core/ListFile.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "core/Version.h"
#include "core/ui/BusyWindow.h"
#include "core/ui/FilmTableModel.h"
#include "core/ui/Looks.h"
#include "core/ui/Otevrit_seznam_f.h"
#include "core/ui/QtFileChooser.h"
#include "core/ui/QtPrompter.h"
#include "core/ui/Zalohy_f.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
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

// Client area of the window for an outer size of the settings file (standard frame 16 × 38 px).
constexpr int FrameWidth = 16;
constexpr int FrameHeight = 38;

// One row per command: keys holds up to two shortcuts, with NoKey marking an unused slot.
struct CommandInfo
{
    Command command;
    const char16_t* caption;
    const char16_t* hint;
    std::array<QKeyCombination, 2> keys;
    bool alwaysActs; // acts even while disabled-looking commands would not (Ctrl+O, Ctrl+L)
};

// A default-constructed key combination, compared against to skip empty shortcut slots.
constexpr QKeyCombination NoKey{};

// Buttons, left to right.
// clang-format off
const std::array<CommandInfo, 9> ButtonCommands = {{
    {Command::NewList, u"&Nový seznam", u"Vytvoří nový seznam filmů", {Qt::Key_F1, Qt::CTRL | Qt::Key_N}, false},
    {Command::Open, u"O&tevřít", u"Otevře nabídku pro otevření seznamu", {Qt::Key_F2, Qt::CTRL | Qt::Key_O}, true},
    {Command::Add, u"&Přidat", u"Otevře okno pro přidání filmů či seriálů", {Qt::Key_F3, NoKey}, false},
    {Command::Remove, u"&Odebrat", u"Odebere označené filmy", {Qt::Key_F4, NoKey}, false},
    {Command::Update, u"Aktuali&zovat", u"Aktualizuje označené nebo všechny filmy", {Qt::Key_F5, Qt::CTRL | Qt::Key_R}, false},
    {Command::SettingsDialog, u"&Nastavení", u"Otevře nabídku nastavení", {Qt::Key_F6, NoKey}, false},
    {Command::Sync, u"S&ynchronizovat", u"Synchronizuje filmy s webovou verzí aplikace Vidorka", {Qt::Key_F7, NoKey}, false},
    {Command::Statistics, u"S&tatistika", u"Otevře statistiku aktuálně zobrazených filmů", {Qt::Key_F8, NoKey}, false},
    {Command::More, u"Dal&ší...", u"", {Qt::Key_F9, NoKey}, false},
}};

// Items of the "Další..." menu, top to bottom.
const std::array<CommandInfo, 17> MenuCommands = {{
    {Command::Save, u"&Uložit", u"", {Qt::CTRL | Qt::Key_S, NoKey}, false},
    {Command::RandomFilm, u"Vybrat náhodný &film (Control + H)", u"", {Qt::CTRL | Qt::Key_H, NoKey}, false},
    {Command::RemoveAndDelete, u"O&debrat a smazat soubory", u"", {NoKey, NoKey}, false},
    {Command::SendRatings, u"Odeslat moje &hodnocení na ČSFD - bohužel kvůli změně ČSFD nejde", u"", {NoKey, NoKey}, false},
    {Command::WatchedFolders, u"&Sledované složky a ignorované", u"", {NoKey, NoKey}, false},
    {Command::IgnoredMissing, u"&Ignorované neexistující", u"", {NoKey, NoKey}, false},
    {Command::SearchWatched, u"&Prohledat sledované složky (Control + + (1))", u"", {Qt::CTRL | Qt::Key_1, NoKey}, false},
    {Command::RemoveMissing, u"Ode&brat soubory/filmy chybějící na disku (Control + ě (2))", u"", {Qt::CTRL | Qt::Key_2, NoKey}, false},
    {Command::ChangeTitle, u"Změnit &název", u"", {NoKey, NoKey}, false},
    {Command::ChangeOriginalTitle, u"Změnit originální náze&v", u"", {NoKey, NoKey}, false},
    {Command::RenameFiles, u"Pře&jmenovat soubory", u"", {NoKey, NoKey}, false},
    {Command::RelocateFiles, u"Změnit &umístění souborů", u"", {NoKey, NoKey}, false},
    {Command::Media, u"&Média tohoto filmu (Control + I)", u"", {Qt::CTRL | Qt::Key_I, NoKey}, false},
    {Command::Export, u"&Export / Tisk...", u"", {Qt::CTRL | Qt::Key_P, NoKey}, false},
    {Command::PortableCopy, u"Vytvořit přenosnou ve&rzi", u"", {NoKey, NoKey}, false},
    {Command::Backups, u"&Zálohy", u"", {Qt::CTRL | Qt::Key_L, NoKey}, true},
    {Command::About, u"&O programu", u"", {NoKey, NoKey}, false},
}};
// clang-format on

// Commands whose behaviour exists in this build; every other control stays disabled.
bool isBuilt(Command c)
{
    switch (c) {
    case Command::NewList:
    case Command::Open:
    case Command::More:
    case Command::Save:
    case Command::Backups:
        return true;
    default:
        return false;
    }
}

// Controls that follow the shown films (Povolit / Zakazat).
constexpr std::array PerFilmCommands = {
    Command::Remove,        Command::Update,      Command::Statistics,          Command::Save,
    Command::RandomFilm,    Command::Export,      Command::RemoveAndDelete,     Command::SendRatings,
    Command::RemoveMissing, Command::ChangeTitle, Command::ChangeOriginalTitle, Command::RenameFiles,
    Command::RelocateFiles, Command::Media,
};

// The command tables hold UTF-16 literals; this wraps them as QString.
QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

TForm1::TForm1(const AppEnvironment& env, QWidget* parent) : QMainWindow(parent), m_env(env)
{
    // A missing clock, prompter or chooser is replaced: the clock by the system clock, the other
    // two by Qt ones owned through m_ownPrompter and m_ownChooser, so m_prompter and m_chooser are
    // never null past this point.
    if (!m_env.clock)
        m_env.clock = &Clock::system();
    m_prompter = m_env.prompter;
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
    // True when the settings file could not be read; runStartChoice passes it on to Spousteni.
    m_firstStart =
        !SettingsFile::read(data.filePath(text(DataFiles::SettingsFile)), m_settings, *m_env.secrets);

    m_films = new FilmList(*m_env.clock, this);
    // ListFile takes the films, settings, clock, prompter and chooser by reference, so all of them
    // must exist before it.
    m_listFile = std::make_unique<ListFile>(*m_films, m_settings, m_env.dataDir, *m_env.clock, *m_prompter,
                                            *m_chooser);
    m_listFile->setHost(this);
    // Sort state comes from the settings here and goes back in closeEvent; razeni 1 means
    // descending.
    m_sortColumn = m_settings.razeni_sloupec;
    m_sortDescending = m_settings.razeni == 1;

    // Registered before the icon reads its images from the resources.
    initWindowResources();
    setWindowIcon([] {
        QIcon icon;
        icon.addFile(QStringLiteral(":/velikost_16"));
        icon.addFile(QStringLiteral(":/velikost_32"));
        return icon;
    }());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(6, 6, 6, 6);
    setCentralWidget(central);
    // buildCommands must run before the connects below, which fetch controls from m_buttons and
    // m_actions; buildGrid after it puts the grid below the button row.
    buildCommands();
    buildGrid();
    connect(button(Command::NewList), &QPushButton::clicked, this, [this] { m_listFile->newList(); });
    connect(button(Command::Open), &QPushButton::clicked, this, &TForm1::openCommand);
    connect(menuAction(Command::Save), &QAction::triggered, this,
            [this] { m_listFile->Ulozit(SaveMode::WithDialog); });
    // The lambda reads m_backupsWindow only when triggered, so it may be created further down.
    connect(menuAction(Command::Backups), &QAction::triggered, this,
            [this] { m_backupsWindow->showWindow(); });

    m_opening = new BusyWindow(BusyKind::Opening, this);
    m_finishing = new BusyWindow(BusyKind::Finishing, this);

    m_openList = new OpenListDialog(this);
    // Application-modal, so the main window takes no input while it is open.
    m_openList->setWindowModality(Qt::ApplicationModal);
    connect(m_openList, &OpenListDialog::openRequested, this, &TForm1::openAutomatic);
    // Choose other goes to ListFile's chooser route, Otevrit(false); dropped or pasted files are
    // handled as for the main window.
    connect(m_openList, &OpenListDialog::chooseOtherRequested, this, [this] { m_listFile->Otevrit(false); });
    connect(m_openList, &OpenListDialog::filesDropped, this, &TForm1::filesDropped);
    // Focus goes back to the grid only if the window is enabled; openingStarted disables it while
    // a list opens.
    connect(m_openList, &OpenListDialog::closed, this, [this] {
        if (isEnabled())
            m_grid->setFocus();
    });

    m_backupsWindow = new BackupsWindow(*m_listFile, *m_prompter, this);
    m_backupsWindow->setWindowModality(Qt::ApplicationModal);
    // Focus returns to the grid whenever the backups window closes.
    connect(m_backupsWindow, &BackupsWindow::closed, this, [this] { m_grid->setFocus(); });
    setAcceptDrops(true);

    m_periodicSave = new QTimer(this);
    m_periodicSave->setObjectName(QStringLiteral("periodicSave"));
    connect(m_periodicSave, &QTimer::timeout, this, &TForm1::periodicSave);

    // Timer, look and placement follow the settings read above; the placement is set before the
    // window is first shown.
    applyPeriodicSave();
    applyLook(m_settings.vzhled);
    applyStartPlacement();

    setWindowTitle(QStringLiteral("Vidorka"));
    // Connected before the flag is reset below, so Save follows the modified flag from the start.
    connect(m_films, &FilmList::modifiedChanged, this,
            [this](bool modified) { setCommandEnabled(Command::Save, modified); });
    m_films->Prepnout_zmeneno(false);
    m_films->Nazvy_sloupcu(m_settings);
    applyColumnVisibility();
    // Starts with no list: per-film commands and grid off, New list off, Backups on.
    Zakazat();
    setCommandEnabled(Command::NewList, false);
    setCommandEnabled(Command::Backups, true);
}

TForm1::~TForm1() = default;

void TForm1::buildCommands()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addLayout(row);

    // A shortcut acts only while the window is enabled, and then if its control is enabled or the
    // command is both alwaysActs and built; Ctrl+O thus opens even while Open looks disabled.
    auto addShortcuts = [this](const CommandInfo& info, const std::function<void()>& run) {
        for (const QKeyCombination key : info.keys) {
            if (key == NoKey)
                continue;
            auto* sc = new QShortcut(QKeySequence(key), this);
            connect(sc, &QShortcut::activated, this, [this, info, run] {
                if (!isEnabled())
                    return;
                // Button commands are looked up first; menu commands have no button and use their
                // action.
                const bool enabled = m_buttons[std::size_t(info.command)]
                                         ? m_buttons[std::size_t(info.command)]->isEnabled()
                                         : m_actions[std::size_t(info.command)]->isEnabled();
                if (enabled || (info.alwaysActs && isBuilt(info.command)))
                    run();
            });
        }
    };

    m_moreMenu = new QMenu(this);
    for (const CommandInfo& info : MenuCommands) {
        QAction* action = m_moreMenu->addAction(text(info.caption));
        m_actions[std::size_t(info.command)] = action;
        // Only keys[0] is shown beside the menu item.
        if (info.keys[0] != NoKey)
            action->setShortcut(QKeySequence(info.keys[0]));
        action->setShortcutContext(Qt::WidgetShortcut); // the window's own shortcuts decide
        action->setEnabled(false);
        addShortcuts(info, [action] { action->trigger(); });
    }
    // On opening, the first enabled item becomes active, so arrow keys start on an item that
    // works.
    connect(m_moreMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_moreMenu->actions()) {
            if (a->isEnabled()) {
                m_moreMenu->setActiveAction(a);
                break;
            }
        }
    });

    for (const CommandInfo& info : ButtonCommands) {
        auto* b = new QPushButton(text(info.caption), this);
        b->setObjectName(QStringLiteral("button%1").arg(int(info.command)));
        b->setToolTip(text(info.hint));
        // Buttons start enabled only if built; the constructor narrows this later through
        // setCommandEnabled.
        b->setEnabled(isBuilt(info.command));
        m_buttons[std::size_t(info.command)] = b;
        row->addWidget(b);
        addShortcuts(info, [b] { b->click(); });
    }
    // The More button pops up the menu instead of acting on its own.
    m_buttons[std::size_t(Command::More)]->setMenu(m_moreMenu);

    auto* cast = new QPushButton(this);
    // The cast button's caption and tip follow herci_s_fotkami: "<<" when the side bar is set
    // open, ">>" otherwise; it stays disabled unless Cast is built.
    const bool open = m_settings.herci_s_fotkami;
    cast->setText(open ? QStringLiteral("H&rají <<") : QStringLiteral("H&rají >>"));
    cast->setToolTip(open ? QStringLiteral("Zavře postranní lištu s fotkami herců")
                          : QStringLiteral("Otevře postranní lištu s fotkami herců"));
    cast->setEnabled(isBuilt(Command::Cast));
    m_buttons[std::size_t(Command::Cast)] = cast;
    row->addWidget(cast);
    row->addStretch(1);

    // Ctrl+W and Esc close the window, but not while it is disabled.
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
    m_model = new FilmTableModel(*m_films, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setFixedHeight(22);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setWordWrap(false);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(m_grid, 1);
}

QPushButton* TForm1::button(Command c) const
{
    return m_buttons[std::size_t(c)];
}

QAction* TForm1::menuAction(Command c) const
{
    return m_actions[std::size_t(c)];
}

void TForm1::setCommandEnabled(Command c, bool enabled)
{
    // Unbuilt commands stay disabled whatever the caller asks; a command may have only a button or
    // only an action, so each is checked for null.
    enabled = enabled && isBuilt(c);
    if (QPushButton* b = m_buttons[std::size_t(c)])
        b->setEnabled(enabled);
    if (QAction* a = m_actions[std::size_t(c)])
        a->setEnabled(enabled);
}

void TForm1::Povolit(bool selectFirst)
{
    // Does nothing for an empty list or one whose first film has no title; film rows are numbered
    // from 1.
    if (m_films->filmCount() < 1 || m_films->cell(1, Col::Title).isEmpty())
        return;
    bool anyMarked = false;
    // Stops at the first marked film; Remove is enabled only if one exists.
    for (int r = 1; r <= m_films->filmCount() && !anyMarked; ++r)
        anyMarked = m_films->film(r).marked;
    setCommandEnabled(Command::Remove, anyMarked);
    for (Command c : {Command::Statistics, Command::Export, Command::RemoveAndDelete})
        setCommandEnabled(c, true);
    // Update stays off while m_busy is set.
    setCommandEnabled(Command::Update, !m_busy);
    setCommandEnabled(Command::Save, m_films->listModified());
    if (selectFirst)
        m_grid->selectRow(0);
    m_grid->setEnabled(true);
}

void TForm1::Zakazat()
{
    for (Command c : PerFilmCommands)
        setCommandEnabled(c, false);
    m_grid->setEnabled(false);
}

void TForm1::Zapamatovat_film()
{
    // Skipped while m_loadingWindowVisible is set, keeping the URL remembered before.
    if (m_loadingWindowVisible)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // Grid rows start at 0 and film rows at 1, hence the +1; the film is kept by URL, not
    // position, so a reorder does not lose it.
    m_rememberedUrl = current.isValid() ? m_films->cell(current.row() + 1, Col::Url) : QString();
}

void TForm1::Obnovit_film()
{
    // An empty URL gives row 0, and any row below 1 leaves the selection unchanged; otherwise film
    // row r selects grid row r − 1.
    const int row = m_rememberedUrl.isEmpty() ? 0 : m_films->findByUrl(m_rememberedUrl);
    if (row < 1)
        return;
    m_grid->selectRow(row - 1);
    m_grid->scrollTo(m_model->index(row - 1, 0));
}

void TForm1::applyColumnVisibility()
{
    // Widths are set only for shown columns.
    for (int c = 0; c < ColumnCount; ++c) {
        const bool shown = isColumnShown(m_settings, c);
        m_grid->setColumnHidden(c, !shown);
        if (shown)
            m_grid->setColumnWidth(c, initialColumnWidth(m_settings, c));
    }
}

void TForm1::applyPeriodicSave()
{
    // Minutes from the settings, at least 1; 5 gives 300000 ms, and closeEvent divides by 60000 to
    // store it back.
    m_periodicSave->setInterval(std::max(1, m_settings.automaticky_ukladat_po) * 60000);
    if (m_settings.automaticky_ukladat_prubezne)
        m_periodicSave->start();
    else
        m_periodicSave->stop();
}

void TForm1::periodicSave()
{
    // Called on every tick; ListFile decides from the backups window's visibility and m_busy
    // whether a silent save is due.
    if (m_listFile->periodicSaveDue(m_backupsWindow->isVisible(), m_busy))
        m_listFile->Ulozit(SaveMode::Silent);
}

void TForm1::applyStartPlacement()
{
    ScreenGeometry geometry;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        geometry.workArea = screen->availableGeometry();
        geometry.screenHeight = screen->geometry().height();
        // Whatever the panels take at the bottom of the screen.
        geometry.taskbarHeight = screen->geometry().bottom() - geometry.workArea.bottom();
    }
    const WindowPlacement p = startPlacement(m_settings, geometry);
    move(p.normal.topLeft());
    // The placement holds the outer size, so the frame allowance is taken off; 800×600 gives a
    // client of 784×562.
    resize(p.normal.width() - FrameWidth, p.normal.height() - FrameHeight);
    if (p.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show widens the window and starts the start choice; later shows skip both.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A remembered size already holds the widening.
    if (isOwnLook(m_settings.vzhled) && !m_settings.pamatovat_velikost && !isMaximized())
        widenForLook(this);
    // Deferred by a timer so the window is on screen before any list opens or dialog appears.
    QTimer::singleShot(1, this, &TForm1::runStartChoice);
}

void TForm1::runStartChoice()
{
    const StartChoice choice = Spousteni(m_env.arguments, m_settings, m_firstStart);
    switch (choice.action) {
    case StartAction::OpenList:
        openAutomatic(choice.path);
        break;
    case StartAction::OpenListDialog:
        showOpenListDialogLater();
        break;
    case StartAction::Wizard: // the wizard is not built yet
    case StartAction::Nothing:
        break;
    }
    // Set whichever action was taken, including none.
    m_startupFinished = true;
}

void TForm1::openAutomatic(const QString& path)
{
    // The path is handed to ListFile first; Otevrit(true) then opens it, while Otevrit(false) is
    // the chooser route.
    m_listFile->setListToOpen(path);
    m_listFile->Otevrit(true);
}

void TForm1::openCommand()
{
    // With no recent lists stored there is nothing to pick from, so the file chooser is used
    // directly.
    if (m_settings.seznamy.isEmpty())
        m_listFile->Otevrit(false);
    else
        showOpenListDialog();
}

void TForm1::showOpenListDialog()
{
    m_openList->showFor(m_settings.seznamy);
}

void TForm1::filesDropped(const QStringList& paths)
{
    if (ListFile::isSingleListFile(paths))
        openAutomatic(paths.constFirst());
    // Other files are for adding films, which this build does not have yet.
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    // Only local files are kept, as in OpenListDialog.
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    filesDropped(paths);
}

void TForm1::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TForm1::rememberCurrentFilm()
{
    Zapamatovat_film();
}

void TForm1::reapplyFilters()
{
    // The filter row is not built yet; every film is shown, so only the current film returns.
    Obnovit_film();
}

void TForm1::resetFilters()
{
    // Nothing to reset until the filter row exists.
}

void TForm1::sortFilms(int column, bool descending)
{
    // Kept for closeEvent to store; sortOrder computes the new order from the current films and
    // FilmList applies it.
    m_sortColumn = column;
    m_sortDescending = descending;
    m_films->reorder(sortOrder(m_films->films(), column, descending));
}

void TForm1::restartPeriodicSave()
{
    // start() on a running timer begins the interval again; a stopped timer stays stopped.
    if (m_periodicSave->isActive())
        m_periodicSave->start();
}

void TForm1::openingStarted()
{
    // The window stays disabled until openingFinished; BusyWindow enables itself, so it still
    // looks active on top.
    setEnabled(false);
    m_opening->showBusy();
    setCommandEnabled(Command::NewList, true);
    // Per-film commands are switched on and the first row selected while the busy window shows.
    Povolit(true);
    // The rows settle first, then the window comes back.
    QTimer::singleShot(1900, this,
                       [this] { QTimer::singleShot(100, this, [this] { m_listFile->finishOpen(); }); });
}

void TForm1::openingFinished()
{
    m_opening->hideBusy();
    // Enabled again, so keys and shortcuts act once more.
    setEnabled(true);
    m_grid->setFocus();
}

void TForm1::tableEmpty()
{
    // An emptied table turns off New list too, on top of every per-film command.
    setCommandEnabled(Command::NewList, false);
    Zakazat();
}

void TForm1::showOpenListDialogLater()
{
    // Deferred by a timer so the dialog appears after the current event has finished.
    QTimer::singleShot(1, this, &TForm1::showOpenListDialog);
}

void TForm1::companionListsLoaded()
{
    const CompanionLists& lists = m_listFile->companions();
    // Each command is on only when its companion list has entries, and only if built.
    setCommandEnabled(Command::SearchWatched, !lists.list(Companion::WatchedFolders).isEmpty());
    setCommandEnabled(Command::IgnoredMissing, !lists.list(Companion::IgnoredMissing).isEmpty());
}

void TForm1::focusGrid()
{
    m_grid->setFocus();
}

bool TForm1::writeSettingsFiles()
{
    // The result of the write, which saveSettingsOnClose uses as its writer.
    return SettingsFile::write(QDir(m_env.dataDir).filePath(text(DataFiles::SettingsFile)), m_settings,
                               *m_env.secrets);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The stored position is the frame's, as move() takes it; the size is the outer size.
    const QRect normal = normalGeometry();
    // The title bar and border above and left of the client area; subtracting it turns
    // normalGeometry's client position into the frame position move() takes, and adding the frame
    // allowance gives the outer size.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    WindowPlacement placement;
    placement.normal = QRect(normal.topLeft() - frameOffset,
                             QSize(normal.width() + FrameWidth, normal.height() + FrameHeight));
    // normalGeometry is the restored geometry, so a maximised window also keeps its normal size.
    placement.maximised = isMaximized();

    if (m_films->listModified() && m_films->filmCount() > 0) {
        // Restored from minimised so the save prompt can be seen.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        // When Ulozit returns false the close is refused and no settings are written.
        if (!m_listFile->Ulozit(SaveMode::Closing)) {
            event->ignore();
            return;
        }
    }

    capturePlacement(m_settings, placement);
    m_settings.razeni_sloupec = m_sortColumn;
    m_settings.razeni = m_sortDescending ? 1 : 0;
    // The timer's actual state is stored, not the one read at start.
    m_settings.automaticky_ukladat_prubezne = m_periodicSave->isActive();
    m_settings.automaticky_ukladat_po = m_periodicSave->interval() / 60000;
    // The running version is recorded as the last one used.
    m_settings.posledni_verze = programVersion();
    saveSettingsOnClose(*m_prompter, [this] { return writeSettingsFiles(); });
    event->accept();
}

} // namespace vidorka
