#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace parv
{
/** Identity, parameter binding and latency of one signal-processing module. */
struct ModuleInfo
{
    juce::String parameterPrefix;
    juce::String moduleName;
    juce::AudioProcessorValueTreeState* state = nullptr;
    /** The state's raw value of each module parameter, in createParameters order. */
    std::vector<std::atomic<float>*> rawParameters;
    /** Samples of latency at the rate at which the core calls process. */
    int latencySamples = 0;
};
} // namespace parv
