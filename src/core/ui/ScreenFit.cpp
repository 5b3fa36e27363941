/*
 * Keeps windows inside their screen's work area. fitToScreen shrinks a window larger than the work
 * area less the decoration allowance, then clamps its frame's top-left into the area. An
 * application-wide event filter calls it on each Show of a top-level window that is not a popup or
 * tool tip.
 */
#include "core/ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vidorka {

QSize largestClientSize(const QRect& workArea)
{
    // Never below 1×1; a 1366×728 work area gives 1350×688.
    return (workArea.size() - WindowDecoration).expandedTo(QSize(1, 1));
}

QRect workAreaOf(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

void fitToScreen(QWidget* window)
{
    const QRect area = workAreaOf(window);
    const QSize room = largestClientSize(area);
    if (window->width() > room.width() || window->height() > room.height()) {
        const QSize fitting = window->size().boundedTo(room);
        // A fixed-size window gets the smaller fixed size, since its minimum would stop resize.
        if (window->minimumSize() == window->maximumSize())
            window->setFixedSize(fitting);
        window->setMinimumSize(window->minimumSize().boundedTo(fitting));
        window->resize(fitting);
    }
    const QRect frame = window->frameGeometry();
    QPoint topLeft = frame.topLeft();
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

namespace {

class ScreenFitter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !(widget->windowFlags() & Qt::Popup) &&
                !(widget->windowType() == Qt::ToolTip))
                fitToScreen(widget);
        }
        // The event is never consumed, so the show goes on.
        return false;
    }
};

} // namespace

void fitWindowsToScreen(QObject* application)
{
    application->installEventFilter(new ScreenFitter(application));
}

} // namespace vidorka
