#pragma once

#include "app/WizardPages.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vidorka {

// "Průvodce": the five-page introduction. Shows WizardLogic's page and forwards its three buttons;
// the main window decides what follows from closed(). Created once, then shown and hidden (not
// modal). UI thread.
class WizardWindow final : public QDialog
{
    Q_OBJECT

public:
    // dataDir: named on the page about the print template. parent: the main window (centre, icon).
    explicit WizardWindow(const QString& dataDir, QWidget* parent = nullptr);

    WizardLogic& logic() { return m_logic; }

    // Shows page 0, at the first start with its welcome and its way into the settings dialog.
    void showWizard(bool firstStart);

    QLabel* titleLabel() const { return m_title; }
    QLabel* leftText() const { return m_left; }
    QLabel* rightText() const { return m_right; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }

signals:
    // The wizard has closed (hidden, page 0 again); what the main window does next.
    void closed(vidorka::WizardClosed what);
    // Minimised from its system menu: the main window is enabled and the application minimised.
    void minimised();

public slots:
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showPage();
    void applyFocus();

    WizardLogic m_logic;
    QLabel* m_title = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_right = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace vidorka
