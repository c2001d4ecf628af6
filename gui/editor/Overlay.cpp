/*
 * Dims either its whole bounds or the fill area its owner sets, and repaints only when that area
 * differs from the last.
 */
#include "gui/editor/Overlay.h"

#include "core/Palette.h"

namespace lumvale
{
void Overlay::setFillArea (juce::Rectangle<float> area)
{
    if (area != fillArea)
    {
        fillArea = area;
        repaint();
    }
}

void Overlay::paint (juce::Graphics& g)
{
    g.setColour (parv::Palette::overlay);

    if (fillArea.isEmpty())
        g.fillRect (getLocalBounds());
    else
        g.fillRect (fillArea);
}
} // namespace lumvale
