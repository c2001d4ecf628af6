/*
 * Mixes the bands in views 0, 1 and 2 of a buffer pool into one output, each scaled by its own
 * gain. A block is walked in chunks: while a gain is still ramping, the chunk is multiplied by
 * per-sample gain values, and once all of them are steady the rest of the block is finished in one
 * pass with constant gains.
 */
#include "core/dsp/BandSummer.h"

#include "core/dsp/Float4.h"
#include "core/dsp/WideLanes.h"

namespace parv
{
BandSummer::BandSummer()
    : bandGains ((size_t) bandCount)
{
    // Setting the current value along with the target starts the bands at unity instead of ramping
    // up to it.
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
    const float* const* low = pool.getView (0).getArrayOfReadPointers();
    const float* const* mid = pool.getView (1).getArrayOfReadPointers();
    const float* const* high = pool.getView (2).getArrayOfReadPointers();

    // The loops below write only the first numChannels channels, so the others are silenced here
    // rather than left with old samples.
    for (int c = numChannels; c < output.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (out[c], numSamples);

    // Per sample the bands are added in order to a cleared output, 0 + g0 b0 + g1 b1 + g2 b2;
    // one pass does that for all three. Ramping gains take their values a chunk at a time.
    constexpr int chunk = 64;
    float gains[bandCount][chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        // The last chunk may be short: 150 samples run as 64, 64 and 22.
        const int length = juce::jmin (chunk, numSamples - start);
        bool steady = true;

        for (int b = 0; b < bandCount; ++b)
            steady = steady && bandGains[(size_t) b].isSteady();

        if (steady)
        {
            const auto g0 = Float4::broadcast (bandGains[0].getTargetValue());
            const auto g1 = Float4::broadcast (bandGains[1].getTargetValue());
            const auto g2 = Float4::broadcast (bandGains[2].getTargetValue());
            const auto zero = Float4::broadcast (0.0f);

            // The gains skip all the remaining samples, not just this chunk, because the pass
            // below finishes the block and returns.
            for (auto& gain : bandGains)
                gain.skip (numSamples - start);

            for (int c = 0; c < numChannels; ++c)
            {
                // Eight lanes where the processor has them, four after.
                const int done = wide::sumBands (out[c] + start, low[c] + start, mid[c] + start, high[c] + start, numSamples - start,
                                                 bandGains[0].getTargetValue(), bandGains[1].getTargetValue(),
                                                 bandGains[2].getTargetValue());
                // The four-lane pass resumes where the wide one stopped: with 300 samples, start
                // 64 and 232 done, it begins at 296 and handles the last 4.
                const int from = start + done;

                transformInFours (
                    out[c] + from, numSamples - from, [&] (Float4 l, Float4 m, Float4 h)
                    { return ((zero + g0 * l) + g1 * m) + g2 * h; },
                    low[c] + from, mid[c] + from, high[c] + from);
            }

            return;
        }

        // Taken once per chunk, ahead of the channel loop, so that every channel is multiplied by
        // the same stretch of the ramp.
        for (int b = 0; b < bandCount; ++b)
            bandGains[(size_t) b].fillNextValues (gains[b], length);

        for (int c = 0; c < numChannels; ++c)
        {
            transformInFours (
                out[c] + start, length, [] (Float4 l, Float4 m, Float4 h, Float4 g0, Float4 g1, Float4 g2)
                { return ((Float4::broadcast (0.0f) + g0 * l) + g1 * m) + g2 * h; },
                low[c] + start, mid[c] + start, high[c] + start, gains[0], gains[1], gains[2]);
        }
    }
}
} // namespace parv
