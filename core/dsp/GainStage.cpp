#include "core/dsp/GainStage.h"

#include "core/dsp/Decibels.h"

namespace parv
{
void GainStage::setParameter (int id, float value)
{
    if (id == Id::gainDecibels)
        gain.setTargetValue (gainOfDecibels (value));
}

void GainStage::process (juce::AudioBuffer<float>& buffer, const BlockContext& context)
{
    jassert (context.numSamples <= buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    const int n = context.numSamples;
    float* const* channels = buffer.getArrayOfWritePointers();

    if (gain.isSteady())
    {
        // One gain for the whole block: a plain multiply the compiler vectorises, and at 0 dB,
        // which the core's gains hold unless moved, nothing to multiply by.
        const float g = gain.getTargetValue();
        gain.skip (n);

        if (g == 1.0f)
            return;

        for (int c = 0; c < numChannels; ++c)
        {
            float* x = channels[c];

            for (int i = 0; i < n; ++i)
                x[i] *= g;
        }

        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float g = gain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}
} // namespace parv
