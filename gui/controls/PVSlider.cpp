#include "gui/controls/PVSlider.h"

#include "core/Palette.h"

#include <cmath>

namespace parv
{
namespace
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    // Both insets are given for the default ring scale of 0.14 and grow in proportion to it.
    constexpr float valueInsetAtDefaultScale = 0.05f;
    constexpr float ringWidthAtDefaultScale = 0.03f;
    constexpr float defaultRingScale = 0.14f;

    // Steps of the ring's length per full turn that are drawn apart: a step moves the ring's
    // end by well under a pixel even at the largest GUI size.
    constexpr float ringStepsPerTurn = 2048.0f;

    float angleFor (float proportion)
    {
        return -pi + twoPi * proportion;
    }

    /** The sector of the annulus between the squares inset by outerInset and innerInset,
        clockwise from six o'clock to endAngle. */
    void makeSector (juce::Path& path, float outerInset, float innerInset, float endAngle)
    {
        path.clear();
        path.addArc (outerInset, outerInset, 1.0f - 2.0f * outerInset, 1.0f - 2.0f * outerInset, -pi, endAngle, true);
        path.addArc (innerInset, innerInset, 1.0f - 2.0f * innerInset, 1.0f - 2.0f * innerInset, endAngle, -pi, false);
        path.closeSubPath();
    }
} // namespace

PVSlider::PVSlider (juce::AudioProcessorValueTreeState& valueTreeState)
    : Orvanti_Slider (valueTreeState, true)
{
    setArcWidths (0.14f, 0.14f);
    ringColour = Palette::accent.withMultipliedBrightness (0.85f).withAlpha (0.5f);
}

PVSlider::~PVSlider()
{
    setLookAndFeel (nullptr);
}

void PVSlider::setArcWidths (float newTrackWidth, float newRingScale)
{
    trackWidth = newTrackWidth;
    ringScale = newRingScale;

    const auto w = trackWidth;
    trackPath.clear();
    trackPath.addArc (0.0f, 0.0f, 1.0f, 1.0f, 0.0f, twoPi, true);
    trackPath.addArc (w, w, 1.0f - 2.0f * w, 1.0f - 2.0f * w, 0.0f, -twoPi, false);
    trackPath.closeSubPath();

    const auto end = 0.45f - w;
    pointerSpan = { end - 0.9f * w, end };
}

void PVSlider::setRingLevel (float level)
{
    ringVisible = true;
    ringLevel = level;

    const auto ringWidth = ringScale * ringWidthAtDefaultScale / defaultRingScale;
    makeSector (ringPath, 0.0f, ringWidth, angleFor (level));

    // The level arrives about 60 times a second whether or not it moves: only a ring that
    // looks different is painted again, so that an editor with silence in costs nothing. A
    // hidden ring looks like one of length 0.
    const auto drawnStep = std::round (level * ringStepsPerTurn);

    if (! (drawnStep == drawnRingStep))
    {
        drawnRingStep = drawnStep;
        repaint();
    }
}

void PVSlider::updateValueGeometry()
{
    const auto range = getRange();
    const auto proportion = (float) ((getValue() - range.getStart()) / range.getLength());
    const auto theta = angleFor (proportion);

    makeSector (valuePath, ringScale * valueInsetAtDefaultScale / defaultRingScale, trackWidth, theta);

    const auto phi = theta - pi / 2.0f;
    const auto direction = juce::Point<float> (std::cos (phi), std::sin (phi));
    const juce::Point<float> centre (0.5f, 0.5f);
    pointerStart = centre + direction * pointerSpan.getStart();
    pointerEnd = centre + direction * pointerSpan.getEnd();
}

void PVSlider::paint (juce::Graphics& g)
{
    updateValueGeometry();

    const auto toBounds = juce::AffineTransform::scale ((float) getWidth(), (float) getHeight());

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (toBounds);

        g.setColour (Palette::panel);
        g.fillPath (trackPath);

        g.setColour (Palette::accent);
        g.fillPath (valuePath);

        juce::Path pointer;
        pointer.startNewSubPath (pointerStart);
        pointer.lineTo (pointerEnd);
        g.strokePath (pointer, juce::PathStrokeType (getPointerThickness(), juce::PathStrokeType::beveled,
                                                     juce::PathStrokeType::rounded));
    }

    if (ringVisible)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (toBounds);
        g.setColour (ringColour);
        g.fillPath (ringPath);
    }
}

void PVSlider::resized()
{
    // Keeps the framework slider's own layout, which its mouse handling relies on.
    Orvanti_Slider::resized();
    setArcWidths (trackWidth, ringScale);
}

void PVSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    attachment.resetToDefault();
}
} // namespace parv
