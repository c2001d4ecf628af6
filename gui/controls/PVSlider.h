#pragma once

#include "gui/controls/Orvanti_Slider.h"

namespace parv
{
/** The kit's rotary knob: a full-circle track with a value arc running clockwise from six
    o'clock and a pointer line, plus an optional outer level ring. It paints itself; its look
    is not used for drawing.

    All geometry lives in the unit square and is scaled to the knob's bounds, so a knob that
    is not square is drawn as an ellipse. Angles follow the framework's path convention (0 at
    twelve o'clock, clockwise); a slider proportion p sits at -pi + 2 pi p.

    The ring stays hidden until the first setRingLevel and is drawn in every paint afterwards.
    A double-click returns the parameter to its default as one complete gesture.
*/
class PVSlider : public Orvanti_Slider
{
public:
    explicit PVSlider (juce::AudioProcessorValueTreeState& valueTreeState);
    ~PVSlider() override;

    /** Radial track width and the ring scale (both in unit-square units, 0.14 at first); the
        value arc's inset and the ring's width grow with the ring scale. */
    void setArcWidths (float newTrackWidth, float newRingScale);

    /** Shows the level ring at this level: 0 is empty, 1 a full ring, more wraps past six
        o'clock. Rebuilds the ring; repaints only when its drawn length changes (by a
        2048th of a turn or more; a hidden ring counts as one of length 0). */
    void setRingLevel (float level);
    float getRingLevel() const noexcept { return ringLevel; }

    bool isRingVisible() const noexcept { return ringVisible; }
    juce::Colour getRingColour() const noexcept { return ringColour; }

    /** Geometry in the unit square, for the panel and for tests. The value arc and the pointer
        are those of the last paint. */
    const juce::Path& getTrackPath() const noexcept { return trackPath; }
    const juce::Path& getValuePath() const noexcept { return valuePath; }
    const juce::Path& getRingPath() const noexcept { return ringPath; }
    juce::Line<float> getPointerLine() const noexcept { return { pointerStart, pointerEnd }; }
    juce::Range<float> getPointerSpan() const noexcept { return pointerSpan; }
    float getPointerThickness() const noexcept { return 0.175f * trackWidth; }

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateValueGeometry();

    float trackWidth = 0.14f;
    float ringScale = 0.14f;
    juce::Path valuePath;
    juce::Path trackPath;
    juce::Range<float> pointerSpan;
    juce::Point<float> pointerStart;
    juce::Point<float> pointerEnd;
    juce::Colour ringColour;
    juce::Path ringPath;
    float ringLevel = 0.0f;
    float drawnRingStep = 0.0f;
    bool ringVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PVSlider)
};
} // namespace parv
