/*
 * Mirrors TitlesRun::progress() in a dialog with a text line, a bar, the "Pozastavit"/"Přerušit"
 * buttons and a BusyWindow of the finishing kind. The constructor wires both buttons to the run,
 * and the run's progressChanged to showProgress. showProgress rereads the whole progress each
 * time, so the run alone decides what is shown, including when the window appears and hides. While
 * the run is active, Esc and the close box do not close the window; they ask the run to abort and
 * wait for its progress to hide the window.
 */
#include "csfd/ui/TitlesProgressWindow.h"

#include "core/ui/BusyWindow.h"
#include "csfd/Tnazvy.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vidorka::csfd {

TitlesProgressWindow::TitlesProgressWindow(TitlesRun& run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_run(run), m_text(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_pause(new QPushButton(LoadingTexts::Pause, this)),
      m_abort(new QPushButton(LoadingTexts::Abort, this)),
      m_finishing(new BusyWindow(BusyKind::Finishing, this))
{
    setWindowTitle(LoadingTexts::Caption);
    // Above the titles dialog, which is application-modal itself.
    setWindowModality(Qt::ApplicationModal);
    m_finishing->setWindowModality(Qt::ApplicationModal);
    // Parts of the busy window that have no accessible name take the finishing caption, so a
    // screen reader names each of them.
    for (QWidget* part : m_finishing->findChildren<QWidget*>()) {
        if (part->accessibleName().isEmpty())
            part->setAccessibleName(LoadingTexts::FinishingCaption);
    }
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

    connect(m_pause, &QPushButton::clicked, &m_run, &TitlesRun::pauseOrContinue);
    connect(m_abort, &QPushButton::clicked, &m_run, &TitlesRun::Prerusit);
    connect(&m_run, &TitlesRun::progressChanged, this, &TitlesProgressWindow::showProgress);
    showProgress();
}

void TitlesProgressWindow::showProgress()
{
    const LoadingProgress& p = m_run.progress();
    setWindowTitle(p.caption.isEmpty() ? LoadingTexts::Caption : p.caption);
    m_text->setText(p.text);
    m_text->setAccessibleName(p.text.isEmpty() ? LoadingTexts::Caption : p.text);
    // Out-of-range percentages are pinned, so 130 shows as 100 and -5 as 0.
    m_bar->setValue(std::clamp(p.percent, 0, 100));
    QPalette palette = m_bar->palette();
    // Only the error state is red; every other state draws the normal green.
    palette.setColor(QPalette::Highlight,
                     p.bar == BarState::Error ? QColor(0xd0, 0x20, 0x20) : QColor(0x06, 0xb0, 0x25));
    m_bar->setPalette(palette);
    m_bar->setAccessibleDescription(p.bar == BarState::Error ? QStringLiteral("chyba") : QString());
    const QString pauseCaption = p.pauseCaption.isEmpty() ? LoadingTexts::Pause : p.pauseCaption;
    m_pause->setText(pauseCaption);
    m_pause->setAccessibleName(pauseCaption);
    m_pause->setEnabled(p.pauseEnabled);
    m_abort->setEnabled(p.abortEnabled);

    if (p.shown && !isVisible()) {
        show();
        raise();
        activateWindow();
        m_abort->setFocus();
    } else if (!p.shown && isVisible()) {
        hide();
    }
    // The finishing window shows only while this window is meant to be shown, and is hidden on
    // every other update.
    if (p.finishing && p.shown)
        m_finishing->showBusy();
    else
        m_finishing->hideBusy();
}

void TitlesProgressWindow::reject()
{
    // Esc: the run goes on to its finish step, which closes the window.
    m_run.Prerusit();
}

void TitlesProgressWindow::closeEvent(QCloseEvent* event)
{
    // An active run turns closing into an abort; once the run is inactive, the close goes through.
    if (m_run.active()) {
        event->ignore();
        m_run.Prerusit();
        return;
    }
    event->accept();
}

} // namespace vidorka::csfd
