#pragma once

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace vidorka {

// Commands of the main window's button row and of its "Další..." menu.
enum class Command
{
    NewList,
    Open,
    Add,
    Remove,
    Update,
    SettingsDialog,
    Sync,
    Statistics,
    More,
    Cast,
    Save,
    RandomFilm,
    RemoveAndDelete,
    SendRatings,
    WatchedFolders,
    IgnoredMissing,
    SearchWatched,
    RemoveMissing,
    ChangeTitle,
    ChangeOriginalTitle,
    RenameFiles,
    RelocateFiles,
    Media,
    Export,
    PortableCopy,
    Backups,
    About,
    Count
};

// The main window's command table: the buttons, the "Další..." menu, their shortcuts, and which
// commands are enabled. A command whose part of the program is not built stays disabled. UI thread.
class MainCommands final : public QObject
{
    Q_OBJECT

public:
    // Builds the buttons into row; castOpen chooses the caption of "Hrají".
    MainCommands(QWidget* window, QBoxLayout* row, bool castOpen);

    QPushButton* button(Command c) const { return m_buttons[std::size_t(c)]; }
    QAction* action(Command c) const { return m_actions[std::size_t(c)]; }
    QMenu* moreMenu() const { return m_moreMenu; }
    // The grid's context menu, made when first needed; its items run the commands above.
    QMenu* contextMenu();
    // "Kopírovat" of the context menu.
    void onCopy(const std::function<void()>& run);

    // Runs run when the command's button is clicked or its menu item chosen.
    void onTriggered(Command c, const std::function<void()>& run);
    void setEnabled(Command c, bool enabled);
    bool isEnabled(Command c) const;

    // Povolit (enable): the per-film commands of a table that shows films; "Odebrat" needs a marked
    // film, "Aktualizovat" an idle program, "Uložit" a modified list.
    void Povolit(int markedFilms, bool busy, bool listModified);
    // Povolit_stahovani (enable loading): the commands that need the list to stand still.
    void Povolit_stahovani(bool state);
    // Zakazat (disable): every per-film command off while no film is shown.
    void Zakazat();

private:
    void addShortcuts(Command c, const std::function<void()>& run);

    QWidget* m_window;
    QMenu* m_moreMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_copyAction = nullptr;
    bool m_copyBuilt = false;
    std::array<QPushButton*, std::size_t(Command::Count)> m_buttons{};
    std::array<QAction*, std::size_t(Command::Count)> m_actions{};
};

} // namespace vidorka
