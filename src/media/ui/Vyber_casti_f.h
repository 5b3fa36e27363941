#pragma once

#include "media/RenamePlan.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vidorka {

class UiDispatcher;

// "Výběr části názvu": which part of the names of a film's parts the film's name replaces. The
// proposal stands until the user selects a piece of it with the mouse. UI thread.
class PartChoiceDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit PartChoiceDialog(QWidget* parent = nullptr);

    // Shows the names and the proposal and waits for the answer.
    PartChoice choose(const QStringList& names, const QString& proposal);
    // The answer of the last showing so far ("OK", Enter and Esc give the text).
    PartChoice answer() const;

    QListWidget* namesView() const { return m_names; }
    QLineEdit* textField() const { return m_text; }
    QPushButton* abortButton() const { return m_abort; }
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QListWidget* m_names;
    QLineEdit* m_text;
    QPushButton* m_abort;
    QPushButton* m_skip;
    QPushButton* m_ok;
    PartChoice::Kind m_kind = PartChoice::Ok;
    QString m_selected;
};

// Asks the dialog from the renaming thread, on the UI thread.
class QtPartChooser final : public PartChooser
{
public:
    QtPartChooser(PartChoiceDialog& dialog, UiDispatcher& ui) : m_dialog(dialog), m_ui(ui) {}
    PartChoice choose(const QStringList& names, const QString& proposal) override;

private:
    PartChoiceDialog& m_dialog;
    UiDispatcher& m_ui;
};

} // namespace vidorka
