/*
 * Builds the settings dialog's account group and keeps its widgets in step with an AccountGroup,
 * which decides the login hint, whether the password and upload are enabled and what gets stored.
 * The user's edits go to the AccountGroup, and refresh then copies its state back into the
 * widgets. Signals from the controller clear the password, ask for the attention frame, and
 * re-check the upload button when a run starts or ends. The attention frame is a flag that
 * paintEvent draws over the group box and that a Clock callback clears again.
 */
#include "sync/ui/WebAccountGroup.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "sync/SyncController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka::sync {

namespace {

// How long the green attention frame stays, in milliseconds; Upozornit_na_registracni_udaje hands
// it to Clock::after.
constexpr int AttentionMs = 3000;

} // namespace

WebAccountGroup::WebAccountGroup(SyncController& controller, const Clock& clock, QWidget* parent)
    : QGroupBox(AccountGroup::groupCaption(), parent), m_controller(controller), m_clock(clock),
      m_account(controller.settings(), controller.endpoints()),
      m_noAccount(new QLabel(QStringLiteral("Nemáte účet?"), this)),
      m_register(new QPushButton(m_account.registerCaption(), this)), m_login(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_upload(new QPushButton(m_account.uploadCaption(), this))
{
    setAccessibleName(title());
    m_noAccount->setAccessibleName(m_noAccount->text());
    m_register->setAccessibleName(m_register->text());
    m_upload->setAccessibleName(m_upload->text());
    // These accessible names also become the visible form labels in the loop below, so they keep
    // their colons.
    m_login->setAccessibleName(QStringLiteral("Login:"));
    m_password->setAccessibleName(QStringLiteral("Heslo:"));
    // Masked, and Qt then offers no copy or drag of the text either.
    m_password->setEchoMode(QLineEdit::Password);

    // The captions carry the service's name: the buttons never squeeze them.
    for (QPushButton* button : {m_register, m_upload})
        button->setMinimumWidth(button->sizeHint().width());
    // The first row holds "Nemáte účet?" and the register button; the stretch after them keeps
    // both at the left edge.
    auto* registration = new QHBoxLayout;
    registration->addWidget(m_noAccount);
    registration->addWidget(m_register);
    registration->addStretch();
    auto* fields = new QFormLayout;
    for (QLineEdit* field : {m_login, m_password}) {
        // Each label takes its field's accessible name as its text, and setBuddy ties it to that
        // field.
        auto* label = new QLabel(field->accessibleName(), this);
        label->setAccessibleName(label->text());
        label->setBuddy(field);
        fields->addRow(label, field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(registration);
    layout->addLayout(fields);
    layout->addWidget(m_upload, 0, Qt::AlignLeft);

    m_login->setText(controller.settings().vidorka_com_login);
    // The field gets the AccountGroup's initial text rather than a stored password, since only the
    // password's digest is kept.
    m_password->setText(m_account.initialPasswordText());
    // Runs before any connection exists, so the hint and enabled states are right when the group
    // first shows.
    refresh();

    // Only the user's own typing stores anything; filling and clearing the fields do not.
    connect(m_login, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_account.loginEdited(text);
        refresh();
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_account.passwordEdited(text);
        refresh();
    });
    connect(m_register, &QPushButton::clicked, &controller, &SyncController::openWebPage);
    connect(m_upload, &QPushButton::clicked, &controller, &SyncController::uploadSettings);
    // Clears the field and the AccountGroup together, then refresh works out the upload button and
    // the rest again.
    connect(&controller, &SyncController::passwordCleared, this, [this] {
        m_password->clear();
        m_account.clearPassword();
        refresh();
    });
    connect(&controller, &SyncController::attentionRequested, this,
            &WebAccountGroup::Upozornit_na_registracni_udaje);
    // The upload button's enabled state depends on the controller's running flag, so each change
    // re-runs refresh.
    connect(&controller, &SyncController::runningChanged, this, &WebAccountGroup::refresh);
}

void WebAccountGroup::refresh()
{
    // Reads everything from the AccountGroup and the controller and stores nothing, so it can be
    // called any number of times.
    m_login->setToolTip(m_account.loginHint());
    m_password->setEnabled(m_account.passwordEnabled());
    // One run at a time: the upload waits while a chain works.
    m_upload->setEnabled(m_account.uploadEnabled() && !m_controller.running());
}

void WebAccountGroup::Upozornit_na_registracni_udaje()
{
    m_attention = true;
    // Each request bumps the round, and the timer compares its captured round with it. Example:
    // requests at 0 ms (round 1) and 2000 ms (round 2). At 3000 ms the first timer sees 1 ≠ 2 and
    // returns, and at 5000 ms the second timer hides the frame.
    const int round = ++m_attentionRound;
    // Schedules a repaint so paintEvent draws the frame.
    update();
    // A second request restarts the 3000 ms.
    m_clock.after(AttentionMs, this, [this, round] {
        if (round != m_attentionRound)
            return;
        m_attention = false;
        update();
    });
}

void WebAccountGroup::paintEvent(QPaintEvent* event)
{
    // The base group box is painted first, so the frame lies on top of it.
    QGroupBox::paintEvent(event);
    if (!m_attention)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 160, 0), 2));
    // A 2 px pen is centred on its line. Moving the rectangle 1 px inward on each side keeps the
    // whole stroke inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace vidorka::sync
