#include "core/dsp/LatencyDelayLine.h"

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

    const int mask = ringLength - 1;
    float* const* io = buffer.getArrayOfWritePointers();
    float* const* slots = ring.getArrayOfWritePointers();

    for (int i = 0; i < context.numSamples; ++i)
    {
        int readIndex = writeIndex - delay;

        if (readIndex < 0)
            readIndex += ringLength;

        readIndex &= mask;

        for (int c = 0; c < numChannels; ++c)
        {
            slots[c][writeIndex] = io[c][i];
            io[c][i] = slots[c][readIndex];
            slots[c][readIndex] = 0.0f;
        }

        writeIndex = (writeIndex + 1) & mask;
    }
}
} // namespace parv
