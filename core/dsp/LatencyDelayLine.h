#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** A whole-sample delay that keeps the dry signal aligned with a wet path that has latency.
    Each channel has its own power-of-two ring; every slot is zeroed as it is read, so after
    a change of delay the line outputs silence until the new delay has filled. */
class LatencyDelayLine
{
public:
    explicit LatencyDelayLine (int maximumDelay);

    /** Sizes the ring for the spec's channels (reallocating only on a change) and clears it. */
    void prepare (const AudioSpec& spec);
    /** Clears the ring. */
    void reset();

    /** Clamped to 0 ... maximum delay; a new value clears the ring, the same value does nothing. */
    void setDelay (int samples);

    /** Delays the context's numSamples samples of every channel in place. The buffer has at
        most the prepared number of channels. */
    void process (juce::AudioBuffer<float>& buffer, const BlockContext& context);

    int getDelay() const { return delay; }
    int getMaximumDelay() const { return maximumDelay; }
    /** Samples per channel of the ring; 0 before the first prepare. */
    int getRingLength() const { return ringLength; }

private:
    juce::AudioBuffer<float> ring;
    int maximumDelay;
    int delay = 0;
    int ringLength = 0;
    int writeIndex = 0;
};
} // namespace parv
