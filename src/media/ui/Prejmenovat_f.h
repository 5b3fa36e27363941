#pragma once

#include "media/RenameTemplate.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vidorka {

class Prompter;

// "Přejmenovat soubory": the renaming options. "OK" accepts only texts that may go into file names.
// UI thread.
class RenameDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit RenameDialog(Prompter& prompter, QWidget* parent = nullptr);

    // The options shown; the separator starts as a blank on every showing.
    void setOptions(const RenameOptions& options);
    RenameOptions options() const;

    QLineEdit* colonEdit() const { return m_colon; }
    QLineEdit* slashEdit() const { return m_slash; }
    QLineEdit* templateEdit() const { return m_template; }
    QLineEdit* keepEdit() const { return m_keep; }
    QLineEdit* separatorEdit() const { return m_separator; }
    QRadioButton* byOriginalButton() const { return m_byOriginal; }
    QCheckBox* folderBox() const { return m_folder; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void tryAccept();

    Prompter& m_prompter;
    QRadioButton* m_byTitle;
    QRadioButton* m_byOriginal;
    QLineEdit* m_colon;
    QLineEdit* m_slash;
    QCheckBox* m_folder;
    QLineEdit* m_template;
    QListWidget* m_placeholders;
    QLineEdit* m_keep;
    QLineEdit* m_separator;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace vidorka
