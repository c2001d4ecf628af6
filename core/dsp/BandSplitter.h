#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BufferPool.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace parv
{
/** Splits a signal into three Linkwitz-Riley bands written to views 0 (low), 1 (middle) and
    2 (high) of a buffer pool. The low band also passes an all-pass at the upper crossover,
    so the three bands sum to an all-pass response of the input.

    The three filters are the framework's juce::dsp::LinkwitzRileyFilter (the lower and upper
    splits in their two-output form, the all-pass): the same topology-preserving state
    variable recurrences with the same coefficients, run inline with a block's states in
    registers, the two channels of a stereo pair side by side and the five sections
    pipelined across samples (in three four-lane registers, or in an eight-lane and a
    four-lane one where the processor has AVX2: wide::splitStereo). It gives the framework's
    numbers bit for bit. */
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
    /** One filter's coefficients, as the framework derives them from the cutoff. */
    struct Coefficients
    {
        /** Recomputes them only when the cutoff or the rate differs from the last call's. */
        void setCutoff (float hz, double newRate);

        float g = 0.0f, R2 = 0.0f, h = 0.0f;
        float cutoff = -1.0f;
        double rate = 0.0;
    };

    /** One channel's states: s1 to s4 of each split, s1 and s2 of the all-pass. */
    struct ChannelState
    {
        float lower[4] {};
        float upper[4] {};
        float allPass[2] {};
    };

    std::vector<float> crossoverFrequencies { 100.0f, 500.0f, 100.0f };
    Coefficients lowerSplit, upperSplit, lowAllPass;
    std::vector<ChannelState> states;
    double sampleRate = 44100.0;
};
} // namespace parv
