#pragma once

#include "csfd/ui/LoginForm.h"

#include <QObject>

class QWidget;

namespace vidorka {
class BusyWindow;
}

namespace vidorka::csfd {

class Cekani_f;
class LoadingRun;
class Nacitani_dat_f;
class Prihlaseni_f;

// The windows of a loading run, made once by the main window for its LoadingRun: the progress
// window "Načítání dat", the wait window "Čekání", the finishing window "Dokončování" and the login
// dialog "Přihlášení na ČSFD". They follow the run's progress by themselves. UI thread.
class LoadingWindows final : public QObject
{
    Q_OBJECT

public:
    // mainWindow parents the windows; run must outlive this object.
    LoadingWindows(LoadingRun& run, QWidget* mainWindow);

    // What LoadingHost::showLoginDialog asks: the modal login dialog with the known login.
    LoginChoice Prihlaseni(const QString& knownLogin);

    Nacitani_dat_f* progressWindow() const { return m_progress; }
    Cekani_f* waitWindow() const { return m_wait; }
    BusyWindow* finishingWindow() const { return m_finishing; }
    Prihlaseni_f* loginDialog() const { return m_login; }

private:
    void showFinishing();

    LoadingRun& m_run;
    Nacitani_dat_f* m_progress;
    Cekani_f* m_wait;
    BusyWindow* m_finishing;
    Prihlaseni_f* m_login;
};

} // namespace vidorka::csfd
