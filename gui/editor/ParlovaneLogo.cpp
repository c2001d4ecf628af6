/*
 * Builds the mark once from closed polygons in unit coordinates and stretches it to the
 * component's size at each paint, so resizing never touches the path.
 */
#include "gui/editor/ParlovaneLogo.h"

#include <initializer_list>

namespace
{
void addPolygon (juce::Path& path, std::initializer_list<juce::Point<float>> points)
{
    auto first = true;

    for (auto p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);

        first = false;
    }

    path.closeSubPath();
}
} // namespace

ParlovaneLogo::ParlovaneLogo()
{
    setSize (2, 2);
    // Drawing without a clip relies on the outline staying within 0 to 1 on both axes.
    setPaintingIsUnclipped (true);

    // A "P" whose bowl ends in a point, followed by two bars of falling height: a sharp attack
    // and its decay.
    addPolygon (path, { { 0.0f, 0.0f }, { 0.17f, 0.0f }, { 0.17f, 1.0f }, { 0.0f, 1.0f } });
    // The bowl's two halves meet along y 0.3, from x 0.5 to 0.68.
    addPolygon (path, { { 0.22f, 0.0f }, { 0.55f, 0.0f }, { 0.68f, 0.3f }, { 0.5f, 0.3f },
                        { 0.43f, 0.16f }, { 0.22f, 0.16f } });
    addPolygon (path, { { 0.22f, 0.44f }, { 0.43f, 0.44f }, { 0.5f, 0.3f }, { 0.68f, 0.3f },
                        { 0.55f, 0.6f }, { 0.22f, 0.6f } });
    addPolygon (path, { { 0.77f, 0.12f }, { 0.87f, 0.12f }, { 0.87f, 1.0f }, { 0.77f, 1.0f } });
    addPolygon (path, { { 0.92f, 0.46f }, { 1.0f, 0.46f }, { 1.0f, 1.0f }, { 0.92f, 1.0f } });
}

ParlovaneLogo::~ParlovaneLogo() = default;

void ParlovaneLogo::setFillColour (juce::Colour colour)
{
    fillColour = colour;
}

void ParlovaneLogo::paint (juce::Graphics& g)
{
    // Skips only when both sides are below 2; a 1 by 20 logo is still drawn.
    if (getWidth() < 2 && getHeight() < 2)
        return;

    juce::Graphics::ScopedSaveState state (g);
    // At 200 by 100, the point (0.5, 0.3) lands on (100, 30).
    g.addTransform (juce::AffineTransform::scale ((float) getWidth(), (float) getHeight()));
    g.setColour (fillColour);
    g.fillPath (path);
}
