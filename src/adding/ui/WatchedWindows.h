#pragma once

#include "adding/WatchedFolders.h"
#include "adding/ui/VolumeMoveFs.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace vidorka {

class FoundFilesWindow;
class WatchedFoldersDialog;

// The watched folders of the open list with their two windows, for the main window: the command
// "&Sledované složky a ignorované", Ctrl+1 and the search after opening. UI thread.
class WatchedWindows final : public QObject, public WatchedSearchHost
{
    Q_OBJECT

public:
    // watched and ignore: the open list's watched-folders companion list and its ignore list (the
    // one the add dialog uses). parent: the main window.
    WatchedWindows(QStringList& watched, IgnoreList& ignore, FilmList& films, Prompter& prompter,
                   FileChooser& chooser, QWidget* parent);
    ~WatchedWindows() override;

    WatchedFolders& folders() { return m_folders; }
    WatchedFoldersDialog* watchedDialog() const { return m_watchedDialog; }
    FoundFilesWindow* foundWindow() const { return m_foundWindow; }

    // Prohledat_sledovane_slozky (Ctrl+1: false; after opening a list: true, when
    // searchAfterOpening).
    void search(bool automaticky);

    // WatchedSearchHost
    void showFoundFiles(std::vector<WatchedFind> finds) override;
    void showWatchedWindow() override;

    // The main window is disabled while "Nalezené soubory" is shown and enabled (its grid focused)
    // when it goes.
    std::function<void(bool)> setMainWindowEnabled;
    // "Přidat" in "Nalezené soubory": call handFindsToAddDialog, show the add dialog, then start
    // its batch search (AddDialog::Vyhledat_filmy).
    std::function<void(const std::vector<WatchedFind>&)> addFinds;

private:
    VolumeMoveFs m_fs;
    WatchedFolders m_folders;
    Prompter& m_prompter;
    FilmList& m_films;
    WatchedFoldersDialog* m_watchedDialog;
    FoundFilesWindow* m_foundWindow;
};

} // namespace vidorka
