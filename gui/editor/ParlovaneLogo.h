#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The maker's mark, a fixed outline in the unit square stretched to the component's bounds
    and filled in one colour. Transparent until a colour is set. */
class ParlovaneLogo : public juce::Component
{
public:
    ParlovaneLogo();
    ~ParlovaneLogo() override;

    /** Takes effect at the next repaint; owners set it before the logo is first shown. */
    void setFillColour (juce::Colour colour);
    juce::Colour getFillColour() const { return fillColour; }

    const juce::Path& getPath() const { return path; }

    void paint (juce::Graphics& g) override;

private:
    juce::Path path;
    juce::Colour fillColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParlovaneLogo)
};
