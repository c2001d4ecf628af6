#include "core/LevelCollector.h"

#include <cmath>

namespace parv
{
LevelCollector::LevelCollector (int modeIn)
    : mode (modeIn), resetValue (modeIn == 0 ? 0.0f : 1.0e10f)
{
}

void LevelCollector::prepare (double newSampleRate, int newMaxBlockSize, int newNumChannels, double newFramesPerSecond)
{
    const std::lock_guard<std::mutex> guard (lock);

    sampleRate = newSampleRate;
    maxBlockSize = newMaxBlockSize;
    numChannels = newNumChannels;
    framesPerSecond = newFramesPerSecond;

    samplesPerFrame = (int) std::floor (sampleRate / framesPerSecond);
    // A frame shorter than one sample would never close properly; one sample is the least.
    samplesPerFrame = juce::jmax (1, samplesPerFrame);
    ringLength = (int) std::ceil ((float) maxBlockSize / (float) samplesPerFrame) + 1;
    ringLength = juce::jmax (1, ringLength);

    if (numChannels != allocatedChannels || ringLength != allocatedRingLength)
    {
        allocatedChannels = numChannels;
        allocatedRingLength = ringLength;
        accumulators.assign ((size_t) juce::jmax (0, numChannels), 0.0f);
    }

    ring.setSize (juce::jmax (0, numChannels), ringLength, false, true, true);
    ring.clear();

    resetLocked();
}

void LevelCollector::pushSamples (const float* const* channels, int numSamples, int step)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (samplesPerFrame <= 0 || step <= 0)
        return;

    const int startWrite = writeIndex;
    const int startCounter = sampleCounter;
    const int startAvailable = framesAvailable;
    const bool peak = mode == 0;
    int available = startAvailable;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        writeIndex = startWrite;
        sampleCounter = startCounter;
        available = startAvailable;

        const float* data = channels[ch];
        float& acc = accumulators[(size_t) ch];
        float* ringData = ring.getWritePointer (ch);

        for (int i = 0; i < numSamples; i += step)
        {
            const float x = std::abs (data[i]);

            // Comparisons written so that a NaN sample leaves the running value alone.
            if (peak ? (x > acc) : (x < acc))
                acc = x;

            ++sampleCounter;

            if (sampleCounter >= samplesPerFrame && available < ringLength)
            {
                ringData[writeIndex] = acc;
                writeIndex = (writeIndex + 1) % ringLength;
                acc = resetValue;
                sampleCounter = 0;
                ++available;
            }
        }
    }

    framesAvailable = available;
}

void LevelCollector::getNextLevels (std::vector<float>& out)
{
    const std::lock_guard<std::mutex> guard (lock);

    out.clear();

    if (framesAvailable > 0)
    {
        missedReads = 0;
        out.resize ((size_t) numChannels);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (mode == 0 && std::isinf (ring.getSample (ch, readIndex)))
                ring.setSample (ch, readIndex, resetValue);

            out[(size_t) ch] = ring.getSample (ch, readIndex);
        }

        --framesAvailable;
        readIndex = (readIndex + 1) % ringLength;
        return;
    }

    ++missedReads;

    if (missedReads > ringLength)
        out.assign ((size_t) numChannels, resetValue);
}

void LevelCollector::reset()
{
    const std::lock_guard<std::mutex> guard (lock);
    resetLocked();
}

void LevelCollector::resetLocked()
{
    if (samplesPerFrame == 0)
        return;

    std::fill (accumulators.begin(), accumulators.end(), resetValue);

    for (int ch = 0; ch < ring.getNumChannels(); ++ch)
        for (int i = 0; i < ringLength; ++i)
            ring.setSample (ch, i, resetValue);

    readIndex = 0;
    writeIndex = 0;
    sampleCounter = 0;
    framesAvailable = 0;
}
} // namespace parv
