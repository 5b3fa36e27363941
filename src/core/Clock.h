#pragma once

#include <QDateTime>
#include <functional>

class QObject;

namespace vidorka {

// Source of the current local time, replaceable in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Runs run once, milliseconds from now, on context's thread unless context is gone by then.
    // Delays that belong to the behaviour go through here, so tests can step over them.
    virtual void after(int milliseconds, QObject* context, std::function<void()> run) const;

    // The clock of the running program.
    static const Clock& system();
};

// Fixed text forms of dates and times used throughout the program.
namespace TimeText {
QString stamp(const QDateTime& t);    // "yyyymmddhhnnss"
QString date(const QDate& d);         // "yyyymmdd"
QString logStamp(const QDateTime& t); // "yyyy-mm-dd hh:nn:ss"
} // namespace TimeText

} // namespace vidorka
