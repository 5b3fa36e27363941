#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vidorka {

enum class BusyKind
{
    Opening,
    Finishing
};

// A small window with a running bar that tells the user a long step is under way; the user
// cannot close it, only the code that showed it. UI thread only.
class BusyWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit BusyWindow(BusyKind kind, QWidget* parent = nullptr);
    BusyWindow(const QString& caption, const QString& label, QWidget* parent = nullptr);

    void showBusy();
    void hideBusy();
    bool isBusy() const { return isVisible(); }

    QString labelText() const;

public slots:
    void reject() override;

signals:
    // Lets the owner mirror the state elsewhere (the taskbar's indeterminate progress).
    void busyChanged(bool busy);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

} // namespace vidorka
