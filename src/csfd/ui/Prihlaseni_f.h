#pragma once

#include "csfd/ui/LoginForm.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vidorka::csfd {

// "Přihlášení na ČSFD": asks for the ČSFD login when a run would download the own rating and no
// password is known. Shows LoginForm and forwards its buttons; the password is masked and never
// appears in a hint or an accessible text. UI thread.
class Prihlaseni_f final : public QDialog
{
    Q_OBJECT

public:
    explicit Prihlaseni_f(QWidget* parent = nullptr);

    // Shows the dialog modally with the known login and an empty password.
    LoginChoice ask(const QString& knownLogin);

    QLineEdit* loginEdit() const { return m_login; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* dontDownloadButton() const { return m_dontDownload; }
    QPushButton* middleButton() const { return m_middle; }
    QPushButton* saveButton() const { return m_save; }

private:
    void fieldsChanged();
    void finish(const LoginChoice& choice);

    LoginForm m_form;
    LoginChoice m_choice;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QPushButton* m_dontDownload;
    QPushButton* m_middle;
    QPushButton* m_save;
};

} // namespace vidorka::csfd
