#pragma once

#include "csfd/Tvlakno.h"

#include <QObject>

namespace vidorka::csfd {

// A run that the progress window "Načítání dat" shows: the loading run and the titles run. The
// window shows progress() and forwards its two buttons, Esc and closing. UI thread.
class ProgressSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const LoadingProgress& progress() const = 0;
    virtual bool active() const = 0;
    // The second button ("Pozastavit"/"Pokračovat").
    virtual void pauseOrContinue() = 0;
    // "Přerušit", Esc or closing the window.
    virtual void Prerusit() = 0;

signals:
    void progressChanged();
};

} // namespace vidorka::csfd
