#include "adding/ui/WatchedWindows.h"

#include "adding/ui/Nalezene_soubory_f.h"
#include "adding/ui/Sledovane_slozky_f.h"

namespace vidorka {

WatchedWindows::WatchedWindows(QStringList& watched, IgnoreList& ignore, FilmList& films, Prompter& prompter,
                               FileChooser& chooser, QWidget* parent)
    : QObject(parent), m_fs(parent), m_folders(watched, ignore, films), m_prompter(prompter), m_films(films),
      m_watchedDialog(new WatchedFoldersDialog(m_folders, chooser, parent)),
      m_foundWindow(new FoundFilesWindow(m_folders, prompter, chooser, m_fs, parent))
{
    connect(m_foundWindow, &FoundFilesWindow::addRequested, this,
            [this](const std::vector<WatchedFind>& finds) {
                if (addFinds)
                    addFinds(finds);
            });
    connect(m_foundWindow, &FoundFilesWindow::windowClosed, this, [this](bool toAddDialog) {
        // The add dialog keeps the main window disabled until it closes.
        if (!toAddDialog && setMainWindowEnabled)
            setMainWindowEnabled(true);
    });
}

WatchedWindows::~WatchedWindows() = default;

void WatchedWindows::search(bool automaticky)
{
    Prohledat_sledovane_slozky(automaticky, m_folders, m_films, m_prompter, *this);
}

void WatchedWindows::showFoundFiles(std::vector<WatchedFind> finds)
{
    if (setMainWindowEnabled)
        setMainWindowEnabled(false);
    m_foundWindow->showFinds(std::move(finds));
}

void WatchedWindows::showWatchedWindow()
{
    m_watchedDialog->showLists();
}

} // namespace vidorka
