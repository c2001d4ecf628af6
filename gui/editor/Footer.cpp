/*
 * Holds two labels that a local helper styles alike and resized places; paint is empty, so
 * whatever lies behind shows through.
 */
#include "gui/editor/Footer.h"

#include "core/Typefaces.h"

namespace lumvale
{
Footer::Footer()
{
    auto setUp = [this] (juce::Label& label, const juce::String& text, int width, juce::Justification justification)
    {
        // Provisional bounds, replaced by resized once the footer gets its size.
        label.setBounds (15, 0, width, 30);
        label.setText (text, juce::dontSendNotification);
        label.setFont (parv::getBoldFont13());
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setJustificationType (justification);
        addAndMakeVisible (label);
    };

    setUp (makerLabel, "Parlovane", 100, juce::Justification::centredLeft);
    // A placeholder until the panel hands over the product's subtitle.
    setUp (descriptionLabel, "Plugin Description", 200, juce::Justification::centredRight);
}

Footer::~Footer() = default;

void Footer::setDescription (const juce::String& description)
{
    descriptionLabel.setText (description, juce::dontSendNotification);
    repaint();
}

void Footer::paint (juce::Graphics&)
{
}

void Footer::resized()
{
    makerLabel.setBounds (26, 0, 100, getHeight());
    // The text ends 25 pixels from the right edge: at width 600 the label runs from 375 to 575.
    descriptionLabel.setBounds (getWidth() - 225, 0, 200, getHeight());
}
} // namespace lumvale
