#pragma once

#include "adding/IgnoredMissingView.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vidorka {

class IgnoredMissing;

// "Ignorované neexistující": the kept missing files, which the user can release. Modal; UI thread.
class IgnoredMissingDialog final : public QDialog
{
    Q_OBJECT

public:
    IgnoredMissingDialog(IgnoredMissing& list, QWidget* parent = nullptr);

    // Shows the window until it is closed.
    void showList();

    QListWidget* list() const { return m_listWidget; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    const IgnoredMissingView& view() const { return m_view; }

signals:
    // Something was released: the list is modified, "&Ignorované neexistující" follows isEmpty().
    void listChanged();

private:
    void fill(int selected);
    void paintRow(int index);
    void removeSelected();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

    IgnoredMissingView m_view;
    QListWidget* m_listWidget;
    QPushButton* m_remove;
    QPushButton* m_removeAll;
    QPushButton* m_close;
    bool m_rightDrag = false;
    bool m_dragMark = false;
};

} // namespace vidorka
