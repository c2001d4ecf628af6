#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/Float4.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace parv
{
/** A peak envelope follower with attack and release times in milliseconds, one level per
    channel: the recurrence of the framework's juce::dsp::BallisticsFilter in peak mode, with
    its coefficients computed the same way, run inline so that a whole block stays in
    registers instead of one call per sample. It gives the framework's numbers bit for bit. */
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

    /** Two followers on the same one or two channels, side by side in the lanes of a Float4:
        (first channel 0, first channel 1, second channel 0, second channel 1). For loops that
        run followers along with other work; the levels go back to the followers on commit.
        A mono input runs in lanes 0 and 2, and lanes 1 and 3 follow a copy that is dropped. */
    class PairLanes
    {
    public:
        PairLanes (EnvelopeFollower& first, EnvelopeFollower& second, bool stereo);

        /** One sample; input holds (channel 0, channel 1, channel 0, channel 1). Every lane
            depends on its own previous level only, and the attack or release choice is a
            mask rather than a branch on the signal. */
        Float4 step (Float4 input) noexcept
        {
            const auto rectified = absolute (input);
            const auto coefficient = Float4::selectGreater (rectified, level, attack, release);
            level = rectified + coefficient * (level - rectified);
            return level;
        }

        void commit();

    private:
        EnvelopeFollower& first;
        EnvelopeFollower& second;
        const bool stereo;
        Float4 level, attack, release;
    };

    /** The four samples from index of channels 0 and 1 as the inputs of four PairLanes steps. */
    static void spreadForPairLanes (const float* channel0, const float* channel1, int index, Float4 (&inputs)[4]) noexcept
    {
        const auto x0 = Float4::load (channel0 + index), x1 = Float4::load (channel1 + index);
        const auto early = interleaveLow (x0, x1), late = interleaveHigh (x0, x1);
        inputs[0] = lowHalves (early, early);
        inputs[1] = highHalves (early, early);
        inputs[2] = lowHalves (late, late);
        inputs[3] = highHalves (late, late);
    }

    /** Where one of several followers that share an input writes its envelope. */
    struct Tap
    {
        EnvelopeFollower* follower;
        float* const* output;
    };

    /** Runs two or four followers over the same one or two channels of one input in a single
        pass, each writing its envelope to its tap's output (an output may be the input). The
        same as each follower's process on its own copy of the input. */
    template <size_t numTaps>
    static void processTogether (const std::array<Tap, numTaps>& taps, const float* const* input, int numChannels, int numSamples);

    /** How many of numChannels channels the follower was prepared for. */
    int channelsPrepared (int numChannels) const { return juce::jmin (numChannels, (int) levels.size()); }

    /** For loops that run the recurrence along with other work: its coefficients, and each
        prepared channel's level, to take and to give back. */
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }
    float getLevel (int channel) const { return levels[(size_t) channel]; }
    void setLevel (int channel, float level) { levels[(size_t) channel] = level; }

private:
    float coefficientFor (float timeMs) const;

    std::vector<float> levels;
    double expFactor = -0.142;
    float attackTime = 1.0f;
    float releaseTime = 100.0f;
    float attackCoefficient = coefficientFor (attackTime);
    float releaseCoefficient = coefficientFor (releaseTime);
};
} // namespace parv
