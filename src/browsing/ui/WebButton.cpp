/*
 * A push button that turns a right-button press into rightPressed, consumes that press, and passes
 * every other press to QPushButton.
 */
#include "browsing/ui/WebButton.h"

#include <QMouseEvent>

namespace vidorka {

WebButton::WebButton(const QString& caption, const QString& hint, QWidget* parent)
    : QPushButton(caption, parent)
{
    setToolTip(hint);
    QString name = caption;
    // Removes '&' mnemonic markers, so "&Film" is read as "Film".
    setAccessibleName(name.remove(u'&'));
    setAccessibleDescription(hint);
}

void WebButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit rightPressed();
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

} // namespace vidorka
