/*
 * Bends samples beyond a threshold along a parabola into a flat ceiling, each polarity with its
 * own constants. configure derives the curvature and the knee end from the levels; process then
 * uses those constants, in lanes when the wet share rests at 1 and sample by sample with a running
 * blend otherwise. Both paths treat the positive side first and the negative side on its result.
 * Since configure sets the wet share to 1, setWet has to follow it.
 */
#include "core/dsp/SoftClipper.h"

#include "core/dsp/Decibels.h"
#include "core/dsp/Float4.h"
#include "core/dsp/WideLanes.h"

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

    // The parabola x - k (x - T)^2 has slope 0 at T + 1 / (2k), and this k puts its value there at
    // C. T = 0.5 and C = 1 give k = 0.5 and a knee end of 1.5, where 1.5 - 0.5 * 1 = 1.
    k = 0.25f / (ceiling - threshold);
    kneeEnd = (2.0f * k * threshold + 1.0f) / (2.0f * k);
    // On this side the level difference is negative, and so is k: T = -0.5 and C = -1 give k =
    // -0.5 and a knee end of -1.5.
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
    const int n = context.numSamples;
    float* const* channels = buffer.getArrayOfWritePointers();

    if (wet.isSteady() && wet.getTargetValue() == 1.0f)
    {
        // Wholly wet: w y + x (1 - w) in double precision is y + x 0, exactly, in single.
        wet.skip (n);
        const auto t = Float4::broadcast (threshold), c = Float4::broadcast (ceiling);
        const auto end = Float4::broadcast (kneeEnd), curvature = Float4::broadcast (k);
        const auto nt = Float4::broadcast (negativeThreshold), nc = Float4::broadcast (negativeCeiling);
        const auto nEnd = Float4::broadcast (negativeKneeEnd), nCurvature = Float4::broadcast (negativeK);
        const auto zero = Float4::broadcast (0.0f);

        const wide::SoftClipSettings settings { threshold, ceiling, kneeEnd, k, negativeThreshold, negativeCeiling, negativeKneeEnd, negativeK };

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Eight lanes where the processor has them, four after.
            const int done = wide::softClip (channels[ch], n, settings);

            transformInFours (
                channels[ch] + done, n - done, [&] (Float4 x)
                {
                    const auto over = x - t;
                    const auto knee = Float4::selectGreater (x, end, c, x - curvature * (over * over));
                    const auto y = Float4::selectGreater (x, t, knee, x);
                    const auto under = y - nt;
                    const auto negativeKnee = Float4::selectGreater (nEnd, y, nc, y - nCurvature * (under * under));
                    // For a finite x the last term adds nothing; for an infinite one it gives NaN,
                    // as the per-sample blend does at w = 1.
                    return Float4::selectGreater (nt, y, negativeKnee, y) + x * zero;
                },
                channels[ch] + done);
        }

        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float w = wet.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][i];
            float y = x;

            if (y > threshold)
            {
                const float over = y - threshold;
                // With T = 0.5 and C = 1, y = 1 becomes 0.875. Past the knee end the parabola
                // would turn down again (y = 2 would also give 0.875), hence the fixed ceiling.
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
