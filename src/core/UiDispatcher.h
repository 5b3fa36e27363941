#pragma once

#include <functional>

class QObject;

namespace vidorka {

// Hands work from a worker thread to the UI thread. runBlocking returns after the UI thread has
// run the function; called on the UI thread itself it runs the function at once.
class UiDispatcher
{
public:
    virtual ~UiDispatcher() = default;
    virtual void runBlocking(const std::function<void()>& fn) = 0;
};

// Dispatches to the thread of a QObject that lives on the UI thread (the application object).
class QtUiDispatcher final : public UiDispatcher
{
public:
    explicit QtUiDispatcher(QObject* uiContext);
    void runBlocking(const std::function<void()>& fn) override;

private:
    QObject* m_context;
};

} // namespace vidorka
