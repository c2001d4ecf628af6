#pragma once

#include "gui/controls/KitLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace parv
{
/** A toggle button bound to a parameter through the framework's button attachment (a click is
    one complete gesture, recorded by the state's undo manager); unbound it is a plain toggle.
    It owns a kit toggle look but does not install it. */
class Orvanti_ToggleButton : public juce::ToggleButton
{
public:
    explicit Orvanti_ToggleButton (juce::AudioProcessorValueTreeState& valueTreeState);
    ~Orvanti_ToggleButton() override;

    /** Takes the parameter's name as the button text and binds to it; does nothing for an id
        that names no parameter. */
    void attachToParameter (const juce::String& parameterID);

    Orvanti_ToggleButtonLAF& getKitLookAndFeel() noexcept { return lookAndFeel; }

private:
    Orvanti_ToggleButtonLAF lookAndFeel;
    juce::AudioProcessorValueTreeState& state;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_ToggleButton)
};
} // namespace parv
