#pragma once

#include "core/AppEnvironment.h"
#include "core/ListFile.h"
#include "core/Settings.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

namespace vidorka {

class BackupsWindow;
class BusyWindow;
class ErrorLog;
class FilmList;
class FilmTableModel;
class OpenListDialog;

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

// The main window: the command buttons, the film grid, and the program's start-up and closing.
// UI thread.
class TForm1 final : public QMainWindow, private ListFileHost
{
    Q_OBJECT

public:
    explicit TForm1(const AppEnvironment& env, QWidget* parent = nullptr);
    ~TForm1() override;

    FilmList& films() { return *m_films; }
    Settings& settings() { return m_settings; }
    ListFile& listFile() { return *m_listFile; }
    ErrorLog& errorLog() { return *m_errorLog; }
    Prompter& prompter() { return *m_prompter; }
    const QString& dataDir() const { return m_env.dataDir; }
    bool isFirstStart() const { return m_firstStart; }
    bool startupFinished() const { return m_startupFinished; }

    QPushButton* button(Command c) const;
    QAction* menuAction(Command c) const;
    QTableView* grid() const { return m_grid; }

    OpenListDialog* openListDialog() const { return m_openList; }
    BackupsWindow* backupsWindow() const { return m_backupsWindow; }

    // The busy windows "Otevírání" and "Dokončování", shown by long operations.
    BusyWindow* openingWindow() const { return m_opening; }
    BusyWindow* finishingWindow() const { return m_finishing; }

    // Remember the current film around a change of the shown rows and make it current again
    // afterwards, scrolled into view (rows are found by their url, not their number).
    void Zapamatovat_film();
    void Obnovit_film();
    // While the loading window is shown the current film is not remembered.
    void setLoadingWindowVisible(bool visible) { m_loadingWindowVisible = visible; }

    // Enable or disable the per-film controls.
    void Povolit(bool selectFirst);
    void Zakazat();
    // Shows or hides columns as the settings decide.
    void applyColumnVisibility();
    // Applies the periodic-save settings to its timer.
    void applyPeriodicSave();

    // "Otevřít": the open-list dialog, or the system's open dialog when no list was opened yet.
    void openCommand();
    // A file list dropped or pasted: one list file opens, anything else goes to adding films.
    void filesDropped(const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildCommands();
    void buildGrid();
    void setCommandEnabled(Command c, bool enabled);
    void applyStartPlacement();
    void runStartChoice();
    void periodicSave();
    bool writeSettingsFiles();
    void showOpenListDialog();
    void openAutomatic(const QString& path);

    // ListFileHost
    void setCaption(const QString& caption) override;
    void rememberCurrentFilm() override;
    void reapplyFilters() override;
    void resetFilters() override;
    void sortFilms(int column, bool descending) override;
    int sortColumn() const override { return m_sortColumn; }
    bool sortDescending() const override { return m_sortDescending; }
    void restartPeriodicSave() override;
    void openingStarted() override;
    void openingFinished() override;
    void tableEmpty() override;
    void showOpenListDialogLater() override;
    void companionListsLoaded() override;
    void focusGrid() override;

    AppEnvironment m_env;
    Settings m_settings;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter* m_prompter = nullptr;
    std::unique_ptr<FileChooser> m_ownChooser;
    FileChooser* m_chooser = nullptr;
    std::unique_ptr<ErrorLog> m_errorLog;
    FilmList* m_films = nullptr;
    std::unique_ptr<ListFile> m_listFile;
    FilmTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QMenu* m_moreMenu = nullptr;
    QTimer* m_periodicSave = nullptr;
    BusyWindow* m_opening = nullptr;
    BusyWindow* m_finishing = nullptr;
    OpenListDialog* m_openList = nullptr;
    BackupsWindow* m_backupsWindow = nullptr;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    QString m_rememberedUrl;
    bool m_loadingWindowVisible = false;
    std::array<QPushButton*, std::size_t(Command::Count)> m_buttons{};
    std::array<QAction*, std::size_t(Command::Count)> m_actions{};
    bool m_firstStart = false;
    bool m_shownOnce = false;
    bool m_startupFinished = false;
    bool m_busy = false;
};

} // namespace vidorka
