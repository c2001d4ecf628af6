#pragma once

#include "gui/controls/Orvanti_ParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace parv
{
/** Draws an option of the radio-button row as a small rounded box with its name: the selected
    option filled in the button's text colour with its name in the tick-disabled colour, the
    others the other way round with a half-pixel border. */
class RadioButtonLAF : public juce::LookAndFeel_V4
{
public:
    RadioButtonLAF();
    ~RadioButtonLAF() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButtonLAF)
};

//==============================================================================
/** The options of a choice parameter as a group of mutually exclusive buttons. One or two
    options sit side by side over the full height; with three or four the first two take the
    lower row and the others the upper row.

    Switching an option sets the parameter to its index without a change gesture; the state
    changes of the selected option (mouse over, press) send its index again. The host's changes
    switch the shown option without sending anything back.
*/
class RadioButton : public juce::Component,
                    public juce::Button::Listener,
                    public juce::SettableTooltipClient,
                    public Orvanti_ParameterListener
{
public:
    explicit RadioButton (juce::AudioProcessorValueTreeState& valueTreeState);
    ~RadioButton() override;

    /** Replaces the option buttons; none is selected until the parameter next reports. */
    void setOptions (const juce::StringArray& optionNames);

    /** Call after setOptions, so that the initial value selects an existing button. */
    void attachToParameter (const juce::String& parameterID);

    /** Sets the row's tooltip and that of every option button that exists now. */
    void setTooltip (const juce::String& newTooltip) override;

    int getNumOptions() const noexcept { return (int) buttons.size(); }
    juce::ToggleButton& getOptionButton (int index) { return *buttons[(size_t) index]; }

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;
    void parameterValueChanged (juce::String parameterID, float newValue) override;

private:
    RadioButtonLAF lookAndFeel;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    Orvanti_ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButton)
};
} // namespace parv
