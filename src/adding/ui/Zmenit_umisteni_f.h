#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vidorka {

class FileChooser;
class Relocation;

// "Změnit umístění souborů": shows the relocation table and forwards to Relocation. Modal; UI
// thread.
class RelocationDialog final : public QDialog
{
    Q_OBJECT

public:
    RelocationDialog(Relocation& relocation, FileChooser& chooser, QWidget* parent = nullptr);

    // Builds the table from the films concerned and shows the window until it is closed.
    void showTable();

    QTableWidget* table() const { return m_table; }
    QLineEdit* filterField() const { return m_filter; }
    QLineEdit* locationField() const { return m_location; }
    QCheckBox* onlyMissingBox() const { return m_onlyMissing; }
    QCheckBox* deleteBox() const { return m_delete; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* changeAndCloseButton() const { return m_changeClose; }
    QProgressBar* progressBar() const { return m_progress; }

signals:
    // "Změnit" changed the film list (also marks): the main window refreshes.
    void filmsChanged(bool marksCleared);

private:
    void refresh();
    void change(bool closeAfter);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

    Relocation& m_relocation;
    FileChooser& m_chooser;
    QTableWidget* m_table;
    QLineEdit* m_filter;
    QPushButton* m_chooseFilter;
    QLineEdit* m_location;
    QPushButton* m_chooseLocation;
    QCheckBox* m_onlyMissing;
    QCheckBox* m_delete;
    QProgressBar* m_progress;
    QPushButton* m_search;
    QPushButton* m_change;
    QPushButton* m_changeClose;
    QPushButton* m_close;
};

} // namespace vidorka
