#pragma once

#include <QDateTime>

namespace vidorka {

// Source of the current local time, replaceable in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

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
