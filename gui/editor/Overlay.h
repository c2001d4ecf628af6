#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumvale
{
/** A translucent dark sheet that dims the controls beneath it and swallows their mouse input. */
class Overlay : public juce::Component
{
public:
    Overlay() = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
} // namespace lumvale
