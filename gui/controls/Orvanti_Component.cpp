/*
 * Fills the component's bounds with one rounded rectangle in its background colour; a new corner
 * size triggers a repaint, and 0 gives square corners.
 */
#include "gui/controls/Orvanti_Component.h"

namespace parv
{
Orvanti_Component::Orvanti_Component()
{
    setColour (backgroundColourId, juce::Colours::white);
}

Orvanti_Component::~Orvanti_Component() = default;

void Orvanti_Component::setCornerSize (int newCornerSize)
{
    cornerSize = newCornerSize;
    repaint();
}

void Orvanti_Component::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) cornerSize);
}
} // namespace parv
