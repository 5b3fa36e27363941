#pragma once

#include "browsing/Keys.h"

#include <QObject>
#include <functional>

class QWidget;

namespace vidorka {

// The main window's own keys beyond its command buttons (F10-F12 and the Alt letters), taken
// before the focused control; the first press of Alt, which shows the accelerator letters of the
// captions that have none until then; and how long the window's hints stay. UI thread.
class MainKeys final : public QObject
{
    Q_OBJECT

public:
    MainKeys(QWidget* window, std::function<void(WindowCommand)> run);
    // Hints of controls inside area stay longer (the filter row).
    void setLongTooltipArea(QWidget* area);

signals:
    // Alt was pressed for the first time in this run.
    void firstAlt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QWidget* m_longTooltips = nullptr;
    bool m_altSeen = false;
};

// "Zh&l." as rich text with the letter underlined: a label with a buddy would turn "&" into a
// second shortcut for the same key, which Qt then treats as ambiguous.
QString underlinedCaption(const QString& caption);

} // namespace vidorka
