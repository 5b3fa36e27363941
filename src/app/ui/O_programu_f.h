#pragma once

#include "app/AboutBox.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vidorka {

namespace update {
class UpdateController;
}

// The About box's way to the program's update controller.
class UpdateControllerAbout final : public AboutUpdates
{
public:
    explicit UpdateControllerAbout(update::UpdateController& updates) : m_updates(updates) {}
    void aboutShown(bool firstRun) override;
    void checkOrUpdate() override;
    QString buttonText() const override;
    bool buttonVisible() const override;
    QString statusText() const override;

private:
    update::UpdateController& m_updates;
};

// "O programu": version, the version check's status, the maker's links, and the buttons "Zjistit
// verzi" (or "Aktualizovat"), "Průvodce" and "Zavřít". Created once, then shown and hidden (not
// modal). UI thread.
class AboutWindow final : public QDialog
{
    Q_OBJECT

public:
    // versionWithDate: update::Verze_s_datem(programVersion()); webBase: Endpoints::webBase.
    AboutWindow(const QString& versionWithDate, const QString& webBase, AboutUpdates& updates,
                QWidget* parent = nullptr);

    AboutBoxLogic& logic() { return m_logic; }

    // Shows the box; firstRun as AboutUpdates::aboutShown takes it.
    void showAbout(bool firstRun);
    // The status line and the update button follow the update logic (connect its statusChanged).
    void refreshStatus();

    QLabel* versionLabel() const { return m_version; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* linkLabel(AboutLink link) const { return link == AboutLink::Email ? m_email : m_web; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* wizardButton() const { return m_wizard; }
    QPushButton* closeButton() const { return m_close; }

signals:
    // Closed with "Zavřít" or Esc: enable the main window and focus its grid when it is enabled.
    void closed();
    // "Průvodce": the box has closed; disable the main window and show the wizard (not the first
    // start).
    void wizardRequested();

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* link(AboutLink which, QWidget* parent);
    void setLinkHover(QLabel* label, bool hovered);

    AboutBoxLogic m_logic;
    QLabel* m_version = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_web = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_wizard = nullptr;
    QPushButton* m_close = nullptr;
    bool m_toWizard = false;
};

} // namespace vidorka
