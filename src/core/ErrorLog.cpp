/*
 * Appends timestamped entries to one log file under a mutex, so writes from different threads
 * never interleave.
 */
#include "core/ErrorLog.h"

#include "core/Clock.h"

#include <QFile>
#include <QMutexLocker>

namespace vidorka {

ErrorLog::ErrorLog(QString filePath, const Clock& clock) : m_path(std::move(filePath)), m_clock(clock)
{}

void ErrorLog::clear()
{
    QMutexLocker lock(&m_mutex);
    QFile::remove(m_path);
}

void ErrorLog::append(const QString& context, const QString& failure)
{
    const QString crlf = QStringLiteral("\r\n");
    // The entry is built before the lock is taken and sent in a single write, so only the file
    // access is serialised.
    const QString entry = TimeText::logStamp(m_clock.now()) + crlf + context + crlf + failure + crlf + crlf;
    QMutexLocker lock(&m_mutex);
    QFile f(m_path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(entry.toUtf8());
}

} // namespace vidorka
