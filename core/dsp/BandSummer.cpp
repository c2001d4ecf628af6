#include "core/dsp/BandSummer.h"

namespace parv
{
BandSummer::BandSummer()
    : bandGains ((size_t) bandCount)
{
    for (auto& gain : bandGains)
        gain.setCurrentAndTargetValue (1.0f);
}

void BandSummer::setBandGain (int band, float linearGain)
{
    if (juce::isPositiveAndBelow (band, bandCount))
        bandGains[(size_t) band].setTargetValue (linearGain);
}

void BandSummer::prepare (const AudioSpec& spec)
{
    for (auto& gain : bandGains)
        gain.prepare (spec);
}

void BandSummer::reset()
{
    for (auto& gain : bandGains)
        gain.reset();
}

void BandSummer::process (juce::AudioBuffer<float>& output, BufferPool& pool, int numSamples)
{
    jassert (numSamples <= output.getNumSamples() && numSamples <= pool.getViewLength());
    jassert (output.getNumChannels() <= pool.getView (0).getNumChannels());

    const int numChannels = juce::jmin (output.getNumChannels(), pool.getView (0).getNumChannels());
    float* const* out = output.getArrayOfWritePointers();

    for (int c = 0; c < output.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (out[c], numSamples);

    for (int b = 0; b < bandCount; ++b)
    {
        auto& gain = bandGains[(size_t) b];
        const float* const* band = pool.getView (b).getArrayOfReadPointers();

        for (int i = 0; i < numSamples; ++i)
        {
            const float g = gain.getNextValue();

            for (int c = 0; c < numChannels; ++c)
                out[c][i] += g * band[c][i];
        }
    }
}
} // namespace parv
