#pragma once

#include "core/Backups.h"

#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;

namespace vidorka {

class ListFile;
class Prompter;

// "Zálohy": the lists that have backups, their backups newest first, deleting and restoring.
// UI thread.
class BackupsWindow final : public QDialog
{
    Q_OBJECT

public:
    BackupsWindow(ListFile& listFile, Prompter& prompter, QWidget* parent = nullptr);

    // Nacteni_zaloh, then shows the window.
    void showWindow();
    // Nacteni_zaloh: load the backups.
    void Nacteni_zaloh();

    QListWidget* listsView() const { return m_lists; }
    QListWidget* backupsView() const { return m_backups; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* restoreButton() const { return m_restore; }

    // Smazat_zalohy: delete backups.
    // "Smazat" with the focus in the upper list (all backups of a list) or the lower one.
    void Smazat_zalohy();
    // Smazat_zalohu: delete a backup.
    void Smazat_zalohu();
    // "Obnovit": the backup selected below, over its list, then that list opens.
    void restoreSelected();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBackupsOfSelected();
    void setEmpty();
    void done(int result) override;

    ListFile& m_listFile;
    Prompter& m_prompter;
    std::vector<BackedUpList> m_data;
    QListWidget* m_lists;
    QListWidget* m_backups;
    QPushButton* m_delete;
    QPushButton* m_close;
    QPushButton* m_restore;
    QWidget* m_lastFocus = nullptr;
};

} // namespace vidorka
