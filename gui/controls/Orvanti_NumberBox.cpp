/*
 * Shows a parameter as text and turns mouse movement into changes of its normalised value. Drag
 * and wheel deltas meet in moveBy, which writes to the parameter; the attachment then reports the
 * new value to parameterValueChanged, which rebuilds the text. The mouse handlers therefore never
 * touch the text themselves.
 */
#include "gui/controls/Orvanti_NumberBox.h"

#include <cmath>

namespace parv
{
namespace
{
    constexpr float fineFactor = 0.05f;
    constexpr float wheelFactor = 0.1f;
} // namespace

Orvanti_NumberBox::Orvanti_NumberBox (juce::AudioProcessorValueTreeState& valueTreeState)
    : attachment (valueTreeState)
{
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (textColourId, juce::Colours::black);
    setFont (juce::Font().withHeight (13.0f).withStyle (juce::Font::plain));
    // Registered before any binding, because setParameterID reports the current value at once and
    // that report supplies the first text.
    attachment.addListener (this);
}

Orvanti_NumberBox::~Orvanti_NumberBox()
{
    attachment.removeListener (this);
}

void Orvanti_NumberBox::attachToParameter (const juce::String& parameterID)
{
    attachment.setParameterID (parameterID);
}

void Orvanti_NumberBox::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void Orvanti_NumberBox::setFont (const juce::Font& newFont)
{
    if (newFont != font)
    {
        font = newFont;
        repaint();
    }
}

void Orvanti_NumberBox::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void Orvanti_NumberBox::parameterValueChanged (juce::String, float newValue)
{
    if (auto* parameter = attachment.getParameter())
    {
        const auto& range = parameter->getNormalisableRange();
        // getText expects a normalised value, so the plain one is snapped and converted first; 100
        // is the maximum length in characters.
        setText (parameter->getText (range.convertTo0to1 (range.snapToLegalValue (newValue)), 100));
    }
}

void Orvanti_NumberBox::moveBy (float normalisedDelta)
{
    // Starts from the parameter's current value, so changes made elsewhere are kept; the limit
    // stops movement at either end of the range.
    if (auto* parameter = attachment.getParameter())
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getValue() + normalisedDelta));
}

void Orvanti_NumberBox::mouseDown (const juce::MouseEvent& e)
{
    lastMousePosition = e.getPosition();
}

void Orvanti_NumberBox::mouseDrag (const juce::MouseEvent& e)
{
    // Screen y grows downwards, so dragging up is positive: 96 pixels up give 0.5, or 0.025 with
    // Shift.
    auto delta = (float) (lastMousePosition.y - e.getPosition().y) / pixelsPerUnit;
    // Each event adds only its own movement, so pressing Shift in mid-drag causes no jump.
    lastMousePosition = e.getPosition();

    if (e.mods.isShiftDown())
        delta *= fineFactor;

    moveBy (delta);
}

void Orvanti_NumberBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto delta = (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) * wheelFactor;

    if (e.mods.isShiftDown())
        delta *= fineFactor;

    moveBy (delta);
}

void Orvanti_NumberBox::mouseDoubleClick (const juce::MouseEvent&)
{
    attachment.resetToDefault();
}

void Orvanti_NumberBox::mouseUp (const juce::MouseEvent& e)
{
    // JUCE's command modifier is Cmd on macOS and Ctrl elsewhere.
    if (e.mods.isCommandDown())
        attachment.resetToDefault();
}

void Orvanti_NumberBox::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    g.setFont (font);
    g.setColour (isEnabled() ? findColour (textColourId) : juce::Colour (0xff808080));

    // The width is rounded up and must be strictly smaller: 40.2 counts as 41, which fits a width
    // of 42 but wraps at 41.
    if ((int) std::ceil (font.getStringWidthFloat (text)) < getWidth())
        g.drawText (text, juce::Rectangle<int> (0, 1, getWidth(), getHeight()), justification, false);
    else
        g.drawMultiLineText (text, 0, getHeight() / 2, getWidth(), juce::Justification::centred, 0.0f);
}
} // namespace parv
