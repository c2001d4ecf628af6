/*
 * Checks the toolbar's fixed layout, its bypass toggle and the switching between the A and B
 * slots. The processor's core holds both slots as XML, while the parameters hold the live sound;
 * the tests change a parameter, click, then compare the two. Toggling saves the live sound into
 * the slot being left and loads the other one, whereas copying writes it to the other slot without
 * switching. Which slot is active belongs to the editor, so a new editor starts on A whatever the
 * slots contain.
 */
#include "tests/gui/EditorTestSupport.h"

#include "core/Typefaces.h"

using kestrum::test::getPlain;
using kestrum::test::OpenedEditor;
using kestrum::test::pumpUntil;
using kestrum::test::setPlain;

namespace
{
// Reads a parameter from a slot's XML, where the "Parameters" element has one child per entry with
// "id" and "value" attributes. A missing element, entry or value gives -1.0, which none of the
// expected values equals.
double slotValue (const juce::XmlElement& slot, const juce::String& id)
{
    const auto* parameters = slot.getChildByName ("Parameters");

    if (parameters == nullptr)
        return -1.0;

    const auto* entry = parameters->getChildByAttribute ("id", id);
    return entry != nullptr ? entry->getDoubleAttribute ("value", -1.0) : -1.0;
}

/** Clicks a button through its own click handling and waits until the click has been handled. */
void click (juce::Button& button)
{
    auto clicked = false;
    // The button's own handler is kept and called first, so its work is done by the time clicked
    // turns true. The null check is needed because calling an empty std::function throws.
    const auto previous = button.onClick;
    button.onClick = [&]
    {
        if (previous)
            previous();
        clicked = true;
    };
    // Only posts the click. The button's listeners run before onClick, so a parameter attached to
    // the button has been written once the wait ends.
    button.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return clicked; }));
    button.onClick = previous;
}
} // namespace

TEST (Toolbar, FixedChildrenAndNothingElseWithThisProductsConfiguration)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();

    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> expected {
        { &toolbar.logo, { 26, 18, 36, 17 } },        { &toolbar.productNameLabel, { 67, 0, 150, 52 } },
        { &toolbar.bypassToggle, { 259, 17, 16, 18 } }, { &toolbar.abToggle, { 289, 15, 34, 21 } },
        { &toolbar.copyButton, { 288, 35, 36, 12 } },   { &toolbar.settingsBox, { 338, 20, 20, 13 } },
    };

    // Six visible children in all, together with the parent check on the six listed, rules out any
    // further visible child. Hidden ones are allowed.
    int visibleChildren = 0;

    for (auto* child : toolbar.getChildren())
        visibleChildren += child->isVisible() ? 1 : 0;

    EXPECT_EQ (visibleChildren, (int) expected.size());

    for (const auto& [component, bounds] : expected)
    {
        SCOPED_TRACE (bounds.toString());
        EXPECT_EQ (component->getParentComponent(), &toolbar);
        EXPECT_TRUE (component->isVisible());
        EXPECT_EQ (component->getBounds(), bounds);
    }

    EXPECT_EQ (toolbar.productNameLabel.getText(), "Kestrum");
    EXPECT_EQ (toolbar.productNameLabel.getFont().getTypefaceName(), parv::latoBold->getName());
    EXPECT_FLOAT_EQ (toolbar.productNameLabel.getFont().getHeight(), 17.0f);
    EXPECT_EQ (toolbar.logo.getFillColour(), juce::Colours::white);
    EXPECT_EQ (toolbar.bypassToggle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (toolbar.bypassToggle.getTooltip().isEmpty());
    EXPECT_TRUE (toolbar.abToggle.getTooltip().isEmpty());
}

TEST (Toolbar, BypassFollowsTheParameterBothWaysAndAbIgnoresGlobalAB)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& processor = *opened.processor;

    click (toolbar.bypassToggle);
    EXPECT_EQ (getPlain (processor, "GlobalBypass"), 1.0f);

    setPlain (processor, "GlobalBypass", 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return ! toolbar.bypassToggle.getToggleState(); }));

    setPlain (processor, "GlobalAB", 1.0f);
    // That nothing happens can't be waited for, so the pending messages are delivered first to
    // give a wrong reaction its chance.
    kestrum::test::pumpPending();
    EXPECT_FALSE (toolbar.abToggle.getToggleState());
    EXPECT_EQ (toolbar.copyButton.getButtonText(), "copy to B");
}

TEST (Toolbar, ToggleSavesTheSlotBeingLeftAndRestoresTheOneEntered)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& processor = *opened.processor;
    auto& core = processor.pluginCore;

    EXPECT_FALSE (toolbar.abToggle.getToggleState());
    EXPECT_EQ (toolbar.copyButton.getButtonText(), "copy to B");

    // Traced through: A is left with Punch 0.8 and B loads its default of 0.5; B is then set to
    // 0.3 and left, and A's 0.8 comes back.
    setPlain (processor, "KesmPunch", 0.8f);
    click (toolbar.abToggle); // to B
    EXPECT_TRUE (toolbar.abToggle.getToggleState());
    EXPECT_EQ (toolbar.copyButton.getButtonText(), "copy to A");
    EXPECT_NEAR (slotValue (core.getStateA(), "KesmPunch"), 0.8, 1e-6);
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.5f, 1e-6); // B still holds the defaults

    setPlain (processor, "KesmPunch", 0.3f);
    click (toolbar.abToggle); // back to A
    EXPECT_FALSE (toolbar.abToggle.getToggleState());
    EXPECT_EQ (toolbar.copyButton.getButtonText(), "copy to B");
    EXPECT_NEAR (slotValue (core.getStateB(), "KesmPunch"), 0.3, 1e-6);
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.8f, 1e-6);
}

TEST (Toolbar, CopyThenToggleKeepsTheCurrentState)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& processor = *opened.processor;

    setPlain (processor, "KesmPunch", 0.7f);
    setPlain (processor, "KesmAttack", 0.1f);
    click (toolbar.copyButton);
    EXPECT_NEAR (slotValue (processor.pluginCore.getStateB(), "KesmPunch"), 0.7, 1e-6);
    EXPECT_FALSE (toolbar.abToggle.getToggleState());
    EXPECT_EQ (toolbar.copyButton.getButtonText(), "copy to B");

    // Entering B loads the copy just made there, so the sound stays at 0.7 and 0.1. Without the
    // copy, B would have brought back its defaults.
    click (toolbar.abToggle);
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.7f, 1e-6);
    EXPECT_NEAR (getPlain (processor, "KesmAttack"), 0.1f, 1e-6);

    // On B, the copy goes to A.
    setPlain (processor, "KesmPunch", 0.2f);
    click (toolbar.copyButton);
    EXPECT_NEAR (slotValue (processor.pluginCore.getStateA(), "KesmPunch"), 0.2, 1e-6);
}

TEST (Toolbar, AFreshEditorStartsOnAWhateverTheLastOneShowed)
{
    OpenedEditor opened;
    auto& processor = *opened.processor;

    click (opened.toolbar().abToggle); // the first editor leaves B active
    // Changes only the live parameter; no toggle or copy follows in this editor to store it in a
    // slot.
    setPlain (processor, "KesmPunch", 0.9f);

    opened.open();
    auto& toolbar = opened.toolbar();
    EXPECT_FALSE (toolbar.abToggle.getToggleState());
    EXPECT_EQ (toolbar.copyButton.getButtonText(), "copy to B");

    // Its first click saves the current state into A, even though it came from B, and restores B.
    const auto bBefore = slotValue (processor.pluginCore.getStateB(), "KesmPunch");
    click (toolbar.abToggle);
    EXPECT_NEAR (slotValue (processor.pluginCore.getStateA(), "KesmPunch"), 0.9, 1e-6);
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), (float) bBefore, 1e-6);
}
