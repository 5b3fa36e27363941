#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vidorka {
class BusyWindow;
}

namespace vidorka::csfd {

class TitlesRun;

// "Načítání dat" while the alternative titles are read: shows TitlesRun::progress() like the
// loading window does, with "Dokončování" after an abort, and forwards "Pozastavit"/"Pokračovat" and
// "Přerušit" (also Esc and closing). Application-modal while shown. UI thread.
class TitlesProgressWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit TitlesProgressWindow(TitlesRun& run, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* abortButton() const { return m_abort; }
    BusyWindow* finishingWindow() const { return m_finishing; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress();

    TitlesRun& m_run;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_pause;
    QPushButton* m_abort;
    BusyWindow* m_finishing;
};

} // namespace vidorka::csfd
