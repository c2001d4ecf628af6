/*
 * Blends a dry and a wet signal sample by sample, with one share from the smoother applied to
 * every channel. A steady share takes a plain loop per channel, while a moving one is drawn anew
 * for each sample; both paths advance the smoother by the block's length.
 */
#include "core/dsp/DryWetMixer.h"

namespace parv
{
void DryWetMixer::setParameter (int, float value)
{
    wetShare.setTargetValue (value);
}

void DryWetMixer::process (juce::AudioBuffer<float>& output,
                           const juce::AudioBuffer<float>& dry,
                           const juce::AudioBuffer<float>& wet,
                           const BlockContext& context)
{
    jassert (dry.getNumChannels() >= output.getNumChannels() && wet.getNumChannels() >= output.getNumChannels());
    jassert (context.numSamples <= juce::jmin (output.getNumSamples(), dry.getNumSamples(), wet.getNumSamples()));

    const int numChannels = juce::jmin (output.getNumChannels(), dry.getNumChannels(), wet.getNumChannels());
    float* const* out = output.getArrayOfWritePointers();
    const float* const* dryChannels = dry.getArrayOfReadPointers();
    const float* const* wetChannels = wet.getArrayOfReadPointers();

    const int n = context.numSamples;

    if (wetShare.isSteady())
    {
        // One share for the whole block: the same blend per sample, channel by channel.
        const float m = wetShare.getTargetValue();
        const float dryShare = 1.0f - m;
        // Keeps the smoother in step with the other path, which advances it once per sample.
        wetShare.skip (n);

        for (int c = 0; c < numChannels; ++c)
        {
            float* o = out[c];
            const float* d = dryChannels[c];
            const float* w = wetChannels[c];

            for (int i = 0; i < n; ++i)
                o[i] = dryShare * d[i] + m * w[i];
        }

        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // Drawn outside the channel loop: drawing per channel would run the ramp too fast and give
        // the channels different shares.
        const float m = wetShare.getNextValue();

        // Both inputs are read before the write at the same index, so output may be dry or wet.
        // With m = 0.25, dry 1 and wet 0 give 0.75.
        for (int c = 0; c < numChannels; ++c)
            out[c][i] = (1.0f - m) * dryChannels[c][i] + m * wetChannels[c][i];
    }
}
} // namespace parv
