/*
 * Runs a function on the thread of the given context object and returns only after it has finished
 * there.
 */
#include "core/UiDispatcher.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace vidorka {

QtUiDispatcher::QtUiDispatcher(QObject* uiContext) : m_context(uiContext)
{}

void QtUiDispatcher::runBlocking(const std::function<void()>& fn)
{
    // Already on that thread: a blocking queued call to its own thread would deadlock.
    if (QThread::currentThread() == m_context->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(m_context, fn, Qt::BlockingQueuedConnection);
}

} // namespace vidorka
