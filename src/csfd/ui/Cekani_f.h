#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vidorka::csfd {

class LoadingRun;

// "Čekání": the forced wait of a loading run that spares the ČSFD server. Shows the run's wait
// state (the seconds on the bar) and forwards "Nečekat" (also Esc and closing) and "Přerušit
// načítání" to the run, whose clock keeps the time. UI thread.
class Cekani_f final : public QDialog
{
    Q_OBJECT

public:
    explicit Cekani_f(LoadingRun& run, QWidget* parent = nullptr);

    QProgressBar* bar() const { return m_bar; }
    QPushButton* noWaitButton() const { return m_noWait; }
    QPushButton* stopButton() const { return m_stop; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showProgress();

    LoadingRun& m_run;
    QProgressBar* m_bar;
    QPushButton* m_noWait;
    QPushButton* m_stop;
};

} // namespace vidorka::csfd
