/*
 * Keeps delayed calls in an unsorted vector; advance repeatedly picks the earliest one due within
 * the step, so calls added while it runs are also found.
 */
#include "support/TestClock.h"

#include <algorithm>

namespace vidorka::test {

void TestClock::after(int milliseconds, QObject* context, std::function<void()> run) const
{
    m_pending.push_back({m_now.addMSecs(milliseconds), context, std::move(run)});
}

void TestClock::advance(int milliseconds)
{
    const QDateTime end = m_now.addMSecs(milliseconds);
    // For example, advance(100) with calls due at +50 and +150 runs the first with now at +50,
    // keeps the second and ends at +100.
    for (;;) {
        const auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                           [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (next == m_pending.end() || next->due > end)
            break;
        Pending call = std::move(*next);
        m_pending.erase(next);
        // max keeps time from going back when a call was already due before now.
        m_now = std::max(m_now, call.due);
        // A call whose context object was destroyed (the QPointer is null) is dropped without
        // running.
        if (call.context)
            call.run();
    }
    m_now = end;
}

} // namespace vidorka::test
