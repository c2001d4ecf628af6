#include "core/dsp/SoftClipper.h"

#include "core/dsp/Decibels.h"

namespace parv
{
SoftClipper::SoftClipper (float ceilingIn, float thresholdIn)
{
    configure (ceilingIn, thresholdIn, -ceilingIn, -thresholdIn);
}

void SoftClipper::configure (float ceilingIn, float thresholdIn, float negativeCeilingIn, float negativeThresholdIn)
{
    jassert (ceilingIn > thresholdIn && negativeCeilingIn < negativeThresholdIn);

    ceiling = ceilingIn;
    threshold = thresholdIn;
    negativeCeiling = negativeCeilingIn;
    negativeThreshold = negativeThresholdIn;

    k = 0.25f / (ceiling - threshold);
    kneeEnd = (2.0f * k * threshold + 1.0f) / (2.0f * k);
    negativeK = 0.25f / (negativeCeiling - negativeThreshold);
    negativeKneeEnd = (2.0f * negativeK * negativeThreshold + 1.0f) / (2.0f * negativeK);

    wet.setTargetValue (1.0f);
}

void SoftClipper::setThresholdDecibels (float decibels)
{
    // Never up to 0 dB: the knee needs room below the ceiling.
    const float t = decibelsToGain (decibels < -0.1f ? decibels : -0.1f);
    configure (1.0f, t, -1.0f, -t);
}

void SoftClipper::setWet (float wetShare)
{
    wet.setTargetValue (wetShare);
}

void SoftClipper::process (juce::AudioBuffer<float>& buffer, const BlockContext& context)
{
    jassert (context.numSamples <= buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < context.numSamples; ++i)
    {
        const float w = wet.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][i];
            float y = x;

            if (y > threshold)
            {
                const float over = y - threshold;
                y = y > kneeEnd ? ceiling : y - k * (over * over);
            }

            if (y < negativeThreshold)
            {
                const float under = y - negativeThreshold;
                y = y < negativeKneeEnd ? negativeCeiling : y - negativeK * (under * under);
            }

            channels[c][i] = (float) ((double) (w * y) + (double) x * (1.0 - (double) w));
        }
    }
}
} // namespace parv
