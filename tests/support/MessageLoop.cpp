/*
 * Waits in steps of ten milliseconds, either dispatching messages between checks or just sleeping,
 * and flushes the message queue by posting a marker and pumping until it has run.
 */
#include "tests/support/MessageLoop.h"

#include <atomic>
#include <memory>

namespace kestrum::test
{
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // The condition is asked again after ending the loop, so it must be repeatable: one that holds
    // for a single call would return false here.
    return condition();
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep (10);

    return condition();
}

bool deliverPendingMessages()
{
    // Shared, so that a marker delivered after a missed deadline writes nothing freed.
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return reached->load(); });
}
} // namespace kestrum::test
