#pragma once

#include "tests/gui/EditorTestSupport.h"

#include <functional>
#include <optional>

namespace kestrum::test
{
/** Where the X server has put a desktop component's window, or nothing before it is mapped. */
inline std::optional<juce::Point<int>> windowOrigin (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.isShowing())
        return std::nullopt;

    const auto window = juce::String ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle());
    const auto geometry = runCommand ({ "xdotool", "getwindowgeometry", "--shell", window });
    juce::StringPairArray values;

    for (const auto& line : juce::StringArray::fromLines (geometry))
        if (line.contains ("="))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

    if (! values.containsKey ("X") || ! values.containsKey ("Y"))
        return std::nullopt;

    return juce::Point<int> (values["X"].getIntValue(), values["Y"].getIntValue());
}

/** The screen point of a position local to a component inside a mapped desktop window. */
inline juce::Point<int> onScreen (juce::Component& component, juce::Point<int> local)
{
    auto* top = component.getTopLevelComponent();
    return windowOrigin (*top).value_or (juce::Point<int>()) + top->getLocalPoint (&component, local);
}

/** Runs a window's modal loop and, once the window is mapped where it was put, calls action from
    inside the loop, where a real dialog would be waiting for the user. A loop that has not ended
    after limitMs is ended with -1, so that a failing test reports instead of hanging. */
class ModalRun : private juce::Timer
{
public:
    ModalRun (juce::Component& windowToRun, std::function<void()> actionInsideLoop, int limitMs = 15000)
        : window (&windowToRun),
          action (std::move (actionInsideLoop)),
          deadline (juce::Time::getMillisecondCounter() + (juce::uint32) limitMs)
    {
    }

    /** Runs the loop here and returns its result. */
    int run()
    {
        startTimer (20);
        const auto result = window->runModalLoop();
        stopTimer();
        return result;
    }

    /** Waits, inside a loop that someone else runs, for the window to become modal; for loops
        started by the code under test. */
    void armForLoopStartedElsewhere() { startTimer (20); }

    bool actionRan() const { return ran; }

private:
    void timerCallback() override
    {
        if (window == nullptr)
        {
            stopTimer();
            return;
        }

        if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();
            window->exitModalState (-1);
            return;
        }

        if (! ran && window->isCurrentlyModal (false) && windowOrigin (*window) == window->getScreenPosition())
        {
            ran = true;

            // From a message of its own, so that timers keep running while the action waits.
            juce::MessageManager::callAsync ([this] { action(); });
        }
    }

    juce::Component::SafePointer<juce::Component> window;
    std::function<void()> action;
    juce::uint32 deadline;
    bool ran = false;
};
} // namespace kestrum::test
