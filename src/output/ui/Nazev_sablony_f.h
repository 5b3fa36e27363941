/*
 * Declares the name window. It keeps references to the caller's sablona and Prompter, so both must
 * outlive it; the accessors expose its field and buttons.
 */
#pragma once

#include "output/Templates.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vidorka {

class Prompter;

// "Název šablony": saves the editors' template under a name, which becomes sablona. UI thread.
class Nazev_sablony_f final : public QDialog
{
    Q_OBJECT

public:
    Nazev_sablony_f(const QString& dataDir, QString& sablona, Prompter& prompter,
                    std::function<TemplatePair()> templates, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();

    QString m_dataDir;
    QString& m_sablona;
    Prompter& m_prompter;
    // Called only at save time to fetch the pair to write.
    std::function<TemplatePair()> m_templates;
    QLineEdit* m_name;
    QPushButton* m_cancel;
    QPushButton* m_ok;
};

} // namespace vidorka
