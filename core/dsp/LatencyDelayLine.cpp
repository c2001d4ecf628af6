#include "core/dsp/LatencyDelayLine.h"

#include <algorithm>

namespace parv
{
LatencyDelayLine::LatencyDelayLine (int maximumDelayIn)
    : maximumDelay (juce::jmax (0, maximumDelayIn))
{
}

void LatencyDelayLine::prepare (const AudioSpec& spec)
{
    writeIndex = 0;
    // Strictly longer than the largest delay: with a ring of exactly maximumDelay samples, that
    // delay would read the slot just written and pass the input through undelayed.
    ringLength = juce::nextPowerOfTwo (maximumDelay + 1);

    const int numChannels = juce::jmax (0, spec.numChannels);

    if (ring.getNumChannels() != numChannels || ring.getNumSamples() != ringLength)
        ring.setSize (numChannels, ringLength);

    ring.clear();
}

void LatencyDelayLine::reset()
{
    ring.clear();
    writeIndex = 0;
}

void LatencyDelayLine::setDelay (int samples)
{
    const int d = juce::jlimit (0, maximumDelay, samples);

    if (d != delay)
    {
        delay = d;
        reset();
    }
}

void LatencyDelayLine::process (juce::AudioBuffer<float>& buffer, const BlockContext& context)
{
    jassert (buffer.getNumChannels() <= ring.getNumChannels());
    jassert (context.numSamples <= buffer.getNumSamples());

    // Channels the ring was not prepared for (none, before the first prepare) are left alone.
    const int numChannels = juce::jmin (buffer.getNumChannels(), ring.getNumChannels());

    if (numChannels == 0)
        return;

    // Sample by sample, each slot is written, read delay samples later and zeroed. Over a
    // stretch shorter than the ring that is: write the stretch into the ring, then read it
    // back delay slots earlier. Reads never come before their writes (delay >= 0), and no
    // slot is both read and rewritten within one stretch. The zeroing can be left out: with
    // the delay unchanged a slot is written again before it is next read, and a new delay
    // clears the whole ring. Nor does the line need more of the ring than the delay and a
    // stretch: the slots it goes round stay in the cache instead of the whole ring passing
    // through it (the delay fixes that part until it changes, which starts the line afresh).
    constexpr int longestStretch = 1024;
    const int used = juce::jmin (ringLength, juce::nextPowerOfTwo (delay + longestStretch + 1));
    const int mask = used - 1;
    const int stretchLength = juce::jmax (1, juce::jmin (longestStretch, used - delay));
    float* const* io = buffer.getArrayOfWritePointers();
    float* const* slots = ring.getArrayOfWritePointers();

    for (int start = 0; start < context.numSamples; start += stretchLength)
    {
        const int length = juce::jmin (stretchLength, context.numSamples - start);
        const int readIndex = (writeIndex - delay + used) & mask;

        for (int c = 0; c < numChannels; ++c)
        {
            float* x = io[c] + start;
            float* ringChannel = slots[c];

            const auto forEachRun = [mask, length, ringChannel] (int first, auto&& run)
            {
                // The stretch as at most two runs of consecutive slots.
                const int firstRun = juce::jmin (length, mask + 1 - first);
                run (ringChannel + first, 0, firstRun);

                if (firstRun < length)
                    run (ringChannel, firstRun, length - firstRun);
            };

            forEachRun (writeIndex, [x] (float* ringRun, int offset, int count)
                        { std::copy (x + offset, x + offset + count, ringRun); });

            forEachRun (readIndex, [x] (float* ringRun, int offset, int count) { std::copy (ringRun, ringRun + count, x + offset); });
        }

        writeIndex = (writeIndex + length) & mask;
    }
}
} // namespace parv
