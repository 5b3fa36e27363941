#include "csfd/ui/Cekani_f.h"

#include "csfd/LoadingRun.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vidorka::csfd {

Cekani_f::Cekani_f(LoadingRun& run, QWidget* parent)
    : QDialog(parent), m_run(run), m_bar(new QProgressBar(this)),
      m_noWait(new QPushButton(LoadingTexts::NoWait, this)),
      m_stop(new QPushButton(LoadingTexts::StopLoading, this))
{
    setWindowTitle(LoadingTexts::WaitCaption);
    // Above the (then disabled) progress window, which is application-modal itself.
    setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(LoadingTexts::WaitLabel, this);
    label->setWordWrap(true);
    label->setAccessibleName(LoadingTexts::WaitLabel);
    m_bar->setRange(0, LoadingRun::WaitSeconds);
    m_bar->setAccessibleName(LoadingTexts::WaitCaption);
    m_noWait->setAccessibleName(LoadingTexts::NoWait);
    m_stop->setAccessibleName(LoadingTexts::StopLoading);
    m_noWait->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_noWait);
    buttons->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    resize(400, sizeHint().height());

    connect(m_noWait, &QPushButton::clicked, &m_run, &LoadingRun::Necekat);
    connect(m_stop, &QPushButton::clicked, &m_run, &LoadingRun::Prerusit_nacitani);
    connect(&m_run, &LoadingRun::progressChanged, this, &Cekani_f::showProgress);
}

void Cekani_f::showProgress()
{
    const LoadingProgress& p = m_run.progress();
    m_bar->setValue(std::clamp(p.waitSeconds, 0, LoadingRun::WaitSeconds));
    if (p.waiting && !isVisible()) {
        // The progress window beneath is disabled meanwhile; this one must not follow it.
        setEnabled(true);
        m_noWait->setEnabled(true);
        m_stop->setEnabled(true);
        show();
        raise();
        activateWindow();
        m_stop->setFocus();
    } else if (!p.waiting && isVisible()) {
        hide();
    }
}

void Cekani_f::reject()
{
    m_run.Necekat();
}

void Cekani_f::closeEvent(QCloseEvent* event)
{
    // Closing goes on without waiting, like "Nečekat"; the run hides the window.
    if (m_run.progress().waiting) {
        event->ignore();
        m_run.Necekat();
        return;
    }
    event->accept();
}

void Cekani_f::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The main window disables itself during a run and its child windows with it; this window
    // must stay usable, so it takes its own state back once the main window is done.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && isVisible() && m_run.progress().waiting)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && m_run.progress().waiting)
                setEnabled(true);
        });
}

} // namespace vidorka::csfd
