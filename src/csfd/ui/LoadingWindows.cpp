#include "csfd/ui/LoadingWindows.h"

#include "core/ui/BusyWindow.h"
#include "csfd/LoadingRun.h"
#include "csfd/ui/Cekani_f.h"
#include "csfd/ui/Nacitani_dat_f.h"
#include "csfd/ui/Prihlaseni_f.h"

#include <QWidget>

namespace vidorka::csfd {

LoadingWindows::LoadingWindows(LoadingRun& run, QWidget* mainWindow)
    : QObject(mainWindow), m_run(run), m_progress(new Nacitani_dat_f(run, mainWindow)),
      m_wait(new Cekani_f(run, mainWindow)), m_finishing(new BusyWindow(BusyKind::Finishing, mainWindow)),
      m_login(new Prihlaseni_f(mainWindow))
{
    // Above the progress window, which is application-modal.
    m_finishing->setWindowModality(Qt::ApplicationModal);
    // The shared busy window names none of its parts; a screen reader reads the bar by its caption.
    for (QWidget* part : m_finishing->findChildren<QWidget*>()) {
        if (part->accessibleName().isEmpty())
            part->setAccessibleName(LoadingTexts::FinishingCaption);
    }
    connect(&run, &LoadingRun::progressChanged, this, &LoadingWindows::showFinishing);
}

void LoadingWindows::showFinishing()
{
    if (m_run.progress().finishing)
        m_finishing->showBusy();
    else
        m_finishing->hideBusy();
}

LoginChoice LoadingWindows::Prihlaseni(const QString& knownLogin)
{
    return m_login->ask(knownLogin);
}

} // namespace vidorka::csfd
