#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
/** A component that paints its bounds as one filled rounded rectangle. */
class Orvanti_Component : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x2000000 ///< the fill, opaque white at first
    };

    Orvanti_Component();
    ~Orvanti_Component() override;

    void setCornerSize (int newCornerSize);
    int getCornerSize() const noexcept { return cornerSize; }

    void paint (juce::Graphics&) override;

private:
    int cornerSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_Component)
};
} // namespace parv
