/*
 * Carries values both ways between a slider that runs on 0..1 and a parameter with its own range.
 * A user's move reaches sliderValueChanged and goes to the host as it stands, already normalised;
 * a parameter change reaches parameterValueChanged in the parameter's own units and is converted
 * first. Both listeners are registered in the constructor and removed in the destructor.
 */
#include "gui/controls/Orvanti_Slider.h"

namespace parv
{
Orvanti_Slider::Orvanti_Slider (juce::AudioProcessorValueTreeState& valueTreeState, bool rotary)
    : attachment (valueTreeState),
      state (valueTreeState)
{
    setRange (0.0, 1.0, 0.0);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    if (rotary)
    {
        setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // Angles run clockwise from twelve o'clock, so this sweep of 1.88 pi leaves a gap of 0.12
        // pi centred on six o'clock.
        setRotaryParameters (juce::MathConstants<float>::pi * 1.06f, juce::MathConstants<float>::pi * 2.94f, true);
        setColour (juce::Slider::backgroundColourId, juce::Colours::white);
        setColour (juce::Slider::trackColourId, juce::Colour (0xffe1e1e1));
        setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
        setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::black);
        setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xffe1e1e1));
    }
    else
    {
        setColour (juce::Slider::backgroundColourId, juce::Colour (0xffe1e1e1));
        setColour (juce::Slider::trackColourId, juce::Colours::black);
        setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    }

    attachment.addListener (this);
    addListener (this);
}

Orvanti_Slider::~Orvanti_Slider()
{
    removeListener (this);
    attachment.removeListener (this);
    // The look is a member and dies before the Slider base, which must not keep a pointer to it.
    setLookAndFeel (nullptr);
}

void Orvanti_Slider::attachToParameter (const juce::String& parameterID)
{
    attachment.setParameterID (parameterID);
}

void Orvanti_Slider::sliderValueChanged (juce::Slider*)
{
    if (auto* parameter = attachment.getParameter())
        parameter->setValueNotifyingHost ((float) getValue());
}

void Orvanti_Slider::parameterValueChanged (juce::String, float newValue)
{
    if (auto* parameter = attachment.getParameter())
    {
        const auto& range = parameter->getNormalisableRange();
        // Snaps, then normalises: on a linear 0..10 range in steps of 1, 3.4 becomes 3 and shows
        // as 0.3. With a notification the change would run through sliderValueChanged back to the
        // host.
        setValue (range.convertTo0to1 (range.snapToLegalValue (newValue)), juce::dontSendNotification);
    }
}
} // namespace parv
