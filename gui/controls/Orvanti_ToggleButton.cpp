/*
 * Ties a toggle to a parameter that is looked up by id, and can tie it to another one later.
 */
#include "gui/controls/Orvanti_ToggleButton.h"

namespace parv
{
Orvanti_ToggleButton::Orvanti_ToggleButton (juce::AudioProcessorValueTreeState& valueTreeState)
    : state (valueTreeState)
{
    setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::black);
}

Orvanti_ToggleButton::~Orvanti_ToggleButton()
{
    setLookAndFeel (nullptr);
}

void Orvanti_ToggleButton::attachToParameter (const juce::String& parameterID)
{
    auto* parameter = state.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    setButtonText (parameter->getName (100));

    // Drops the old binding first: the assignment alone would build the new attachment while the
    // old one still listened to the button.
    attachment.reset();
    attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, state.undoManager);
}
} // namespace parv
