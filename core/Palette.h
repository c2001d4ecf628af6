#pragma once

#include <juce_graphics/juce_graphics.h>

namespace parv
{
/** The fixed colours that the editor and the look-and-feel classes share. Module-wide
    constants, set up when the module is loaded and read-only afterwards. */
namespace Palette
{
    extern const juce::Colour background; ///< editor background, 0xFF252526
    extern const juce::Colour panel;      ///< bands, panels, knob track, 0xFF1B1B1B
    extern const juce::Colour menuPanel;  ///< preset menu text, 0xFF1B1B1B
    extern const juce::Colour accent;     ///< the warm accent, 0xFFBFA575
    extern const juce::Colour text;       ///< toolbar texts, opaque white
    extern const juce::Colour textDim;    ///< inactive toolbar texts, white at alpha 0.55
    extern const juce::Colour overlay;    ///< the dimming overlay: panel at alpha 0.75
} // namespace Palette
} // namespace parv
