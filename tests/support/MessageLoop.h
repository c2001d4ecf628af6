#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace kestrum::test
{
/** Runs the message loop until the condition holds or a generous deadline (30 s) has passed;
    the condition's last answer. For what a timer or another thread brings about. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 30000);

/** Polls, without running the message loop, until the condition holds or the deadline passes. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 30000);

/** Delivers every message posted so far (the loop is first-in, first-out): for asynchronous
    notices such as a change broadcaster's. False when the loop did not get there in time. */
bool deliverPendingMessages();
} // namespace kestrum::test
