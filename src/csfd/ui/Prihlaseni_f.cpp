#include "csfd/ui/Prihlaseni_f.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka::csfd {

namespace {

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // Enter is handled by the fields themselves (the login field moves on, the password field
    // presses the middle button), so no button may take it as the default.
    b->setAutoDefault(false);
    b->setAccessibleName(caption);
    return b;
}

} // namespace

Prihlaseni_f::Prihlaseni_f(QWidget* parent)
    : QDialog(parent), m_login(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_dontDownload(button(LoginTexts::DontDownload, this)), m_middle(button(LoginTexts::Cancel, this)),
      m_save(button(LoginTexts::Save, this))
{
    setWindowTitle(LoginTexts::Caption);
    setModal(true);

    auto* intro = new QLabel(LoginTexts::Intro, this);
    intro->setAccessibleName(LoginTexts::Intro);
    m_login->setAccessibleName(LoginTexts::Login);
    m_password->setAccessibleName(LoginTexts::Password);
    m_password->setEchoMode(QLineEdit::Password);
    // The hint of the password field names the field only: a hint showing its text would put the
    // password on the screen in the clear.
    m_password->setToolTip(LoginTexts::Password);

    auto* form = new QFormLayout;
    form->addRow(LoginTexts::Login, m_login);
    form->addRow(LoginTexts::Password, m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_dontDownload);
    buttons->addStretch();
    buttons->addWidget(m_middle);
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_login, &QLineEdit::textChanged, this, &Prihlaseni_f::fieldsChanged);
    connect(m_password, &QLineEdit::textChanged, this, &Prihlaseni_f::fieldsChanged);
    connect(m_login, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, m_middle, &QPushButton::click);
    connect(m_middle, &QPushButton::clicked, this, [this] { finish(m_form.middle()); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_form.saveEnabled())
            finish(m_form.save());
    });
    connect(m_dontDownload, &QPushButton::clicked, this, [this] {
        finish(LoginChoice{LoginAction::DontDownload, {}, {}});
    });
    fieldsChanged();
}

void Prihlaseni_f::fieldsChanged()
{
    m_form.setFields(m_login->text(), m_password->text());
    m_login->setToolTip(m_login->text());
    m_middle->setText(m_form.middleCaption());
    m_middle->setAccessibleName(m_form.middleCaption());
    m_save->setEnabled(m_form.saveEnabled());
}

void Prihlaseni_f::finish(const LoginChoice& choice)
{
    m_choice = choice;
    accept();
}

LoginChoice Prihlaseni_f::ask(const QString& knownLogin)
{
    m_choice = LoginChoice{};
    m_login->setText(knownLogin);
    m_password->clear();
    m_login->setFocus();
    // The run reads the answer as soon as this returns, so the dialog must be modal here.
    exec();
    // Nothing of the password stays in the window between showings.
    m_password->clear();
    LoginChoice choice = m_choice;
    m_choice = LoginChoice{};
    return choice;
}

} // namespace vidorka::csfd
