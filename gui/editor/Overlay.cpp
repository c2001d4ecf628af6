#include "gui/editor/Overlay.h"

#include "core/Palette.h"

namespace lumvale
{
void Overlay::paint (juce::Graphics& g)
{
    g.fillAll (parv::Palette::overlay);
}
} // namespace lumvale
