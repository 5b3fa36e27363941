#pragma once

#include "csfd/Tvlakno.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vidorka::csfd {

class ProgressSource;

// "Načítání dat": the progress window of a loading run or of the titles run. Shows the run's
// progress() (caption, text, bar and its state, the two buttons) and forwards
// "Pozastavit"/"Pokračovat" and "Přerušit" (also Esc and closing) to the run. Application-modal while shown;
// the run's own questions open above it. UI thread.
class Nacitani_dat_f final : public QDialog
{
    Q_OBJECT

public:
    explicit Nacitani_dat_f(ProgressSource& run, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* abortButton() const { return m_abort; }
    // The state the bar is drawn in.
    BarState barState() const { return m_barState; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showProgress();
    void setBarState(BarState state);

    ProgressSource& m_run;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_pause;
    QPushButton* m_abort;
    BarState m_barState = BarState::Normal;
    QPointer<QWidget> m_returnTo;
};

} // namespace vidorka::csfd
