#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumvale
{
/** A translucent dark sheet that dims the controls beneath it and swallows their mouse input. */
class Overlay : public juce::Component
{
public:
    Overlay() = default;

    /** The part of the overlay that is dimmed, in its own coordinates; empty (the start) for
        all of it. The fill may reach a fraction of a pixel past the bounds, to a pixel edge. */
    void setFillArea (juce::Rectangle<float> area);

    void paint (juce::Graphics& g) override;

private:
    juce::Rectangle<float> fillArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
} // namespace lumvale
