/*
 * Keeps a set of toggle buttons and one parameter in step, with a button's position in the vector
 * serving as the parameter value in both directions. setOptions builds the buttons and
 * attachToParameter names the parameter. A click lets JUCE's radio group switch the buttons, and
 * buttonStateChanged then writes the index. Values coming back through parameterValueChanged set
 * the toggle silently, which stops an echo.
 */
#include "gui/controls/RadioButton.h"

#include "core/Palette.h"
#include "core/Typefaces.h"

namespace parv
{
namespace
{
    // JUCE applies a radio group only among children of the same parent, so several of these
    // controls can share one id.
    constexpr int radioGroup = 1000;
} // namespace

RadioButtonLAF::RadioButtonLAF() = default;
RadioButtonLAF::~RadioButtonLAF() = default;

// Toggle buttons are painted entirely by drawToggleButton, so this stays empty.
void RadioButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void RadioButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto box = button.getLocalBounds().reduced (2);
    const auto boxColour = button.findColour (juce::ToggleButton::textColourId);
    const auto innerColour = button.findColour (juce::ToggleButton::tickDisabledColourId);
    const auto on = button.getToggleState();

    g.setFont (getRegularFont12());

    g.setColour (boxColour);
    g.fillRoundedRectangle (box.toFloat(), 1.0f);

    // The first fill covers the whole box; for an unselected option the second covers all but its
    // rim, which leaves the border.
    if (! on)
    {
        g.setColour (innerColour);
        g.fillRoundedRectangle (box.toFloat().reduced (0.5f), 1.0f);
    }

    g.setColour (on ? innerColour : boxColour);
    g.drawText (button.getButtonText(), box, juce::Justification::centred, true);
}

//==============================================================================
RadioButton::RadioButton (juce::AudioProcessorValueTreeState& valueTreeState)
    : attachment (valueTreeState)
{
    attachment.addListener (this);
}

RadioButton::~RadioButton()
{
    for (auto& button : buttons)
        button->removeListener (this);

    attachment.removeListener (this);
}

void RadioButton::setOptions (const juce::StringArray& optionNames)
{
    // Deleting a component also removes it from its parent, so the old buttons need no separate
    // removal.
    buttons.clear();

    for (const auto& name : optionNames)
    {
        auto button = std::make_unique<juce::ToggleButton>();
        button->setButtonText (name);
        button->setRadioGroupId (radioGroup, juce::sendNotification);
        button->setColour (juce::ToggleButton::textColourId, Palette::accent);
        button->setColour (juce::ToggleButton::tickDisabledColourId, Palette::panel);
        // lookAndFeel is declared before buttons, so it outlives them on destruction.
        button->setLookAndFeel (&lookAndFeel);
        button->addListener (this);
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    // The control's own size has not changed, so JUCE would not lay out the new buttons by itself.
    resized();
}

void RadioButton::attachToParameter (const juce::String& parameterID)
{
    attachment.setParameterID (parameterID);
}

void RadioButton::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);

    // The tooltip window asks the component under the mouse, which is usually an option button, so
    // each needs its own copy.
    for (auto& button : buttons)
        button->setTooltip (newTooltip);
}

void RadioButton::resized()
{
    const auto numButtons = (int) buttons.size();
    const auto twoRows = numButtons > 2;
    const auto columnWidth = getWidth() / 2;
    const auto rowHeight = getHeight() / (twoRows ? 2 : 1);

    for (int i = 0; i < numButtons; ++i)
    {
        const auto x = (i % 2 == 0) ? 0 : columnWidth;
        // With four options in 200 by 60, options 0 and 1 start at y 30, options 2 and 3 at y 0,
        // each 98 wide.
        const auto y = (twoRows && i < 2) ? rowHeight : 0;
        buttons[(size_t) i]->setBounds (x, y, columnWidth - 2, rowHeight);
    }

    repaint();
}

void RadioButton::buttonClicked (juce::Button*)
{
}

// The option being switched off reports too; the toggle test skips it, so going from option 0 to 2
// sends 2, not 0.
void RadioButton::buttonStateChanged (juce::Button* button)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == button && button->getToggleState())
            attachment.setValue ((float) i);
}

void RadioButton::parameterValueChanged (juce::String, float newValue)
{
    // The value is a plain index, not a normalised one; one that matches no button is ignored.
    const auto index = (int) newValue;

    if (index >= 0 && index < (int) buttons.size())
        buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
}
} // namespace parv
