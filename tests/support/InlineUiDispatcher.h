#pragma once

#include "core/UiDispatcher.h"

namespace vidorka::test {

// Runs handed-over work at once on the calling thread and counts the hand-overs.
class InlineUiDispatcher final : public UiDispatcher
{
public:
    void runBlocking(const std::function<void()>& fn) override
    {
        ++m_calls;
        fn();
    }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};

} // namespace vidorka::test
