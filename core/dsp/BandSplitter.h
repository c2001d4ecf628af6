#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BufferPool.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace parv
{
/** Splits a signal into three Linkwitz-Riley bands written to views 0 (low), 1 (middle) and
    2 (high) of a buffer pool. The low band also passes an all-pass at the upper crossover,
    so the three bands sum to an all-pass response of the input. */
class BandSplitter
{
public:
    BandSplitter();

    /** Index 0 the lower, 1 the upper crossover in Hz; takes effect at the next process. */
    void setFrequency (int index, float hz);
    float getFrequency (int index) const;

    void prepare (const AudioSpec& spec);
    void reset();

    /** Reads numSamples samples of every input channel, leaving the input unchanged. The
        views must hold at least that many channels and samples. */
    void process (BufferPool& pool, const juce::AudioBuffer<float>& input, int numSamples);

private:
    std::vector<float> crossoverFrequencies { 100.0f, 500.0f, 100.0f };
    juce::dsp::LinkwitzRileyFilter<float> lowerSplit;
    juce::dsp::LinkwitzRileyFilter<float> upperSplit;
    juce::dsp::LinkwitzRileyFilter<float> lowAllPass;
    double sampleRate = 44100.0;
};
} // namespace parv
