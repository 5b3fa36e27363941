/*
 * Builds and runs the About box. UpdateControllerAbout passes each AboutUpdates call straight to
 * the update controller. AboutWindow lays out a white page of labels above a bottom bar and takes
 * every text, link target and update-button state from AboutBoxLogic. refreshStatus copies the
 * logic's status and button state into the widgets after anything that may change them. The two
 * link labels act as links through the window's event filter, and done() turns any close into
 * either wizardRequested or closed.
 */
#include "app/ui/O_programu_f.h"

#include "app/ui/WhitePage.h"
#include "update/UpdateController.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

void UpdateControllerAbout::aboutShown(bool firstRun)
{
    m_updates.aboutShown(firstRun);
}

void UpdateControllerAbout::checkOrUpdate()
{
    // Forwarded to the controller's Zjistit_verzi; no state is kept here.
    m_updates.Zjistit_verzi();
}

QString UpdateControllerAbout::buttonText() const
{
    return m_updates.aboutButtonText();
}

bool UpdateControllerAbout::buttonVisible() const
{
    return m_updates.aboutButtonVisible();
}

QString UpdateControllerAbout::statusText() const
{
    return m_updates.aboutStatusText();
}

namespace {

// Client area of the design; wider text may need more.
constexpr QSize DesignSize(494, 249);

// Plain text keeps markup in the texts from being interpreted, and the accessible name repeats the
// visible text.
QLabel* plainLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WhitePage::font(pixelSize));
    label->setAccessibleName(text);
    return label;
}

QPushButton* button(QStringView caption, QWidget* parent)
{
    auto* b = new QPushButton(caption.toString(), parent);
    b->setAccessibleName(caption.toString());
    return b;
}

} // namespace

AboutWindow::AboutWindow(const QString& versionWithDate, const QString& webBase, AboutUpdates& updates,
                         QWidget* parent)
    : QDialog(parent), m_logic(versionWithDate, webBase, updates)
{
    setWindowTitle(AboutTexts::Caption.toString());
    setAccessibleName(AboutTexts::Caption.toString());

    auto* page = new QWidget(this);
    WhitePage::makeWhite(page);
    QLabel* title = plainLabel(AboutTexts::Title.toString(), 32, page);
    title->setAlignment(Qt::AlignHCenter);
    m_version = plainLabel(m_logic.versionLine(), 13, page);
    m_version->setAlignment(Qt::AlignHCenter);
    m_status = plainLabel(QString(), 13, page);
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setWordWrap(true);
    // Named even while empty, so that a screen reader finds the line the check fills.
    m_status->setAccessibleName(QStringLiteral("Stav verze"));

    auto* contact = new QHBoxLayout;
    contact->addWidget(plainLabel(AboutTexts::Contact.toString(), 13, page));
    contact->addWidget(link(AboutLink::Email, page));
    contact->addStretch();
    auto* web = new QHBoxLayout;
    web->addWidget(plainLabel(AboutTexts::Web.toString(), 13, page));
    web->addWidget(link(AboutLink::Web, page));
    web->addStretch();
    QLabel* donation = plainLabel(AboutTexts::Donation.toString(), 13, page);
    donation->setWordWrap(true);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(12, 8, 12, 8);
    pageLayout->addWidget(title);
    pageLayout->addWidget(m_version);
    pageLayout->addWidget(m_status);
    pageLayout->addSpacing(8);
    pageLayout->addWidget(plainLabel(AboutTexts::Free.toString(), 13, page));
    pageLayout->addLayout(contact);
    pageLayout->addLayout(web);
    pageLayout->addWidget(donation);
    pageLayout->addStretch();

    // bottomBar hands back the bar's layout through barLayout, and the buttons below are added to
    // it.
    QHBoxLayout* barLayout = nullptr;
    QWidget* bar = WhitePage::bottomBar(this, &barLayout);
    // Initial caption only; refreshStatus replaces the text and visibility whenever the logic may
    // have changed.
    m_update = button(m_logic.updateButtonText(), bar);
    m_wizard = button(AboutTexts::Wizard, bar);
    m_close = button(AboutTexts::Close, bar);
    barLayout->addWidget(m_update);
    barLayout->addStretch();
    barLayout->addWidget(m_wizard);
    barLayout->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page, 1);
    layout->addWidget(bar);

    // Refreshed right after the press, so a changed status or caption shows without waiting for
    // another signal.
    connect(m_update, &QPushButton::clicked, this, [this] {
        m_logic.updateButtonPressed();
        refreshStatus();
    });
    connect(m_wizard, &QPushButton::clicked, this, [this] {
        // Set before reject() so that done() emits wizardRequested instead of closed.
        m_toWizard = true;
        reject();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // Filled before measuring so the status line and the button's visibility count in the size
    // hint; activate() makes the layout compute that hint now.
    refreshStatus();
    layout->activate();
    setFixedSize(DesignSize.expandedTo(sizeHint()));
}

QLabel* AboutWindow::link(AboutLink which, QWidget* parent)
{
    // The accessible description carries the target, Tab focus lets the keyboard reach the label,
    // and the event filter gives it its link behaviour.
    QLabel* label = plainLabel(m_logic.linkText(which), 13, parent);
    label->setAccessibleDescription(m_logic.linkTarget(which).toString());
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(this);
    (which == AboutLink::Email ? m_email : m_web) = label;
    return label;
}

void AboutWindow::setLinkHover(QLabel* label, bool hovered)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, hovered ? Qt::blue : Qt::black);
    label->setPalette(palette);
    // Set both in the palette and in a style sheet so the label is drawn blue while hovered and
    // black otherwise.
    label->setStyleSheet(hovered ? QStringLiteral("color: blue;") : QStringLiteral("color: black;"));
    label->setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && (label == m_email || label == m_web)) {
        const AboutLink which = label == m_email ? AboutLink::Email : AboutLink::Web;
        switch (event->type()) {
        case QEvent::Enter:
            setLinkHover(label, true);
            break;
        case QEvent::Leave:
            setLinkHover(label, false);
            break;
        case QEvent::MouseButtonRelease:
            // Only the left button opens the target, but every mouse release on a link is
            // consumed.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                QDesktopServices::openUrl(m_logic.linkTarget(which));
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return, Enter or Space on a focused link opens it; other keys fall through, so Tab
            // still moves on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                QDesktopServices::openUrl(m_logic.linkTarget(which));
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::showAbout(bool firstRun)
{
    // Cleared so a wizard request that never reached done() cannot turn the next close into one.
    m_toWizard = false;
    // Refreshed before showing so the previous status is never seen, then again after shown(),
    // which may change the update state.
    refreshStatus();
    show();
    // Centred after show() so the window's final size is used.
    WhitePage::centreOnParent(this);
    raise();
    activateWindow();
    m_close->setFocus();
    m_logic.shown(firstRun);
    refreshStatus();
}

void AboutWindow::refreshStatus()
{
    m_status->setText(m_logic.statusLine());
    m_update->setText(m_logic.updateButtonText());
    m_update->setAccessibleName(m_logic.updateButtonText());
    m_update->setVisible(m_logic.updateButtonVisible());
}

void AboutWindow::done(int result)
{
    // The base closes the box first, so receivers of either signal see it hidden; m_toWizard is
    // cleared before emitting in case a receiver reopens the box.
    QDialog::done(result);
    if (m_toWizard) {
        m_toWizard = false;
        emit wizardRequested();
        return;
    }
    emit closed();
}

} // namespace vidorka
