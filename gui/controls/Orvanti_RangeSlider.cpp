/*
 * Couples the two thumbs of a slider to two parameters. A thumb movement reaches
 * sliderValueChanged, because the slider listens to itself, and is written out to both parameters;
 * a parameter change comes back through parameterValueChanged and moves the matching thumb
 * silently. The slider works in normalised values throughout, so plain values are converted on the
 * way in.
 */
#include "gui/controls/Orvanti_RangeSlider.h"

namespace parv
{
namespace
{
    float toNormalised (const juce::RangedAudioParameter& parameter, float plainValue)
    {
        const auto& range = parameter.getNormalisableRange();
        // On a linear range from 20 to 220, a plain 70 becomes 0.25.
        return range.convertTo0to1 (range.snapToLegalValue (plainValue));
    }
} // namespace

Orvanti_RangeSlider::Orvanti_RangeSlider (juce::AudioProcessorValueTreeState& valueTreeState)
    : minAttachment (valueTreeState),
      maxAttachment (valueTreeState)
{
    setSliderStyle (juce::Slider::TwoValueHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The interval of 0 leaves the thumbs continuous.
    setRange (0.0, 1.0, 0.0);
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xffe1e1e1));
    setColour (juce::Slider::trackColourId, juce::Colours::black);
    setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);

    addListener (this);
    minAttachment.addListener (this);
    maxAttachment.addListener (this);
}

Orvanti_RangeSlider::~Orvanti_RangeSlider()
{
    removeListener (this);
    minAttachment.removeListener (this);
    maxAttachment.removeListener (this);
}

void Orvanti_RangeSlider::attachToParameters (const juce::String& lowerParameterID,
                                              const juce::String& upperParameterID)
{
    // Each call positions its thumb before returning. With values 0.6 and 0.8, the lower thumb may
    // push the upper one to 0.6 first, and the second call then puts it at 0.8.
    minAttachment.setParameterID (lowerParameterID);
    maxAttachment.setParameterID (upperParameterID);
}

void Orvanti_RangeSlider::sliderValueChanged (juce::Slider*)
{
    // The slider's 0 to 1 range matches what the host call expects, so no conversion is needed.
    if (auto* lower = minAttachment.getParameter())
        lower->setValueNotifyingHost ((float) getMinValue());

    if (auto* upper = maxAttachment.getParameter())
        upper->setValueNotifyingHost ((float) getMaxValue());
}

void Orvanti_RangeSlider::parameterValueChanged (juce::String parameterID, float newValue)
{
    if (parameterID == minAttachment.getParameterID())
    {
        // Sending no notification keeps sliderValueChanged from writing both parameters back,
        // including an upper value that was only nudged along. The final true permits that nudge.
        if (auto* lower = minAttachment.getParameter())
            setMinValue (toNormalised (*lower, newValue), juce::dontSendNotification, true);
    }
    else if (parameterID == maxAttachment.getParameterID())
    {
        if (auto* upper = maxAttachment.getParameter())
            setMaxValue (toNormalised (*upper, newValue), juce::dontSendNotification, true);
    }
}
} // namespace parv
