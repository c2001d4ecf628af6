#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kestrum::test
{
/** Pumps the message loop until the condition holds or the limit passes; the limit only
    bounds a failing test, the condition ends a passing one. */
inline bool pumpUntil (const std::function<bool()>& condition, int limitMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Runs whatever is queued on the message thread now: every message posted so far has been
    delivered when one posted after them has (the queue is first in, first out). */
inline void pumpPending()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    pumpUntil ([&delivered] { return delivered->load(); }, 20000);
}

/** Sizes a component in place, for member initialisers that need the size at once. */
template <typename ComponentType>
ComponentType& sized (ComponentType& component, int width, int height)
{
    component.setSize (width, height);
    return component;
}

/** Calls paint the way a repaint would, without waiting for the window system. */
inline juce::Image paintOnce (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

//==============================================================================
/** A real desktop window holding one control at its top-left corner. Events are synthesised
    through its peer, so the real pointer is never moved. */
class TestWindow
{
public:
    /** The default place keeps clear of the editor tests' windows, which other test processes
        may be driving with the real pointer at the same time. */
    explicit TestWindow (juce::Component& content, juce::Point<int> topLeft = { 1000, 300 })
    {
        window.setOpaque (true);
        window.setBounds (juce::Rectangle<int> (topLeft.x, topLeft.y, content.getWidth(), content.getHeight()));
        window.addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~TestWindow()
    {
        window.removeFromDesktop();
        window.removeAllChildren();
    }

    juce::ComponentPeer& getPeer() const
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        return *peer;
    }

    juce::Component& getWindow() noexcept { return window; }

private:
    struct Window : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
    };

    Window window;
};

//==============================================================================
/** Sends mouse events through a window's peer, so that the framework dispatches them as it
    does real ones: to the component under the pointer, with drags, double-clicks and wheel
    events worked out from the positions and the event times given. Positions are local to
    the target component. Keyboard modifiers are held in the framework's current modifiers
    for the duration of each call. */
class MouseDriver
{
public:
    MouseDriver (TestWindow& testWindow, juce::Component& eventTarget)
        : window (testWindow), target (eventTarget)
    {
    }

    void move (juce::Point<float> p)                                    { send (p, {}, {}); }
    void press (juce::Point<float> p, juce::ModifierKeys keys = {})     { send (p, keys, juce::ModifierKeys::leftButtonModifier); }
    void dragTo (juce::Point<float> p, juce::ModifierKeys keys = {})    { send (p, keys, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<float> p, juce::ModifierKeys keys = {})   { send (p, keys, {}); }

    void click (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        press (p, keys);
        release (p, keys);
        time += 1000; // the next click starts a new sequence
    }

    void doubleClick (juce::Point<float> p)
    {
        press (p);
        release (p);
        press (p);
        release (p);
        time += 1000;
    }

    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = {}, int steps = 8)
    {
        press (from, keys);

        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps), keys);

        release (to, keys);
        time += 1000;
    }

    void wheel (juce::Point<float> p, float deltaY, bool reversed = false, juce::ModifierKeys keys = {})
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        details.isSmooth = false;
        details.isInertial = false;

        const ScopedKeys held (keys);
        time += 50;
        window.getPeer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), time, details);
    }

private:
    struct ScopedKeys
    {
        explicit ScopedKeys (juce::ModifierKeys keys) : previous (juce::ModifierKeys::currentModifiers)
        {
            juce::ModifierKeys::currentModifiers = keys;
        }

        ~ScopedKeys() { juce::ModifierKeys::currentModifiers = previous; }

        juce::ModifierKeys previous;
    };

    juce::Point<float> toPeer (juce::Point<float> local) const
    {
        return window.getWindow().getLocalPoint (&target, local);
    }

    void send (juce::Point<float> p, juce::ModifierKeys keys, juce::ModifierKeys buttons)
    {
        const ScopedKeys held (keys);
        time += 20;
        window.getPeer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (p),
                                           keys.withFlags (buttons.getRawFlags()), 0.0f, 0.0f, time);
    }

    // One clock for every driver: the framework's mouse source is shared and compares times.
    static inline juce::int64 time = juce::Time::currentTimeMillis();

    TestWindow& window;
    juce::Component& target;
};
} // namespace kestrum::test
