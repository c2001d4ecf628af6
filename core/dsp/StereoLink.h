#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** Makes a stereo detector act as one: at each of the first numSamples samples both channels
    take the signed value of whichever channel has the larger magnitude (channel 1's when they
    are equal). Anything but exactly two channels is left alone. */
void linkChannels (juce::AudioBuffer<float>& buffer, int numSamples);
} // namespace parv
