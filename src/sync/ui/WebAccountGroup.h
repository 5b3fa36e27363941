#pragma once

#include "sync/SyncCommand.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vidorka {

class Clock;

namespace sync {

class SyncController;

// The settings dialog's group "Propojení s webovou verzí Vidorky": the account fields, registration
// and the settings upload. The dialog embeds it; the password is masked and only its digest is
// kept. UI thread.
class WebAccountGroup final : public QGroupBox
{
    Q_OBJECT

public:
    WebAccountGroup(SyncController& controller, const Clock& clock, QWidget* parent = nullptr);

    // Upozornit_na_registracni_udaje (draw attention to the account): a green frame for 3000 ms.
    void Upozornit_na_registracni_udaje();
    bool attentionShown() const { return m_attention; }

    QLineEdit* loginField() const { return m_login; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* registerButton() const { return m_register; }
    QPushButton* uploadButton() const { return m_upload; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    SyncController& m_controller;
    const Clock& m_clock;
    AccountGroup m_account;
    QLabel* m_noAccount;
    QPushButton* m_register;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QPushButton* m_upload;
    bool m_attention = false;
    int m_attentionRound = 0;
};

} // namespace sync
} // namespace vidorka
