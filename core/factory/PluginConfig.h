#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** Which global controls a product has, their ranges, and the core's oversampling. */
struct PluginConfig
{
    bool showPresetControls = false;
    bool hasBypass = true;
    bool hasMix = false;
    bool hasMixLock = false;
    bool hasOutputVolume = true;
    juce::Range<float> outputVolumeRange { -15.0f, 15.0f };
    bool hasInputGain = true;
    juce::Range<float> inputGainRange { -15.0f, 15.0f };
    int oversamplingFactor = 1;
};
} // namespace parv
