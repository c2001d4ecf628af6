#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/dsp/Decibels.h"
#include "core/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** A smoothed gain applied in place. */
class GainStage
{
public:
    /** Ids for setParameter. */
    struct Id
    {
        enum
        {
            gainDecibels = 0
        };
    };

    void prepare (const AudioSpec& spec) { gain.prepare (spec); }
    void reset() { gain.reset(); }

    /** Id 0: the gain in dB; -100 dB or less silences. Other ids are ignored. */
    void setParameter (int id, float value);

    /** Scales the context's numSamples samples of every channel. */
    void process (juce::AudioBuffer<float>& buffer, const BlockContext& context);

private:
    LinearSmoother gain;
    // The core sets its gains before every block: each value converted once.
    RememberedGain gainOfDecibels;
};
} // namespace parv
