#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BufferPool.h"
#include "core/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace parv
{
/** Adds views 0, 1 and 2 of a buffer pool into an output, each band weighted by its own
    smoothed linear gain. */
class BandSummer
{
public:
    BandSummer();

    /** The first gain after construction, prepare or reset applies at once; later ones ramp. */
    void setBandGain (int band, float linearGain);

    void prepare (const AudioSpec& spec);
    void reset();

    /** Overwrites numSamples samples of every output channel with the weighted sum. The views
        must hold at least as many channels as the output. */
    void process (juce::AudioBuffer<float>& output, BufferPool& pool, int numSamples);

private:
    static constexpr int bandCount = 3;
    std::vector<LinearSmoother> bandGains;
};
} // namespace parv
