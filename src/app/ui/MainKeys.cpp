#include "app/ui/MainKeys.h"

#include "browsing/GridMouse.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolTip>
#include <QWidget>

namespace vidorka {

MainKeys::MainKeys(QWidget* window, std::function<void(WindowCommand)> run)
    : QObject(window), m_window(window)
{
    // Alt+A, Alt+M, Alt+D, Alt+B and Alt+F are the accelerators of their captions from the first
    // Alt on (a second shortcut for the same key would make both ambiguous).
    const QKeyCombination keys[] = {
        Qt::Key_F10,         Qt::Key_F11,         Qt::Key_F12,         Qt::ALT | Qt::Key_H,
        Qt::ALT | Qt::Key_L, Qt::ALT | Qt::Key_S, Qt::ALT | Qt::Key_E,
    };
    for (const QKeyCombination key : keys) {
        const WindowKey command = windowKey(key.key(), key.keyboardModifiers());
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        connect(shortcut, &QShortcut::activated, this, [this, run, command] {
            if (m_window->isEnabled())
                run(command.command);
        });
    }
    qApp->installEventFilter(this);
}

void MainKeys::setLongTooltipArea(QWidget* area)
{
    m_longTooltips = area;
}

bool MainKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
        return QObject::eventFilter(watched, event);
    if (!m_altSeen && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        m_altSeen = true;
        emit firstAlt();
    }
    // A control's own hint stays 5 s over the filter row and 2.5 s elsewhere; views show their
    // items' hints themselves.
    if (event->type() == QEvent::ToolTip && !widget->toolTip().isEmpty()) {
        const bool filterRow = m_longTooltips && m_longTooltips->isAncestorOf(widget);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, {},
                           filterRow ? GridTooltipMs : OtherTooltipMs);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString underlinedCaption(const QString& caption)
{
    const qsizetype amp = caption.indexOf(u'&');
    if (amp < 0 || amp + 1 >= caption.size())
        return caption.toHtmlEscaped();
    return caption.left(amp).toHtmlEscaped() + QStringLiteral("<u>") +
           caption.mid(amp + 1, 1).toHtmlEscaped() + QStringLiteral("</u>") +
           caption.mid(amp + 2).toHtmlEscaped();
}

} // namespace vidorka
