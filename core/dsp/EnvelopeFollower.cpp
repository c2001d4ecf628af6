/*
 * Turns audio into peak envelopes with a one-pole recurrence whose coefficient depends on whether
 * the input is above the level. The levels persist from block to block, so consecutive blocks
 * continue one envelope, and prepare must size them before any channel is processed. A single
 * follower runs channel by channel, while processTogether runs two or four over a shared input in
 * vector lanes. There the levels are loaded into lanes, stepped and written back, first by the
 * eight-lane pass if it applies and then by PairLanes for what remains.
 */
#include "core/dsp/EnvelopeFollower.h"

#include "core/dsp/WideLanes.h"

#include <cmath>

namespace parv
{
namespace
{
/** One step of the peak follower: a rising input moves the level by the attack coefficient,
    anything else by the release coefficient. */
inline float follow (float input, float& level, float attack, float release)
{
    const float rectified = std::abs (input);
    const float coefficient = rectified > level ? attack : release;
    // The coefficient is the part of the old distance that remains: from level 0, input 1 with
    // coefficient 0.9 gives 1 + 0.9 * (0 - 1) = 0.1. A coefficient of 0 jumps straight to the
    // input.
    level = rectified + coefficient * (level - rectified);
    return level;
}
} // namespace

void EnvelopeFollower::prepare (const AudioSpec& spec)
{
    // Must precede both coefficientFor calls, which read it. At 48000 Hz it is about -0.131, so a
    // time of 1 ms gives exp (-0.131), about 0.877.
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / spec.sampleRate;
    attackCoefficient = coefficientFor (attackTime);
    releaseCoefficient = coefficientFor (releaseTime);
    levels.assign ((size_t) juce::jmax (0, spec.numChannels), 0.0f);
}

void EnvelopeFollower::reset()
{
    std::fill (levels.begin(), levels.end(), 0.0f);
}

float EnvelopeFollower::coefficientFor (float timeMs) const
{
    // The early 0 also keeps zero and negative times out of the division; a negative time would
    // give a coefficient above 1 and a growing level.
    return timeMs < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / timeMs);
}

void EnvelopeFollower::setParameter (int id, float value)
{
    // The shapers give their followers the same times before every block: an unchanged time
    // keeps its coefficient (prepare computes both anew for a new rate).
    if (id == Id::attack)
    {
        if (value == attackTime)
            return;

        attackTime = value;
        attackCoefficient = coefficientFor (value);
    }
    else if (id == Id::release)
    {
        if (value == releaseTime)
            return;

        releaseTime = value;
        releaseCoefficient = coefficientFor (value);
    }
}

void EnvelopeFollower::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    jassert (numSamples <= buffer.getNumSamples());
    jassert (buffer.getNumChannels() <= (int) levels.size());

    // Channels beyond the prepared count have no level to continue from and are left as they are.
    const int numChannels = channelsPrepared (buffer.getNumChannels());
    const float attack = attackCoefficient, release = releaseCoefficient;

    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = buffer.getWritePointer (c);
        // A local copy spares a memory access per sample; it goes back after the loop so that the
        // next block continues from it.
        float level = levels[(size_t) c];

        for (int i = 0; i < numSamples; ++i)
            samples[i] = follow (samples[i], level, attack, release);

        levels[(size_t) c] = level;
    }
}

EnvelopeFollower::PairLanes::PairLanes (EnvelopeFollower& firstIn, EnvelopeFollower& secondIn, bool stereoIn)
    : first (firstIn), second (secondIn), stereo (stereoIn)
{
    jassert (first.levels.size() >= (stereo ? 2u : 1u) && second.levels.size() >= (stereo ? 2u : 1u));

    // For mono, lanes 1 and 3 start from 0 because levels[1] may not exist.
    level = Float4::fromLanes (first.levels[0], stereo ? first.levels[1] : 0.0f, second.levels[0], stereo ? second.levels[1] : 0.0f);
    attack = Float4::fromLanes (first.attackCoefficient, first.attackCoefficient, second.attackCoefficient, second.attackCoefficient);
    release = Float4::fromLanes (first.releaseCoefficient, first.releaseCoefficient, second.releaseCoefficient, second.releaseCoefficient);
}

// Until this runs, the followers still hold the levels from construction, so dropping the lanes
// without it loses the block's progress.
void EnvelopeFollower::PairLanes::commit()
{
    first.levels[0] = lane<0> (level);
    second.levels[0] = lane<2> (level);

    if (stereo)
    {
        first.levels[1] = lane<1> (level);
        second.levels[1] = lane<3> (level);
    }
}

template <size_t numTaps>
void EnvelopeFollower::processTogether (const std::array<Tap, numTaps>& taps, const float* const* input, int numChannels, int numSamples)
{
    static_assert (numTaps == 2 || numTaps == 4, "followers run in pairs of lanes");
    constexpr size_t numPairs = numTaps / 2;

    int channels = numChannels;
    // Narrows to the channel count that every follower is prepared for, so no level is read out of
    // range below.
    for (const auto& tap : taps)
        channels = tap.follower->channelsPrepared (channels);

    if (channels <= 0 || numSamples <= 0)
        return;

    if (channels > 2)
    {
        for (const auto& tap : taps)
        {
            for (int c = 0; c < channels; ++c)
            {
                auto& level = tap.follower->levels[(size_t) c];
                const float* in = input[c];
                float* out = tap.output[c];

                for (int i = 0; i < numSamples; ++i)
                    out[i] = follow (in[i], level, tap.follower->attackCoefficient, tap.follower->releaseCoefficient);
            }
        }

        return;
    }

    const bool stereo = channels == 2;
    const float* in0 = input[0];
    // Mono points both at channel 0, so the loads need no special case.
    const float* in1 = stereo ? input[1] : input[0];
    int done = 0;

    if constexpr (numTaps == 4)
    {
        if (stereo && wide::available())
        {
            // All four followers in the eight lanes of one register, where the processor has
            // them, in the lanes' order of two PairLanes; the rest as below.
            float levels[8], attack[8], release[8];
            float* outputs[8];

            for (size_t t = 0; t < 4; ++t)
                for (size_t c = 0; c < 2; ++c)
                {
                    const auto* follower = taps[t].follower;
                    // Lane 2 * t + c belongs to tap t, channel c: the third tap's right channel is
                    // lane 5.
                    levels[2 * t + c] = follower->levels[c];
                    attack[2 * t + c] = follower->attackCoefficient;
                    release[2 * t + c] = follower->releaseCoefficient;
                    outputs[2 * t + c] = taps[t].output[c];
                }

            done = wide::followFourOnStereo (levels, attack, release, in0, in1, outputs, numSamples);

            // Has to happen before the PairLanes are built below, as they read their starting
            // levels from the followers.
            for (size_t t = 0; t < 4; ++t)
                for (size_t c = 0; c < 2; ++c)
                    taps[t].follower->levels[c] = levels[2 * t + c];
        }
    }

    // Generic over the array of lanes, so one body serves both one pair and two. It resumes at
    // done, which is 0 unless the eight-lane pass ran.
    const auto run = [&] (auto& lanes)
    {
        int i = done;

        for (; i + 4 <= numSamples; i += 4)
        {
            Float4 inputs[4];
            // All four inputs are loaded before any store, so an output that is also the input
            // can't disturb the pair that runs second.
            spreadForPairLanes (in0, in1, i, inputs);

            for (size_t p = 0; p < numPairs; ++p)
            {
                Float4 out[4];

                for (int k = 0; k < 4; ++k)
                    out[k] = lanes[p]->step (inputs[k]);

                // Transposed: four samples of each lane.
                transpose (out[0], out[1], out[2], out[3]);
                const auto* a = taps[2 * p].output;
                const auto* b = taps[2 * p + 1].output;
                // Rows 0 and 1 are the first follower's channels, rows 2 and 3 the second's. For
                // mono, rows 1 and 3 are dropped, as the outputs may have no second channel.
                out[0].store (a[0] + i);
                out[2].store (b[0] + i);

                if (stereo)
                {
                    out[1].store (a[1] + i);
                    out[3].store (b[1] + i);
                }
            }
        }

        for (; i < numSamples; ++i)
        {
            // The last one to three samples use the same lanes, so the levels carry on unbroken. x
            // is taken before the writes for the same reason as above.
            const auto x = Float4::fromLanes (in0[i], in1[i], in0[i], in1[i]);

            for (size_t p = 0; p < numPairs; ++p)
            {
                const auto out = lanes[p]->step (x);
                taps[2 * p].output[0][i] = lane<0> (out);
                taps[2 * p + 1].output[0][i] = lane<2> (out);

                if (stereo)
                {
                    taps[2 * p].output[1][i] = lane<1> (out);
                    taps[2 * p + 1].output[1][i] = lane<3> (out);
                }
            }
        }

        for (auto* l : lanes)
            l->commit();
    };

    PairLanes firstPair (*taps[0].follower, *taps[1].follower, stereo);

    if constexpr (numPairs == 1)
    {
        std::array<PairLanes*, 1> lanes { { &firstPair } };
        run (lanes);
    }
    else
    {
        PairLanes secondPair (*taps[2].follower, *taps[3].follower, stereo);
        std::array<PairLanes*, 2> lanes { { &firstPair, &secondPair } };
        run (lanes);
    }
}

// The template's body is visible only here, so callers elsewhere link against these two
// instantiations; they match the sizes the static_assert admits.
template void EnvelopeFollower::processTogether<2> (const std::array<Tap, 2>&, const float* const*, int, int);
template void EnvelopeFollower::processTogether<4> (const std::array<Tap, 4>&, const float* const*, int, int);
} // namespace parv
