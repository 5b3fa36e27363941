#pragma once

#include "adding/WatchedFolders.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace vidorka {

// "Sledované složky a ignorované": shows WatchedWindowState and forwards clicks, keys and drops.
// Modal, fixed size; UI thread.
class WatchedFoldersDialog final : public QDialog
{
    Q_OBJECT

public:
    WatchedFoldersDialog(WatchedFolders& folders, FileChooser& chooser, QWidget* parent = nullptr);

    // Shows the window until it is closed.
    void showLists();
    WatchedWindowState& state() { return m_state; }

    QListWidget* list(WatchedWindowState::Side side) const;
    QPushButton* watchButton() const { return m_watch; }
    QPushButton* ignoreFileButton() const { return m_ignoreFile; }
    QPushButton* ignoreFolderButton() const { return m_ignoreFolder; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* closeButton() const { return m_close; }

    // Folders dropped with the pointer at pos (in this window's coordinates).
    void dropFolders(const QStringList& paths, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void done(int result) override;

private:
    void refresh();
    void remove();
    void paintRow(WatchedWindowState::Side side, int row);

    WatchedWindowState m_state;
    QListWidget* m_watched;
    QListWidget* m_ignored;
    QPushButton* m_watch;
    QPushButton* m_ignoreFile;
    QPushButton* m_ignoreFolder;
    QPushButton* m_remove;
    QPushButton* m_close;
    bool m_rightDrag = false;
};

} // namespace vidorka
