#pragma once

#include "tests/gui/support/DialogDriver.h"

#include <functional>
#include <typeinfo>

namespace kestrum::test
{
/** Chooses an item of a combo box as its popup does (the selection, with an asynchronous
    notification) and waits until every listener has handled it. */
inline bool choose (juce::ComboBox& box, int itemId)
{
    auto handled = false;
    const auto previous = box.onChange;
    box.onChange = [&handled] { handled = true; };
    box.setSelectedId (itemId);
    const auto done = pumpUntil ([&] { return handled; }, 20000);
    box.onChange = previous;
    return done;
}

/** A real click on a component shown on the screen. The pointer first rests on it until the
    framework has seen it there, and the press is seen before the release is made: a click made
    all at once, right after the move into a window, can be lost. */
inline bool clickOn (juce::Component& component, juce::Point<int> local)
{
    const auto target = onScreen (component, local);

    if (! Pointer::moveTo (target - juce::Point<int> (1, 0)) || ! Pointer::moveTo (target))
        return false;

    // Each half of the click is handled before the next one is made.
    return pumpUntil ([&] { return component.isMouseOver (true); }, 2000)
           && Pointer::run ({ "mousedown", "1" })
           && pumpUntil ([] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown(); }, 2000)
           && Pointer::run ({ "mouseup", "1" });
}

/** The top-level items of a menu, in order. */
inline std::vector<juce::PopupMenu::Item> topLevelItems (const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;

    for (juce::PopupMenu::MenuItemIterator iterator (menu, false); iterator.next();)
        items.push_back (iterator.getItem());

    return items;
}

/** An item component of a popup menu that is on the screen, found by its text. */
inline juce::Component* findShownMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();

    // Only the menus' windows: asking other components for their accessibility handlers would
    // create handlers that the framework then keeps up to date.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing()
                                                     && juce::String (typeid (*window).name()).contains ("MenuWindow"))
            for (auto* child : window->getChildren())
                if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                    return child;

    return nullptr;
}

/** Calls action with the modal component of type T once it is modal and mapped, from inside
    the modal loop that the code under test runs. A loop still running after limitMs is ended
    with -1, so that a failing test reports instead of hanging. */
template <typename T>
class ModalWatcher : private juce::Timer
{
public:
    ModalWatcher (std::function<void (T&)> actionInsideLoop, int limitMs = 20000)
        : action (std::move (actionInsideLoop)),
          deadline (juce::Time::getMillisecondCounter() + (juce::uint32) limitMs)
    {
        startTimer (20);
    }

    ~ModalWatcher() override { stopTimer(); }

    bool actionRan() const { return ran; }

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();

            if (modal != nullptr)
                modal->exitModalState (-1);

            return;
        }

        if (auto* target = dynamic_cast<T*> (modal); target != nullptr && ! ran
                                                     && windowOrigin (*target) == target->getScreenPosition())
        {
            ran = true;

            // From a message of its own, so that timers keep running while the action waits.
            juce::MessageManager::callAsync ([this, safe = juce::Component::SafePointer<T> (target)]
                                             {
                                                 if (safe != nullptr)
                                                     action (*safe);
                                             });
        }
    }

    std::function<void (T&)> action;
    juce::uint32 deadline;
    bool ran = false;
};
} // namespace kestrum::test
