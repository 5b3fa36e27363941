#include "csfd/ui/Nacitani_dat_f.h"

#include "csfd/ProgressSource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vidorka::csfd {

namespace {

// The bar's colour for each state, as the taskbar shows them: normal green, error red, paused yellow.
QColor barColour(BarState state)
{
    switch (state) {
    case BarState::Error:
        return QColor(0xd0, 0x20, 0x20);
    case BarState::Paused:
        return QColor(0xe0, 0xb0, 0x00);
    case BarState::Normal:
        break;
    }
    return QColor(0x06, 0xb0, 0x25);
}

QString barStateName(BarState state)
{
    switch (state) {
    case BarState::Error:
        return QStringLiteral("chyba");
    case BarState::Paused:
        return QStringLiteral("pozastaveno");
    case BarState::Normal:
        break;
    }
    return QString();
}

} // namespace

Nacitani_dat_f::Nacitani_dat_f(ProgressSource& run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      m_run(run), m_text(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_pause(new QPushButton(LoadingTexts::Pause, this)), m_abort(new QPushButton(LoadingTexts::Abort, this))
{
    setWindowTitle(LoadingTexts::Caption);
    // No list change by hand while the run writes to the list; the run's questions are newer
    // modal windows and so stay usable above this one.
    setWindowModality(Qt::ApplicationModal);
    m_text->setMinimumWidth(360);
    m_bar->setRange(0, 100);
    m_bar->setAccessibleName(LoadingTexts::Caption);
    m_pause->setAutoDefault(false);
    m_abort->setAutoDefault(false);
    m_abort->setAccessibleName(LoadingTexts::Abort);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pause);
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pause, &QPushButton::clicked, &m_run, [this] { m_run.pauseOrContinue(); });
    connect(m_abort, &QPushButton::clicked, &m_run, [this] { m_run.Prerusit(); });
    connect(&m_run, &ProgressSource::progressChanged, this, &Nacitani_dat_f::showProgress);
    showProgress();
}

void Nacitani_dat_f::showProgress()
{
    const LoadingProgress& p = m_run.progress();
    setWindowTitle(p.caption.isEmpty() ? LoadingTexts::Caption : p.caption);
    m_text->setText(p.text);
    m_text->setAccessibleName(p.text.isEmpty() ? LoadingTexts::Caption : p.text);
    m_bar->setValue(std::clamp(p.percent, 0, 100));
    setBarState(p.bar);
    const QString pauseCaption = p.pauseCaption.isEmpty() ? LoadingTexts::Pause : p.pauseCaption;
    m_pause->setText(pauseCaption);
    m_pause->setAccessibleName(pauseCaption);
    m_pause->setEnabled(p.pauseEnabled);
    m_abort->setEnabled(p.abortEnabled);
    setEnabled(p.enabled);

    if (p.shown && !isVisible()) {
        m_returnTo = QApplication::activeWindow();
        show();
        raise();
        activateWindow();
        if (m_abort->isEnabled())
            m_abort->setFocus();
    } else if (!p.shown && isVisible()) {
        hide();
        // The window that started the run (such as "Přidat") takes the keys back.
        if (m_returnTo && m_returnTo != this && m_returnTo->isVisible()) {
            m_returnTo->raise();
            m_returnTo->activateWindow();
        }
        // The end of a run brings a minimised program back, as after any long step.
        QWidget* main = parentWidget();
        if (main && main->isMinimized()) {
            QApplication::alert(main);
            main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        }
    }
}

void Nacitani_dat_f::setBarState(BarState state)
{
    if (state == m_barState && m_bar->property("barState").isValid())
        return;
    m_barState = state;
    m_bar->setProperty("barState", int(state));
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Highlight, barColour(state));
    m_bar->setPalette(palette);
    m_bar->setAccessibleDescription(barStateName(state));
}

void Nacitani_dat_f::reject()
{
    // Esc aborts the run; the window closes when the run's finish step says so.
    m_run.Prerusit();
}

void Nacitani_dat_f::closeEvent(QCloseEvent* event)
{
    if (m_run.active()) {
        event->ignore();
        m_run.Prerusit();
        return;
    }
    event->accept();
}

void Nacitani_dat_f::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The main window disables itself during a run and its child windows with it; this window
    // must stay usable, so it takes its own state back once the main window is done.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && isVisible() && m_run.progress().enabled)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && m_run.progress().enabled)
                setEnabled(true);
        });
}

} // namespace vidorka::csfd
