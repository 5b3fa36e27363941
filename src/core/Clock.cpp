/*
 * Supplies the program's real clock, the QTimer-based delay that Clock subclasses inherit, and the
 * fixed date and time text formats.
 */
#include "core/Clock.h"

#include <QTimer>

namespace vidorka {

namespace {
class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
} // namespace

void Clock::after(int milliseconds, QObject* context, std::function<void()> run) const
{
    QTimer::singleShot(milliseconds, context, std::move(run));
}

const Clock& Clock::system()
{
    // Built once on first use; every call returns the same instance.
    static const SystemClock clock;
    return clock;
}

namespace TimeText {
QString stamp(const QDateTime& t)
{
    // Fixed-width fields let stamps compare as text in time order.
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}
QString date(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}
QString logStamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace TimeText

} // namespace vidorka
