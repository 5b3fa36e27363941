#pragma once

#include <QMutex>
#include <QString>

namespace vidorka {

class Clock;

// The error log "chyby.log" of the current run. Thread-safe: loaders on worker threads append to it.
class ErrorLog final
{
public:
    ErrorLog(QString filePath, const Clock& clock);
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // Deletes the log of the previous run.
    void clear();
    // Appends time, context, failure and an empty line, each ended by CR LF. A failure to write
    // loses the entry: the caller's own retry question follows anyway.
    void append(const QString& context, const QString& failure);

    const QString& filePath() const { return m_path; }

private:
    QString m_path;
    const Clock& m_clock;
    QMutex m_mutex;
};

} // namespace vidorka
