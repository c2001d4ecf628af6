#pragma once

#include "core/dsp/AudioSpec.h"

#include <juce_dsp/juce_dsp.h>

namespace parv
{
/** A peak envelope follower with attack and release times in milliseconds, one level per
    channel. */
class EnvelopeFollower
{
public:
    /** Ids for setParameter. */
    struct Id
    {
        enum
        {
            attack = 1,
            release = 2
        };
    };

    /** Prepares for the spec's rate and channels and clears the levels. */
    void prepare (const AudioSpec& spec);
    /** Clears every channel's level to 0. */
    void reset();

    /** Id 1 attack, id 2 release, in ms; a time below 0.001 ms responds instantly. Other ids
        are ignored. */
    void setParameter (int id, float value);

    /** Replaces numSamples samples of each channel by that channel's envelope. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);

private:
    juce::dsp::BallisticsFilter<float> filter;
};
} // namespace parv
