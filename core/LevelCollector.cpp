#include "core/LevelCollector.h"

#include "core/dsp/Float4.h"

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

namespace
{
/** The running peak (or minimum) of samples 0 to n - 1 of data, starting from acc: what
    taking each magnitude in turn with a comparison that leaves acc alone for a NaN gives.
    Four lanes at a time, then the lanes together: the result is the largest (smallest) of a
    set, whatever the order. */
float runningLevel (const float* data, int n, float acc, bool peak) noexcept
{
    auto lanes = Float4::broadcast (acc);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto x = absolute (Float4::load (data + i));
        lanes = peak ? greaterOf (x, lanes) : lesserOf (x, lanes);
    }

    float values[4];
    lanes.store (values);

    for (const float v : values)
        if (peak ? (v > acc) : (v < acc))
            acc = v;

    for (; i < n; ++i)
    {
        const float x = std::abs (data[i]);

        if (peak ? (x > acc) : (x < acc))
            acc = x;
    }

    return acc;
}
} // namespace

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

        if (step == 1)
        {
            // A frame at a time: the samples up to the end of the open frame, then the frame is
            // written. With the ring full the frame stays open and takes the rest of the block;
            // a frame that is already due takes one more sample, as when sample by sample.
            for (int i = 0; i < numSamples;)
            {
                const bool canWrite = available < ringLength;
                const int due = canWrite ? juce::jmax (1, samplesPerFrame - sampleCounter) : numSamples - i;
                const int length = juce::jmin (due, numSamples - i);

                acc = runningLevel (data + i, length, acc, peak);
                sampleCounter += length;
                i += length;

                if (canWrite && sampleCounter >= samplesPerFrame)
                {
                    ringData[writeIndex] = acc;
                    writeIndex = (writeIndex + 1) % ringLength;
                    acc = resetValue;
                    sampleCounter = 0;
                    ++available;
                }
            }

            continue;
        }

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
