/*
 * Paints and measures menu items for looks that pass in their own fonts, colours and metrics;
 * nothing is kept between calls. drawItem works from back to front: a separator ends early,
 * otherwise highlight, submenu arrow, tick and text follow in that order. Measuring and drawing
 * size their fonts separately: getIdealItemSize uses the metrics' font height, while bold items
 * and section headers are drawn at a share of the area's height.
 */
#include "gui/controls/PopupMenuDrawing.h"

#include "core/Typefaces.h"

#include <cmath>

namespace parv::PopupMenuDrawing
{
void fillBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, width, height);
}

void drawItem (juce::Graphics& g, const juce::Rectangle<int>& area,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
               const juce::String& text, const juce::Font& boldBase, juce::Colour accent)
{
    if (isSeparator)
    {
        g.setColour (accent);
        g.fillRect (area);
        return;
    }

    if (isHighlighted)
    {
        g.setColour (accent);
        g.fillRect (area);
    }

    auto itemText = text;

    if (hasSubMenu)
    {
        // The padding pushes the centred text away from the arrow on the right.
        itemText << "         ";

        const auto h = (float) area.getHeight();
        juce::Path arrow;
        // The arrow is laid out in a unit square that is scaled to the item's height and ends 4
        // pixels before the right edge. In an item at x 0, 100 wide and 16 high, the square starts
        // at 80 and the arrow runs from 86 to its tip at 90.
        arrow.addTriangle (0.625f, 0.5f, 0.375f, 0.375f, 0.375f, 0.625f);
        arrow.applyTransform (juce::AffineTransform::scale (h)
                                  .translated ((float) area.getX() + (float) area.getWidth() - h - 4.0f,
                                               (float) area.getY()));

        juce::Graphics::ScopedSaveState state (g);
        g.setColour (juce::Colours::black);
        g.fillPath (arrow);
    }

    const auto textColour = isActive ? juce::Colours::black : juce::Colour (0x73000000);

    if (isTicked)
    {
        // In the square at the item's left end, clear of the centred text.
        const auto h = (float) area.getHeight();
        // The margins take about two thirds of the height: an item 20 high is inset by 6.6 on each
        // side, which leaves a box of side 6.8.
        const auto box = juce::Rectangle<float> ((float) area.getX(), (float) area.getY(), h, h).reduced (h * 0.33f);
        juce::Path tick;
        tick.startNewSubPath (box.getX(), box.getCentreY());
        tick.lineTo (box.getX() + box.getWidth() * 0.4f, box.getBottom());
        tick.lineTo (box.getRight(), box.getY());

        g.setColour (textColour);
        g.strokePath (tick, juce::PathStrokeType (h * 0.07f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (textColour);

    // The submenu padding was added at the end, so the prefix is still at the front here.
    if (itemText.startsWith (boldPrefix))
    {
        itemText = itemText.substring (boldPrefix.length());
        g.setFont (withEmbeddedBold (boldBase.withHeight ((float) area.getHeight() * 0.5f)));
    }

    g.drawText (itemText, area, juce::Justification::centred, true);
}

void drawSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                        const juce::String& name, const juce::Font& base)
{
    g.setFont (base.withHeight ((float) area.getHeight() * 0.35f));
    g.setColour (juce::Colour (0x99000000));
    g.drawText (name, area, juce::Justification::centred, false);
}

void getIdealItemSize (const juce::String& text, bool isSeparator,
                       const juce::Font& regularFont, const juce::Font& boldFont,
                       const Metrics& metrics, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // The casts drop the fraction: a font height of 10 and a separator height of 1.625 give 40
        // by 1.
        idealWidth = (int) (4.0f * metrics.fontHeight);
        idealHeight = (int) metrics.separatorHeight;
        return;
    }

    const auto font = (text.startsWith (boldPrefix) ? boldFont : regularFont).withHeight (metrics.fontHeight);
    // Rounded up, since a dropped fraction would leave the item narrower than its measured text.
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text + metrics.widthPadding));
    const auto minimum = (int) std::ceil (font.getStringWidthFloat (metrics.minimumWidth));

    idealWidth = juce::jmax (textWidth, minimum);
    idealHeight = (int) metrics.itemHeight;
}
} // namespace parv::PopupMenuDrawing
