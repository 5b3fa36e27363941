#include "core/Clock.h"

namespace vidorka {

namespace {
class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
} // namespace

const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}

namespace TimeText {
QString stamp(const QDateTime& t)
{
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
