#pragma once

#include <QDialog>
#include <QSet>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vidorka {

class AddDialog;
class AddTableModel;
class FileChooser;
struct Settings;

// "Přidat", the add dialog's window: shows the AddDialog's state and forwards the user's actions
// to it. Not modal; the main window is disabled while it is shown. UI thread.
class AddDialogWindow final : public QDialog
{
    Q_OBJECT

public:
    // csfdBase: the ČSFD address in use ("Další výsledky" builds addresses on it).
    AddDialogWindow(AddDialog& dialog, Settings& settings, FileChooser& chooser, QString csfdBase,
                    QWidget* parent = nullptr);

    AddDialog& logic() const { return m_dialog; }
    AddTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* nameFilterEdit() const { return m_nameFilter; }
    QLineEdit* extensionsEdit() const { return m_extensions; }
    QLineEdit* folderEdit() const { return m_folder; }
    QLineEdit* searchEdit() const { return m_search; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* moreButton() const { return m_more; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* closeAndAddButton() const { return m_closeAndAdd; }
    QCheckBox* seriesBox() const { return m_series; }
    QCheckBox* byFolderNameBox() const { return m_byFolderName; }
    QCheckBox* ignoreRemovedBox() const { return m_ignoreRemoved; }
    QCheckBox* titleFromFileBox() const { return m_titleFromFile; }
    QRadioButton* resultButton(int k) const { return m_slots[std::size_t(k)].radio; }
    QLabel* resultTitle(int k) const { return m_slots[std::size_t(k)].title; }
    QLabel* resultInfo(int k) const { return m_slots[std::size_t(k)].info; }
    QLabel* folderLabel() const { return m_folderLabel; }
    QLabel* tableLabel() const { return m_tableLabel; }
    QLabel* resultsLabel() const { return m_resultsLabel; }

    // "Zavřít": hides the window and clears what is left.
    void closeDialog();
    // "Zavřít a přidat".
    void closeAndAdd();
    // Ctrl+V: the clipboard's files.
    void pasteFiles();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot
    {
        QRadioButton* radio = nullptr;
        QLabel* title = nullptr;
        QLabel* info = nullptr;
    };

    void refresh();
    void followSelection();
    void chooseFolder();
    void addFiles(const QStringList& paths);
    bool tableKey(QKeyEvent* key);
    bool enterKey(QKeyEvent* key);
    int rowAt(const QPoint& viewportPos) const;

    AddDialog& m_dialog;
    Settings& m_settings;
    FileChooser& m_chooser;
    QString m_csfdBase;
    AddTableModel* m_model;
    QLineEdit* m_nameFilter;
    QLineEdit* m_extensions;
    QLabel* m_folderLabel;
    QLineEdit* m_folder;
    QPushButton* m_choose;
    QPushButton* m_scan;
    QCheckBox* m_byFolderName;
    QLabel* m_tableLabel;
    QTableView* m_table;
    QPushButton* m_remove;
    QLineEdit* m_search;
    QPushButton* m_searchButton;
    QPushButton* m_more;
    QLabel* m_resultsLabel;
    std::array<Slot, 4> m_slots;
    QCheckBox* m_series;
    QPushButton* m_close;
    QPushButton* m_add;
    QPushButton* m_closeAndAdd;
    QCheckBox* m_ignoreRemoved;
    QCheckBox* m_titleFromFile;
    bool m_refreshing = false;
    bool m_rightDrag = false;
    bool m_insertDown = false;
    // Left and Right held down: the selected row stays while results are stepped through.
    QSet<int> m_slotKeysHeld;
};

} // namespace vidorka
