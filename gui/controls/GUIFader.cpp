/*
 * Shows one parameter as a vertical bar with lit scale numbers and turns mouse moves into
 * parameter changes. The inner slider holds the value as 0 to 1: a drag, a wheel turn or a
 * double-click off the thumb changes it, and sliderValueChanged passes that to the attachment,
 * while parameterValueChanged brings parameter changes back without a notification, so no loop
 * forms. Paint also computes the thumb area, which the drag and double-click code then reads, so
 * the mouse geometry is that of the last paint.
 */
#include "gui/controls/GUIFader.h"

namespace
{
constexpr int numScaleNumbers = 7;
constexpr int numScaleRows = 13; // the numbers on the even rows from the bottom, gaps between
constexpr float thumbAspect = 2.25f;
} // namespace

GUIFader::GUIFader (juce::AudioProcessorValueTreeState& valueTreeState, juce::Colour fill, juce::Colour background,
                    juce::Range<int> scale, bool scaleOnTheLeft)
    : scaleOnLeft (scaleOnTheLeft),
      backgroundColour (background),
      dimColour (0.0f, 0.0f, 0.35f, 1.0f),
      fillColour (fill),
      scaleRange (scale),
      attachment (valueTreeState)
{
    setPaintingIsUnclipped (true);

    slider.setSliderStyle (juce::Slider::LinearBarVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
    slider.setPaintingIsUnclipped (true);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.0, juce::dontSendNotification);
    slider.setColour (juce::Slider::thumbColourId, fillColour);
    slider.setColour (juce::Slider::backgroundColourId, backgroundColour);
    slider.setColour (juce::Slider::trackColourId, dimColour);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setScrollWheelEnabled (true);
    slider.addListener (this);
    addAndMakeVisible (slider);
    slider.setInterceptsMouseClicks (false, false);

    attachment.addListener (this);
}

GUIFader::~GUIFader()
{
    attachment.removeListener (this);
    slider.removeListener (this);
}

void GUIFader::attachToParameter (const juce::String& parameterID)
{
    attachment.setParameterID (parameterID);
}

void GUIFader::resized()
{
    auto bounds = getLocalBounds();
    slider.setBounds (scaleOnLeft ? bounds.removeFromRight (getWidth() / 2) : bounds.removeFromLeft (getWidth() / 2));
}

juce::Rectangle<int> GUIFader::getScaleArea() const
{
    const auto width = (float) getWidth();
    const auto columnWidth = (int) (width * 0.2f);
    juce::Rectangle<int> area (scaleOnLeft ? 0 : columnWidth, 0, (int) (width - (float) columnWidth), getHeight());
    area.setLeft ((int) ((float) area.getX() + 0.001f * width));
    return area;
}

// Takes every second row from the bottom: at a height of 130 a row is 10 high, number 0 gets y 120
// to 130 and number 6 gets 0 to 10. The division rounds down, so spare pixels stay above the top
// number.
juce::Rectangle<int> GUIFader::getScaleNumberArea (int index) const
{
    auto area = getScaleArea();
    const auto rowHeight = area.getHeight() / numScaleRows;
    return area.withTrimmedBottom (2 * index * rowHeight).removeFromBottom (rowHeight);
}

juce::String GUIFader::getScaleNumberText (int index) const
{
    const auto start = (float) scaleRange.getStart();
    const auto end = (float) scaleRange.getEnd();
    return juce::String (juce::roundToInt (start + (end - start) * (float) index / (float) (numScaleNumbers - 1)));
}

juce::Colour GUIFader::getScaleNumberColour (int index) const
{
    // The small offset lights a number slightly before its exact step: number 3 at about 0.48
    // instead of 0.5, number 6 at about 0.98. Number 0 has a negative threshold and stays lit even
    // at 0.
    const auto threshold = ((float) index - 0.111f) / (float) (numScaleNumbers - 1);
    return threshold > (float) slider.getValue() ? dimColour : fillColour;
}

void GUIFader::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto rowHeight = getScaleArea().getHeight() / numScaleRows;

    g.setFont (g.getCurrentFont().withHeight (0.85f * (float) rowHeight));

    for (int i = 0; i < numScaleNumbers; ++i)
    {
        g.setColour (getScaleNumberColour (i));
        g.drawText (getScaleNumberText (i), getScaleNumberArea (i), juce::Justification::centred, false);
    }

    const auto thumbHeight = width / thumbAspect;
    thumbArea = { 0.0f, (float) (1.0 - slider.getValue()) * (height - thumbHeight), width, thumbHeight };
}

float GUIFader::getTravel() const
{
    return (float) getHeight() - thumbArea.getHeight();
}

void GUIFader::parameterValueChanged (juce::String, float newValue)
{
    // With no parameter there is no range to map the value with, so the call is ignored.
    if (auto* parameter = attachment.getParameter())
    {
        // The slider runs from 0 to 1, so the value is first snapped in the parameter's own units
        // and then normalised.
        const auto& range = parameter->getNormalisableRange();
        slider.setValue (range.convertTo0to1 (range.snapToLegalValue (newValue)), juce::dontSendNotification);
        repaint();
    }
}

void GUIFader::sliderValueChanged (juce::Slider*)
{
    if (! forwardingPress)
        attachment.setNormalisedValue ((float) slider.getValue());
}

void GUIFader::mouseDown (const juce::MouseEvent& e)
{
    // The press reaches the slider at the height that stands for its current value, so that
    // its drag begins without moving the value; whatever rounding the slider does there is
    // undone and not sent.
    const auto value = slider.getValue();
    // Uses the full height, not the travel that drags use: value 0.25 at a height of 200 gives y
    // 150.
    const juce::Point<float> valuePoint (e.position.x, (float) (1.0 - value) * (float) getHeight());

    {
        const juce::ScopedValueSetter<bool> forwarding (forwardingPress, true);
        slider.mouseDown (e.withNewPosition (valuePoint).getEventRelativeTo (&slider));
        slider.setValue (value, juce::dontSendNotification);
    }

    dragging = true;
    lastMousePosition = e.position;
}

void GUIFader::mouseDrag (const juce::MouseEvent& e)
{
    // Moves are relative to the last event: at 45 by 200 the thumb is 20 high and the travel 180,
    // so 18 pixels up adds 0.1. The slider limits the sum to 0 to 1.
    if (dragging)
        slider.setValue (slider.getValue() + (lastMousePosition.y - e.position.y) / getTravel(),
                         juce::sendNotificationSync);

    repaint();
    lastMousePosition = e.position;
}

void GUIFader::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        slider.mouseUp (e.getEventRelativeTo (&slider));
        dragging = false;
    }
}

void GUIFader::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Off the thumb, y 0 gives 1 and y equal to the travel gives 0; lower clicks go negative and
    // the slider limits them to 0.
    if (thumbArea.contains (e.position))
        attachment.resetToDefault();
    else
        slider.setValue (1.0 - e.position.y / getTravel(), juce::sendNotificationSync);
}

void GUIFader::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    slider.mouseWheelMove (e.getEventRelativeTo (&slider), wheel);
}
