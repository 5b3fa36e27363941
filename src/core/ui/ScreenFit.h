#pragma once

#include <QRect>
#include <QSize>

class QObject;
class QWidget;

namespace vidorka {

// Room a window manager takes around a window's client area (title bar and borders) on top of what
// the screen's work area already leaves out.
inline constexpr QSize WindowDecoration(16, 40);

// The largest client size that fits the work area with its decoration.
QSize largestClientSize(const QRect& workArea);
// The work area of the screen the window is on (the primary screen before it is shown).
QRect workAreaOf(const QWidget* window);

// Shrinks the window to fit its screen's work area and moves it back onto it where it sticks out:
// every window must keep its title bar and buttons reachable on a 1366×768 screen. Windows of a
// fixed size that would not fit become resizable down to what fits. Call when first shown.
void fitToScreen(QWidget* window);

// Fits every window of the application to its screen as it is shown (the application owns it).
void fitWindowsToScreen(QObject* application);

} // namespace vidorka
