#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace parv
{
/** Identifier strings that several parts of the plug-in must spell identically. */
namespace IDs
{
    extern const juce::String Parameters;
    extern const juce::String PresetLocation;
    extern const juce::String GlobalMix;
    extern const juce::String GlobalMixLock;
    extern const juce::String GlobalBypass;
    extern const juce::String GlobalUISize;
    extern const juce::String InputGain;
    extern const juce::String GlobalOutputVolume;
    extern const juce::String GlobalAB;
    extern const juce::String DefaultPreset;
} // namespace IDs

/** The selectable GUI sizes, in percent of the editor's base size. */
extern const std::vector<int> uiScalePercentages;

/** Index of percent in uiScalePercentages, or 5 when it is not one of them. */
int getUIScaleIndex (int percent);

/** "80%", "100%", ... in the order of uiScalePercentages. */
juce::StringArray getUIScaleNames();
} // namespace parv
