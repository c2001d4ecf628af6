#include "core/Palette.h"

namespace parv
{
namespace Palette
{
    // Hue, saturation and brightness are the design's own numbers; the framework's conversion
    // gives the ARGB values noted in the header. Keep the definitions in this order: overlay
    // is derived from panel.
    const juce::Colour background { 0.66f, 0.03f, 0.15f, 1.0f };
    const juce::Colour panel { (juce::uint8) 27, (juce::uint8) 27, (juce::uint8) 27 };
    const juce::Colour menuPanel { (juce::uint8) 27, (juce::uint8) 27, (juce::uint8) 27 };
    const juce::Colour accent { 0.1083f, 0.39f, 0.75f, 1.0f };
    const juce::Colour text { juce::Colours::white };
    const juce::Colour textDim { juce::Colours::white.withAlpha (0.55f) };
    const juce::Colour overlay { panel.withAlpha (0.75f) };
} // namespace Palette
} // namespace parv
