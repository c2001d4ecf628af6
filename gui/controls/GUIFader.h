#pragma once

#include "gui/controls/Orvanti_ParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A vertical fader bound to one parameter, with a column of seven scale numbers beside it
    that light up from the bottom to the fader's value.

    The inner slider only draws the bar, through the look that the owner installs on the
    fader; it takes no clicks, so every mouse event over the fader reaches the fader itself.
    A press anywhere starts a relative drag (the travel, the fader's height less the thumb's,
    covers the whole range); a double-click on the thumb resets the parameter to its default,
    elsewhere it jumps the value to the clicked height. Changes go to the host without a
    change gesture, except the reset.
*/
class GUIFader : public juce::Component,
                 public juce::SettableTooltipClient,
                 public parv::Orvanti_ParameterListener,
                 public juce::Slider::Listener
{
public:
    GUIFader (juce::AudioProcessorValueTreeState& valueTreeState, juce::Colour fill, juce::Colour background,
              juce::Range<int> scale, bool scaleOnTheLeft);
    ~GUIFader() override;

    void attachToParameter (const juce::String& parameterID);

    /** The inner slider, e.g. for its tooltip. */
    juce::Slider& getSlider() noexcept { return slider; }

    /** Where a thumb of the fader's width and width / 2.25 high stands for the current value;
        recomputed in every paint and empty before the first. */
    juce::Rectangle<float> getThumbArea() const noexcept { return thumbArea; }

    /** The colour that scale number i (0 at the bottom, 6 at the top) is drawn in now. */
    juce::Colour getScaleNumberColour (int index) const;
    /** The text of scale number i. */
    juce::String getScaleNumberText (int index) const;
    /** The area that scale number i is centred in. */
    juce::Rectangle<int> getScaleNumberArea (int index) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void parameterValueChanged (juce::String parameterID, float newValue) override;
    void sliderValueChanged (juce::Slider*) override;

private:
    juce::Rectangle<int> getScaleArea() const;
    float getTravel() const;

    bool scaleOnLeft;
    juce::Colour backgroundColour;
    juce::Colour dimColour;
    juce::Colour fillColour;
    juce::Range<int> scaleRange;
    juce::Slider slider;
    juce::Rectangle<float> thumbArea;
    bool dragging = false;
    juce::Point<float> lastMousePosition;
    parv::Orvanti_ParameterAttachment attachment;
    bool forwardingPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GUIFader)
};
