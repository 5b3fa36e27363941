#pragma once

#include "app/SettingsDialogLogic.h"
#include "app/ui/MainCommands.h"
#include "browsing/Keys.h"
#include "browsing/Sorting.h"
#include "core/AppEnvironment.h"
#include "core/ListFile.h"
#include "core/Settings.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QPushButton;
class QTableView;
class QTimer;
class QVBoxLayout;

namespace vidorka {

namespace update {
class UpdateController;
}
namespace sync {
class SyncController;
class Synchronizace_f;
} // namespace sync
class TemplateEditorGroup;

class BackupsWindow;
class DiskFs;
class LibMediaReader;
class MediaWindow;
class PartChoiceDialog;
class QtPartChooser;
class RenameDialog;
class RenameProgressWindow;
class QtUiDispatcher;
class BusyWindow;
class ErrorLog;
class FilmList;
class FilmCellDelegate;
class FilmGrid;
class MainKeys;
class DetailPanel;
class StatisticsWindow;
class WatchedDateDialog;
class CustomValueEditor;
class FilmGridRows;
class PickerWindow;
class GenrePickerWindow;
class CountryPickerWindow;
class FilmTableModel;
class FilterBar;
class ShownRowsModel;
class OpenListDialog;
class SettingsDialog;
class AddingHost;
class AddDialog;
class AddDialogRun;
class AddDialogWindow;
class SkippedFilesDialog;
class IgnoreList;
class FileCommands;
class WatchedWindows;
class FilmFiles;
class DesktopHandlers;
class Launcher;
class WatchedTimer;
class RatingPromptDialog;
class WizardWindow;
class AboutWindow;
class AboutUpdates;
class Tisk_f;
struct FilesChange;
struct Endpoints;
namespace csfd {
class LoadingRun;
class LoadingWindows;
class AlternativeTitlesWindows;
} // namespace csfd

// The main window: the command buttons, the film grid, and the program's start-up and closing.
// UI thread.
class TForm1 final : public QMainWindow, private ListFileHost, private SettingsDialogHost
{
    Q_OBJECT
    friend class AddingHost;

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

    update::UpdateController* updates() const { return m_updates.get(); }
    QPushButton* button(Command c) const;
    QAction* menuAction(Command c) const;
    FilmGrid* grid() const { return m_grid; }
    FilterBar* filterBar() const { return m_filterBar; }
    DetailPanel* detailPanel() const { return m_detail; }
    // The genre (true) or country (false) picker, made when first needed.
    PickerWindow* picker(bool genres);

    OpenListDialog* openListDialog() const { return m_openList; }
    AddDialogWindow* addWindow() const { return m_addWindow; }
    csfd::LoadingRun* loadingRun() const { return m_loading.get(); }
    csfd::LoadingWindows* loadingWindows() const { return m_loadingWindows; }
    FileCommands* fileCommands() const { return m_fileCommands; }
    WatchedWindows* watchedWindows() const { return m_watched; }
    csfd::AlternativeTitlesWindows* titlesWindows() const { return m_titles; }
    WatchedTimer* watchedTimer() const { return m_watchedTimer; }
    // "Přehrát": the current film's selected file; the watched timer starts when it played.
    void playCurrentFilm();
    // Where played programs start (tests record them).
    void setLauncher(std::unique_ptr<Launcher> launcher);
    // Made when first opened.
    SettingsDialog* settingsDialog();
    // The wizard and the About box, made when first needed.
    WizardWindow* wizard();
    AboutWindow* aboutWindow();
    // "Export / Tisk", made when first needed.
    Tisk_f* exportWindow();
    // "Nasta&vení" (F6), the wizard and the synchronisation's "&Otevřít nastavení".
    void openSettings();
    BackupsWindow* backupsWindow() const { return m_backupsWindow; }

    // The busy windows "Otevírání" and "Dokončování", shown by long operations.
    BusyWindow* openingWindow() const { return m_opening; }
    BusyWindow* finishingWindow() const { return m_finishing; }

    // Zapamatovat_film (remember the film) and Obnovit_film (restore the film): around a change of
    // the shown rows the current film is remembered and made current again afterwards, scrolled
    // into view (rows are found by their url, not their number).
    void Zapamatovat_film() override;
    // Obnovit_film: restore the film.
    void Obnovit_film();
    // Povolit_filtry (enable the filters): the end of every filter change. Filtering goes on with
    // the current conditions (unless films are loading), the remembered film is selected again and
    // the per-film controls follow whether any film is shown.
    void Povolit_filtry();
    // One pass of the filter chain after a control changed.
    void applyFilterChange();
    // A loading run keeps every row shown; at its end the filters apply again.
    void setLoadingFilms(bool loading);
    // While the loading window is shown the current film is not remembered.
    void setLoadingWindowVisible(bool visible) { m_loadingWindowVisible = visible; }

    // Povolit (enable) and Zakazat (disable) the per-film controls and the grid.
    void Povolit(bool selectFirst);
    void Zakazat();
    // Loading, renaming or synchronising runs: the periodic save waits and "Aktualizovat" is off.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildCommands();
    void buildGrid();
    void headerClicked(int column);
    void currentFilmChanged();
    void marksChanged();
    void pickRandomFilm();
    void openPicker(bool genres);
    void applyPicker(bool genres);
    void windowCommand(WindowCommand command);
    void gridKeyCommand(GridKey key, Qt::KeyboardModifiers modifiers);
    void startUpdates();
    void buildRenaming();
    void buildSync();
    // The add dialog and the loading run.
    void buildAdding();
    // "Přidat", or files dropped or pasted (they go straight into the dialog).
    void openAddDialog(const QStringList& files);
    // Vlozit (paste), Ctrl+V: ČSFD addresses are loaded, files open or are added.
    void Vlozit();
    void addDialogHidden();
    // Films' files on disk: removing films, the missing-files check, relocation, watched folders,
    // playing and alternative titles.
    void buildFiles();
    void filesChanged(const FilesChange& change);
    void changeTitle(int column);
    void loadingFinished(bool keepDialogOpen);
    // The detail panel below the grid, the cast sidebar beside it, the editors and statistics.
    void buildDetail(QVBoxLayout* column, QWidget* grid);
    void toggleSidebar();
    // The first Alt of a run: the captions that had none get their accelerator letters.
    void showAccelerators();
    void openEditor(int filmRow, int column);
    void showDetail(int filmRow);
    // Ctrl+C and "Kopírovat": selected text, else the films through the clipboard template.
    void copyCommand();
    TemplateEditorGroup& templates();
    void followColumns();
    // Column widths from the layout arithmetic for the window's width.
    void layoutColumns();
    void applyStartPlacement();
    void runStartChoice();
    void periodicSave();
    bool writeSettingsFiles();
    void showOpenListDialog();
    void openAutomatic(const QString& path);

    // ListFileHost
    void setCaption(const QString& caption) override;
    void reapplyFilters() override;
    void Vycistit() override;
    void sortTable(int column, bool descending) override;
    int sortColumn() const override { return m_sort.column; }
    bool sortDescending() const override { return m_sort.descending; }
    void restartPeriodicSave() override;
    void openingStarted() override;
    void openingFinished() override;
    void tableEmpty() override;
    void showOpenListDialogLater() override;
    void companionListsLoaded() override;
    void checkFiles() override;
    void focusGrid() override;
    void listSaved(const QString& path) override;

    // SettingsDialogHost
    void buildSettingsDialog();
    // The wizard, the About box and the portable copy.
    void buildShell();
    // "&Export / Tisk...".
    void buildExport();
    void showWizardLater(bool firstStart);
    void columnsChanged() override;
    void headerCaptionsChanged() override;
    QRect mainWindowFrame() const override { return frameGeometry(); }
    QRect workArea() const override;
    bool mainWindowMaximised() const override { return isMaximized(); }
    void setMainWindowFrame(const QRect& frame) override;
    void detailPanelChanged() override;
    void hoverHighlightChanged() override;
    void hoverDelayChanged(int milliseconds) override;
    void wheelModeChanged() override;
    void periodicSaveChanged() override { applyPeriodicSave(); }
    void recountHd() override;
    void reorderFiles() override;
    bool firstStartPending() const override { return m_firstStart; }
    void firstStartClosed() override;
    void restoreMainWindow() override;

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
    ShownRowsModel* m_shown = nullptr;
    FilmCellDelegate* m_cells = nullptr;
    FilterBar* m_filterBar = nullptr;
    bool m_loadingFilms = false;
    FilmGrid* m_grid = nullptr;
    GenrePickerWindow* m_genrePicker = nullptr;
    CountryPickerWindow* m_countryPicker = nullptr;
    MainCommands* m_commands = nullptr;
    MainKeys* m_keys = nullptr;
    QTimer* m_periodicSave = nullptr;
    BusyWindow* m_opening = nullptr;
    BusyWindow* m_finishing = nullptr;
    OpenListDialog* m_openList = nullptr;
    BackupsWindow* m_backupsWindow = nullptr;
    SettingsDialog* m_settingsDialog = nullptr;
    SortState m_sort;
    std::unique_ptr<QtUiDispatcher> m_uiDispatcher;
    std::unique_ptr<update::UpdateController> m_updates;
    // After the dispatcher: its worker is joined first.
    std::unique_ptr<sync::SyncController> m_sync;
    // In this order: the run outlives the dialog's objects and is joined before what it uses goes.
    std::unique_ptr<Endpoints> m_endpoints;
    std::unique_ptr<IgnoreList> m_ignore;
    std::unique_ptr<AddingHost> m_addingHost;
    std::unique_ptr<csfd::LoadingRun> m_loading;
    std::unique_ptr<AddDialogRun> m_addRun;
    std::unique_ptr<AddDialog> m_addDialog;
    AddDialogWindow* m_addWindow = nullptr;
    SkippedFilesDialog* m_skippedWindow = nullptr;
    csfd::LoadingWindows* m_loadingWindows = nullptr;
    FileCommands* m_fileCommands = nullptr;
    WatchedWindows* m_watched = nullptr;
    std::unique_ptr<DesktopHandlers> m_handlers;
    std::unique_ptr<Launcher> m_launcher;
    std::unique_ptr<FilmFiles> m_filmFiles;
    WatchedTimer* m_watchedTimer = nullptr;
    RatingPromptDialog* m_ratingPrompt = nullptr;
    csfd::AlternativeTitlesWindows* m_titles = nullptr;
    WizardWindow* m_wizard = nullptr;
    std::unique_ptr<AboutUpdates> m_aboutUpdates;
    AboutWindow* m_about = nullptr;
    Tisk_f* m_export = nullptr;
    bool m_settingsFileExisted = false;
    bool m_closeAfterRun = false;
    sync::Synchronizace_f* m_syncWindow = nullptr;
    TemplateEditorGroup* m_templates = nullptr;
    DetailPanel* m_detail = nullptr;
    StatisticsWindow* m_stats = nullptr;
    WatchedDateDialog* m_watchedDialog = nullptr;
    CustomValueEditor* m_customEditor = nullptr;
    std::unique_ptr<FilmGridRows> m_editorRows;
    QString m_captionBase = QStringLiteral("Vidorka");
    MediaWindow* m_media = nullptr;
    std::unique_ptr<DiskFs> m_disk;
    std::unique_ptr<LibMediaReader> m_mediaReader;
    std::unique_ptr<QtPartChooser> m_partChooser;
    PartChoiceDialog* m_partDialog = nullptr;
    RenameDialog* m_renameDialog = nullptr;
    RenameProgressWindow* m_renameProgress = nullptr;
    QString m_rememberedUrl;
    bool m_loadingWindowVisible = false;
    bool m_firstStart = false;
    bool m_shownOnce = false;
    bool m_startupFinished = false;
    bool m_busy = false;
};

} // namespace vidorka
