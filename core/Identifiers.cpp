/*
 * Defines the identifier strings and the table of GUI sizes. Both helpers walk that table in
 * order, so the index found for a listed size is also the place of its label.
 */
#include "core/Identifiers.h"

namespace parv
{
namespace IDs
{
    const juce::String Parameters ("Parameters");
    const juce::String PresetLocation ("PresetLocation");
    const juce::String GlobalMix ("GlobalMix");
    const juce::String GlobalMixLock ("GlobalMixLock");
    const juce::String GlobalBypass ("GlobalBypass");
    const juce::String GlobalUISize ("GlobalUISize");
    const juce::String InputGain ("InputGain");
    const juce::String GlobalOutputVolume ("GlobalOutputVolume");
    const juce::String GlobalAB ("GlobalAB");
    const juce::String DefaultPreset ("DefaultPreset");
} // namespace IDs

// Filled during static initialisation, so another file's static initialisers must not rely on it.
const std::vector<int> uiScalePercentages { 80, 100, 125, 150 };

int getUIScaleIndex (int percent)
{
    // With the four sizes here, 125 matches at i = 2 and returns 2.
    for (size_t i = 0; i < uiScalePercentages.size(); ++i)
        if (uiScalePercentages[i] == percent)
            return (int) i;

    return 5;
}

juce::StringArray getUIScaleNames()
{
    juce::StringArray names;

    for (auto percent : uiScalePercentages)
        names.add (juce::String (percent) + "%");

    return names;
}
} // namespace parv
