#pragma once

#include "adding/WatchedFolders.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vidorka {

// "Nalezené soubory": shows FoundFiles, renames in place, forwards the buttons and keys. Not
// modal; while it is shown the main window is disabled (by its host). UI thread.
class FoundFilesWindow final : public QDialog
{
    Q_OBJECT

public:
    FoundFilesWindow(WatchedFolders& folders, Prompter& prompter, FileChooser& chooser, RenameFs& fs,
                     QWidget* parent = nullptr);

    void showFinds(std::vector<WatchedFind> finds);
    FoundFiles& finds() { return m_found; }

    QListWidget* list() const { return m_list; }
    QPushButton* moveButton() const { return m_move; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* closeButton() const { return m_close; }

signals:
    // "Přidat": the finds go to the add dialog (handFindsToAddDialog), which is then shown and
    // searches; this window is already hidden.
    void addRequested(std::vector<vidorka::WatchedFind> finds);
    // The window closed or was hidden: unless its finds went to the add dialog, enable the main
    // window and focus its grid.
    void windowClosed(bool toAddDialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void itemEdited(QListWidgetItem* item);
    void removeRows();
    void add();

    FoundFiles m_found;
    QListWidget* m_list;
    QPushButton* m_move;
    QPushButton* m_remove;
    QPushButton* m_add;
    QPushButton* m_close;
    bool m_filling = false;
    bool m_rightDrag = false;
    bool m_handingOver = false;
};

} // namespace vidorka
