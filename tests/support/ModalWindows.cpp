#include "support/ModalWindows.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace vidorka::test {

void whenModalOpens(std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        // Keys and focus only work once the window system has activated the window.
        if (!modal || !modal->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(3000, modal, [modal] { modal->close(); });
        action(modal);
    });
    poll->start();
}

} // namespace vidorka::test
