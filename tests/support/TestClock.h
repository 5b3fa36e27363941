#pragma once

#include "core/Clock.h"

namespace vidorka::test {

// A clock standing still at a set time.
class TestClock final : public Clock
{
public:
    explicit TestClock(QDateTime t) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime t) { m_now = std::move(t); }

private:
    QDateTime m_now;
};

} // namespace vidorka::test
