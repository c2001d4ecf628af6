#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <vector>

namespace parv
{
/** Carries per-channel output levels from the audio thread to the editor, one frame of a
    fixed duration per read. Mode 0 collects peaks, any other mode minima. */
class LevelCollector
{
public:
    explicit LevelCollector (int mode);

    void prepare (double sampleRate, int maxBlockSize, int numChannels, double framesPerSecond);
    /** Audio thread: examines samples 0, step, 2 step... of each collected channel. */
    void pushSamples (const float* const* channels, int numSamples, int step);
    /** Message thread: one value per channel, or nothing when no frame is ready yet. */
    void getNextLevels (std::vector<float>& out);
    void reset();

    int getSamplesPerFrame() const { return samplesPerFrame; }
    int getRingLength() const { return ringLength; }
    int getNumChannels() const { return numChannels; }

   #ifdef KESTRUM_TESTLIB
    /** The lock's native mutex, which tests tell apart from any other lock the audio thread takes. */
    const void* getLockForTesting() { return lock.native_handle(); }
   #endif

private:
    void resetLocked();

    int mode;
    double sampleRate = 0.0;
    double framesPerSecond = 0.0;
    int maxBlockSize = 0;
    int numChannels = 2;
    int samplesPerFrame = 0;
    int ringLength = 0;
    int readIndex = 0;
    int writeIndex = 0;
    int sampleCounter = 0;
    int framesAvailable = 0;
    int missedReads = 0;
    int allocatedChannels = 1;
    int allocatedRingLength = -1;
    juce::AudioBuffer<float> ring;
    std::vector<float> accumulators;
    float resetValue;
    std::mutex lock;
};
} // namespace parv
