/*
 * Builds and drives the main window's command controls: a button row, the "Další..." menu and a
 * lazily built film context menu. Each command's button or menu action is stored in arrays indexed
 * by the command's value. `button()` and `action()` find the control, and handlers attach through
 * `onTriggered`. Window-level shortcuts check at each key press that the window and the command
 * are enabled. Every enable change goes through `setEnabled`, which ANDs the request with
 * `isBuilt`, while `Povolit`, `Povolit_stahovani` and `Zakazat` switch groups of commands at once.
 */
#include "app/ui/MainCommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <optional>
#include <vector>

namespace vidorka {

namespace {

// One row of the command tables. `keys[0]` is also the key shown beside the menu action, and
// either key may be `NoKey`.
struct CommandInfo
{
    Command command;
    const char16_t* caption;
    const char16_t* hint;
    std::array<QKeyCombination, 2> keys;
    bool alwaysActs; // its shortcut acts even while the command looks disabled (Ctrl+O, Ctrl+L)
};

// A default key combination, used to mark an unused key slot; slots equal to it get no shortcut.
constexpr QKeyCombination NoKey{};

// Buttons, left to right.
// clang-format off
const std::array<CommandInfo, 9> ButtonCommands = {{
    {Command::NewList, u"&Nový seznam", u"Vytvoří nový seznam filmů", {Qt::Key_F1, Qt::CTRL | Qt::Key_N}, false},
    {Command::Open, u"O&tevřít", u"Otevře nabídku pro otevření seznamu", {Qt::Key_F2, Qt::CTRL | Qt::Key_O}, true},
    {Command::Add, u"&Přidat", u"Otevře okno pro přidání filmů či seriálů", {Qt::Key_F3, NoKey}, false},
    {Command::Remove, u"&Odebrat", u"Odebere označené filmy", {Qt::Key_F4, NoKey}, false},
    {Command::Update, u"Aktuali&zovat", u"Aktualizuje označené nebo všechny filmy", {Qt::Key_F5, Qt::CTRL | Qt::Key_R}, false},
    {Command::SettingsDialog, u"Nasta&vení", u"Otevře nabídku nastavení", {Qt::Key_F6, NoKey}, false},
    {Command::Sync, u"S&ynchronizovat", u"Synchronizuje filmy s webovou verzí aplikace Vidorka", {Qt::Key_F7, NoKey}, false},
    {Command::Statistics, u"Statisti&ka", u"Otevře statistiku aktuálně zobrazených filmů", {Qt::Key_F8, NoKey}, false},
    {Command::More, u"Dal&ší...", u"", {Qt::Key_F9, NoKey}, false},
}};

// Items of the "Další..." menu, top to bottom.
const std::array<CommandInfo, 17> MenuCommands = {{
    {Command::Save, u"&Uložit", u"", {Qt::CTRL | Qt::Key_S, NoKey}, false},
    {Command::RandomFilm, u"Vybrat náhodný &film", u"", {Qt::CTRL | Qt::Key_H, NoKey}, false},
    {Command::RemoveAndDelete, u"O&debrat a smazat soubory", u"", {NoKey, NoKey}, false},
    {Command::SendRatings, u"Odeslat moje &hodnocení na ČSFD - bohužel kvůli změně ČSFD nejde", u"", {NoKey, NoKey}, false},
    {Command::WatchedFolders, u"&Sledované složky a ignorované", u"", {NoKey, NoKey}, false},
    {Command::IgnoredMissing, u"&Ignorované neexistující", u"", {NoKey, NoKey}, false},
    {Command::SearchWatched, u"&Prohledat sledované složky", u"", {Qt::CTRL | Qt::Key_1, NoKey}, false},
    {Command::RemoveMissing, u"Ode&brat soubory/filmy chybějící na disku", u"", {Qt::CTRL | Qt::Key_2, NoKey}, false},
    {Command::ChangeTitle, u"Změnit &název", u"", {NoKey, NoKey}, false},
    {Command::ChangeOriginalTitle, u"Změnit originální náze&v", u"", {NoKey, NoKey}, false},
    {Command::RenameFiles, u"Pře&jmenovat soubory", u"", {NoKey, NoKey}, false},
    {Command::RelocateFiles, u"Změnit &umístění souborů", u"", {NoKey, NoKey}, false},
    {Command::Media, u"&Média tohoto filmu", u"", {Qt::CTRL | Qt::Key_I, NoKey}, false},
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
    case Command::Media:
    case Command::RenameFiles:
    case Command::RandomFilm:
    case Command::Sync:
    case Command::Cast:
    case Command::Statistics:
    case Command::SettingsDialog:
    case Command::Add:
    case Command::Update:
    case Command::Remove:
    case Command::RemoveAndDelete:
    case Command::WatchedFolders:
    case Command::IgnoredMissing:
    case Command::SearchWatched:
    case Command::RemoveMissing:
    case Command::ChangeTitle:
    case Command::ChangeOriginalTitle:
    case Command::RelocateFiles:
    case Command::Export:
    case Command::PortableCopy:
    case Command::About:
        return true;
    default:
        return false;
    }
}

// Controls that follow the shown films.
constexpr std::array PerFilmCommands = {
    Command::Remove,        Command::Update,      Command::Statistics,          Command::Save,
    Command::RandomFilm,    Command::Export,      Command::RemoveAndDelete,     Command::SendRatings,
    Command::RemoveMissing, Command::ChangeTitle, Command::ChangeOriginalTitle, Command::RenameFiles,
    Command::RelocateFiles, Command::Media,
};

// Searches the buttons first, then the menu. It returns nullptr for a command in neither table,
// such as `Command::Cast`.
const CommandInfo* infoOf(Command c)
{
    for (const CommandInfo& info : ButtonCommands) {
        if (info.command == c)
            return &info;
    }
    for (const CommandInfo& info : MenuCommands) {
        if (info.command == c)
            return &info;
    }
    return nullptr;
}

// The tables hold null-terminated UTF-16 literals, which are converted here.
QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// What a screen reader says for a caption: without its accelerator mark.
QString accessibleCaption(QString caption)
{
    // Every '&' is removed, so "O&tevřít" becomes "Otevřít".
    return caption.remove(u'&');
}

} // namespace

// The menu is built before the buttons so that the More button can take it. Menu actions start
// disabled regardless of `isBuilt`, while each button starts enabled exactly when its command is
// built.
MainCommands::MainCommands(QWidget* window, QBoxLayout* row, bool castOpen)
    : QObject(window), m_window(window)
{
    m_moreMenu = new QMenu(window);
    m_moreMenu->setAccessibleName(QStringLiteral("Další"));
    for (const CommandInfo& info : MenuCommands) {
        QAction* action = m_moreMenu->addAction(text(info.caption));
        m_actions[std::size_t(info.command)] = action;
        if (info.keys[0] != NoKey)
            action->setShortcut(QKeySequence(info.keys[0]));
        action->setShortcutContext(Qt::WidgetShortcut); // the window's own shortcuts decide
        action->setEnabled(false);
        // A menu command's shortcut triggers the action itself.
        addShortcuts(info.command, [action] { action->trigger(); });
    }
    // At each opening, the first enabled item is made active, so keyboard navigation starts on an
    // item that can act.
    connect(m_moreMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : m_moreMenu->actions()) {
            if (a->isEnabled()) {
                m_moreMenu->setActiveAction(a);
                break;
            }
        }
    });

    for (const CommandInfo& info : ButtonCommands) {
        auto* b = new QPushButton(text(info.caption), window);
        // The object name carries the command's numeric value, as "button" followed by
        // `int(info.command)`.
        b->setObjectName(QStringLiteral("button%1").arg(int(info.command)));
        b->setToolTip(text(info.hint));
        b->setAccessibleName(accessibleCaption(text(info.caption)));
        b->setAccessibleDescription(text(info.hint));
        b->setEnabled(isBuilt(info.command));
        m_buttons[std::size_t(info.command)] = b;
        row->addWidget(b);
        // A button shortcut clicks the button, so it reaches the same `clicked` handlers as a
        // mouse click.
        addShortcuts(info.command, [b] { b->click(); });
    }
    m_buttons[std::size_t(Command::More)]->setMenu(m_moreMenu);

    // The cast button is in neither table, so `addShortcuts` is never called for it; only its
    // caption's accelerator and the mouse reach it.
    auto* cast = new QPushButton(window);
    cast->setText(castOpen ? QStringLiteral("H&rají <<") : QStringLiteral("H&rají >>"));
    cast->setToolTip(castOpen ? QStringLiteral("Zavře postranní lištu s fotkami herců")
                              : QStringLiteral("Otevře postranní lištu s fotkami herců"));
    cast->setAccessibleName(QStringLiteral("Hrají"));
    cast->setAccessibleDescription(cast->toolTip());
    cast->setEnabled(isBuilt(Command::Cast));
    m_buttons[std::size_t(Command::Cast)] = cast;
    row->addWidget(cast);
    row->addStretch(1);
}

// Built on first use and cached, so later calls and `onCopy` share one menu.
QMenu* MainCommands::contextMenu()
{
    if (m_contextMenu)
        return m_contextMenu;
    m_contextMenu = new QMenu(m_window);
    m_contextMenu->setAccessibleName(QStringLiteral("Nabídka filmů"));
    struct Item
    {
        const char16_t* caption;
        std::optional<Command> command;
        QKeyCombination key = NoKey; // of the items without a command
    };
    // clang-format off
    const std::array<Item, 11> items = {{
        {u"&Kopírovat", std::nullopt, Qt::CTRL | Qt::Key_C},
        {u"&Vložit", std::nullopt, Qt::CTRL | Qt::Key_V},
        {u"&Odebrat", Command::Remove},
        {u"O&debrat a smazat soubory", Command::RemoveAndDelete},
        {u"&Aktualizovat", Command::Update},
        {u"Odeslat &hodnocení - bohužel kvůli změně ČSFD nejde", Command::SendRatings},
        {u"Změnit &název", Command::ChangeTitle},
        {u"Změnit originální náze&v", Command::ChangeOriginalTitle},
        {u"Pře&jmenovat soubory", Command::RenameFiles},
        {u"Změnit &umístění souborů", Command::RelocateFiles},
        {u"&Export / Tisk", Command::Export},
    }};
    // clang-format on
    std::vector<std::pair<QAction*, std::optional<Command>>> actions;
    for (const Item& item : items) {
        QAction* a = m_contextMenu->addAction(text(item.caption));
        actions.emplace_back(a, item.command);
        // The same keys as the window's own, shown in the menu's shortcut column; the window's
        // shortcuts act, not these.
        const QKeyCombination key = item.command ? infoOf(*item.command)->keys[0] : item.key;
        if (key != NoKey) {
            a->setShortcut(QKeySequence(key));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        // Command items click the command's button, or trigger its menu action, so they run the
        // handlers attached by `onTriggered`. A button click does nothing while the button is
        // disabled.
        if (item.command) {
            const Command c = *item.command;
            connect(a, &QAction::triggered, this, [this, c] {
                if (QPushButton* b = button(c))
                    b->click();
                else
                    action(c)->trigger();
            });
        } else if (item.caption == items[0].caption) {
            m_copyAction = a;
        }
    }
    // Items follow their commands at each opening; "Vložit" has no command of its own and goes
    // with the film commands.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this, actions] {
        // The state of `RandomFilm` stands for the film commands as a whole.
        const bool filmCommands = isEnabled(Command::RandomFilm);
        for (const auto& [a, c] : actions)
            a->setEnabled(c ? isEnabled(*c) : filmCommands && (a != m_copyAction || m_copyBuilt));
    });
    return m_contextMenu;
}

// Each call marks copy as available and adds one more connection, so calling it twice runs `run`
// twice per trigger. It builds the context menu if it does not exist yet.
void MainCommands::onCopy(const std::function<void()>& run)
{
    m_copyBuilt = true;
    connect(contextMenu(), &QMenu::triggered, this, [this, run](QAction* a) {
        if (a == m_copyAction)
            run();
    });
}

// `c` must be in one of the tables, since `info` is used without a null check. One `QShortcut` on
// the window is made per key that is not `NoKey`, and the enable check happens at activation time.
void MainCommands::addShortcuts(Command c, const std::function<void()>& run)
{
    const CommandInfo* info = infoOf(c);
    for (const QKeyCombination key : info->keys) {
        if (key == NoKey)
            continue;
        auto* sc = new QShortcut(QKeySequence(key), m_window);
        // Computed once, so only a built command with `alwaysActs` runs its shortcut while
        // `isEnabled(c)` is false, and only while the window itself is enabled.
        const bool alwaysActs = info->alwaysActs && isBuilt(c);
        connect(sc, &QShortcut::activated, this, [this, c, run, alwaysActs] {
            if (m_window->isEnabled() && (isEnabled(c) || alwaysActs))
                run();
        });
    }
}

// A button is preferred over a menu action. If the command has neither, nothing is connected, and
// each call adds another handler.
void MainCommands::onTriggered(Command c, const std::function<void()>& run)
{
    if (QPushButton* b = button(c))
        connect(b, &QPushButton::clicked, this, run);
    else if (QAction* a = action(c))
        connect(a, &QAction::triggered, this, run);
}

// A command that is not built stays disabled whatever is requested:
// `setEnabled(Command::SendRatings, true)` leaves it disabled.
void MainCommands::setEnabled(Command c, bool enabled)
{
    enabled = enabled && isBuilt(c);
    if (QPushButton* b = button(c))
        b->setEnabled(enabled);
    if (QAction* a = action(c))
        a->setEnabled(enabled);
}

// `c` must have a button or a menu action, since `action(c)` is dereferenced without a check.
bool MainCommands::isEnabled(Command c) const
{
    if (QPushButton* b = button(c))
        return b->isEnabled();
    return action(c)->isEnabled();
}

// With 0 marked films, busy and unmodified, Remove, the download commands and Save turn off, while
// Statistics, Export and RemoveAndDelete turn on.
void MainCommands::Povolit(int markedFilms, bool busy, bool listModified)
{
    setEnabled(Command::Remove, markedFilms > 0);
    for (Command c : {Command::Statistics, Command::Export, Command::RemoveAndDelete})
        setEnabled(c, true);
    Povolit_stahovani(!busy);
    setEnabled(Command::Save, listModified);
}

// These are the commands that follow the download state; `Povolit` passes `!busy`.
void MainCommands::Povolit_stahovani(bool state)
{
    for (Command c : {Command::Update, Command::RandomFilm, Command::RemoveMissing, Command::ChangeTitle,
                      Command::ChangeOriginalTitle, Command::RenameFiles, Command::RelocateFiles})
        setEnabled(c, state);
}

// Turns off every per-film command, including Media and SendRatings, which `Povolit` does not turn
// back on.
void MainCommands::Zakazat()
{
    for (Command c : PerFilmCommands)
        setEnabled(c, false);
}

} // namespace vidorka
