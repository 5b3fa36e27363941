#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vidorka::csfd {

class TitleChoice;

// "Změnit název": the names ČSFD lists the film under, with their flags, and a name of one's own.
// Shows TitleChoice and forwards OK (the button, Enter, a double-click on a row) as okPressed;
// Esc and the close box only close. Application-modal, never waits in a loop of its own. UI thread.
class Zmenit_nazev_f final : public QDialog
{
    Q_OBJECT

public:
    explicit Zmenit_nazev_f(TitleChoice& choice, QWidget* parent = nullptr);

    // Shows the choice's caption, enabled state, rows and focus.
    void showChoice();

    QTableWidget* list() const { return m_list; }
    QLineEdit* ownText() const { return m_own; }
    QPushButton* okButton() const { return m_ok; }

signals:
    // The choice holds the typed text and the selected row by then.
    void okPressed();
    // Closed by OK, Esc or the close box, after the dialog was emptied.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void pressOk();

    TitleChoice& m_choice;
    QTableWidget* m_list;
    QLineEdit* m_own;
    QPushButton* m_ok;
};

} // namespace vidorka::csfd
