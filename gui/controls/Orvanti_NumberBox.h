#pragma once

#include "gui/controls/Orvanti_ParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
/** A small text field that shows a parameter's display text. Dragging up or down by 192
    pixels covers the parameter's whole normalised range (Shift for a twentieth of that), the
    wheel moves it by a tenth of the wheel's step, and a double-click or a Ctrl-click resets it
    to its default. Drags and wheel steps open no change gesture. */
class Orvanti_NumberBox : public juce::Component,
                          public juce::SettableTooltipClient,
                          public Orvanti_ParameterListener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2000000, ///< the rounded background, transparent at first
        textColourId = 0x2000001        ///< the text, opaque black at first
    };

    explicit Orvanti_NumberBox (juce::AudioProcessorValueTreeState& valueTreeState);
    ~Orvanti_NumberBox() override;

    void attachToParameter (const juce::String& parameterID);

    void setText (const juce::String& newText);
    void setFont (const juce::Font& newFont);
    void setJustification (juce::Justification newJustification);

    const juce::String& getText() const noexcept { return text; }
    const juce::Font& getFont() const noexcept { return font; }
    juce::Justification getJustification() const noexcept { return justification; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    void parameterValueChanged (juce::String parameterID, float newValue) override;

private:
    void moveBy (float normalisedDelta);

    Orvanti_ParameterAttachment attachment;
    juce::String text;
    float pixelsPerUnit = 192.0f;
    juce::Point<int> lastMousePosition;
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_NumberBox)
};
} // namespace parv
