#pragma once

#include "gui/controls/KitLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace parv
{
/** A combo box bound to a choice parameter through the framework's combo-box attachment:
    a selection by the user is one complete gesture, recorded by the state's undo manager.
    It owns a kit combo-box look but does not install it. */
class Orvanti_ComboBox : public juce::ComboBox
{
public:
    explicit Orvanti_ComboBox (juce::AudioProcessorValueTreeState& valueTreeState);
    ~Orvanti_ComboBox() override;

    /** Appends the parameter's choices as items 1, 2, ... and binds to it. Does nothing for
        an id that names no choice parameter. */
    void attachToParameter (const juce::String& parameterID);

    Orvanti_ComboBoxLAF& getKitLookAndFeel() noexcept { return lookAndFeel; }

private:
    juce::AudioProcessorValueTreeState& state;
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;
    Orvanti_ComboBoxLAF lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_ComboBox)
};
} // namespace parv
