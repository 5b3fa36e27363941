#pragma once

#include "core/Clock.h"

#include <QPointer>
#include <vector>

namespace vidorka::test {

// A clock standing still at a set time; its delayed calls run only when a test advances it.
class TestClock final : public Clock
{
public:
    explicit TestClock(QDateTime t) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime t) { m_now = std::move(t); }

    void after(int milliseconds, QObject* context, std::function<void()> run) const override;
    // Moves the time on and runs, in time order, every delayed call that falls due, including
    // those that the calls themselves ask for within the step.
    void advance(int milliseconds);
    int pendingCalls() const { return int(m_pending.size()); }

private:
    struct Pending
    {
        QDateTime due;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QDateTime m_now;
    mutable std::vector<Pending> m_pending;
};

} // namespace vidorka::test
