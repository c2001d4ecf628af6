#pragma once

#include "gui/controls/Orvanti_ParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
/** A horizontal two-thumb slider whose lower and upper values are two parameters, each shown
    normalised on 0..1. Every change writes both parameters to the host. A lower value that the
    host moves above the upper one pushes the upper thumb along without changing the upper
    parameter. */
class Orvanti_RangeSlider : public juce::Slider,
                            public juce::Slider::Listener,
                            public Orvanti_ParameterListener
{
public:
    explicit Orvanti_RangeSlider (juce::AudioProcessorValueTreeState& valueTreeState);
    ~Orvanti_RangeSlider() override;

    void attachToParameters (const juce::String& lowerParameterID, const juce::String& upperParameterID);

    void sliderValueChanged (juce::Slider*) override;
    void parameterValueChanged (juce::String parameterID, float newValue) override;

private:
    Orvanti_ParameterAttachment minAttachment;
    Orvanti_ParameterAttachment maxAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_RangeSlider)
};
} // namespace parv
