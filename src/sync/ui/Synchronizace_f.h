#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vidorka::sync {

class SyncController;

// "Synchronizace": shown while a chain runs, with a running bar. Esc hides it and the chain goes
// on; the chain's end closes it. UI thread.
class Synchronizace_f final : public QDialog
{
    Q_OBJECT

public:
    explicit Synchronizace_f(SyncController& controller, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }

    // Opens an address with the desktop's browser (what the main window connects to
    // SyncController::webPageRequested).
    static void openInBrowser(const QString& url);

private:
    void chainEnded();

    QLabel* m_text;
    QProgressBar* m_bar;
};

} // namespace vidorka::sync
