/*
 * A button that starts with the look it inherits and switches to its own once it is given images.
 */
#include "gui/controls/Orvanti_TextButton.h"

namespace parv
{
Orvanti_TextButton::Orvanti_TextButton()
{
    setButtonText ("Orvanti_TextButton");
    setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::black);
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);
}

Orvanti_TextButton::~Orvanti_TextButton()
{
    setLookAndFeel (nullptr);
}

void Orvanti_TextButton::setImages (const juce::Image& normal, const juce::Image& pressed, const juce::Image& over)
{
    lookAndFeel.setImages (normal, pressed, over);
    setLookAndFeel (&lookAndFeel); // no change when it is installed already
    // A second set of images leaves the look's pointer unchanged, so setLookAndFeel would not
    // trigger a repaint by itself.
    repaint();
}
} // namespace parv
