#pragma once

#include "gui/controls/KitLookAndFeels.h"
#include "gui/controls/Orvanti_ParameterAttachment.h"

namespace parv
{
/** A framework slider over the normalised range 0..1 of one parameter, rotary (vertical drag)
    or horizontal, without a text box. Drags, clicks and wheel steps go to the host as plain
    value changes, without a change gesture.

    It owns a kit slider look but does not install it: the owner installs that or another.
*/
class Orvanti_Slider : public juce::Slider,
                       public juce::Slider::Listener,
                       public Orvanti_ParameterListener
{
public:
    Orvanti_Slider (juce::AudioProcessorValueTreeState& valueTreeState, bool rotary);
    ~Orvanti_Slider() override;

    /** Binds to the parameter; its current value shows at once. */
    void attachToParameter (const juce::String& parameterID);

    /** The kit look this slider carries, for an owner that wants to install it. */
    Orvanti_SliderLAF& getKitLookAndFeel() noexcept { return lookAndFeel; }

    void sliderValueChanged (juce::Slider*) override;
    void parameterValueChanged (juce::String parameterID, float newValue) override;

protected:
    Orvanti_ParameterAttachment attachment;
    juce::AudioProcessorValueTreeState& state;
    Orvanti_SliderLAF lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_Slider)
};
} // namespace parv
