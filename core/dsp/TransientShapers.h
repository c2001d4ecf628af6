#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/dsp/EnvelopeFollower.h"
#include "core/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** What both transient shapers share: two envelope followers of different speeds run on a
    copy of a detector signal, and the ratio of their envelopes, clamped to 0 ... 10 |amount|,
    times the signed amount is the gain in dB applied to each sample. In a steady signal the
    envelopes agree, so the gain is about amount dB; after silence the slow envelope lags and
    the ratio meets its clamp. */
class EnvelopeDifferenceShaper
{
public:
    /** Sizes the envelope buffers for the spec's channels and block size and prepares the
        followers and the wet share at the spec's rate. */
    void prepare (const AudioSpec& spec);
    /** Clears the followers' levels; the next wet share applies at once. */
    void reset();

protected:
    EnvelopeDifferenceShaper() = default;

    enum class Difference
    {
        fastMinusSlow,
        slowMinusFast
    };

    /** Shapes numSamples samples of the buffer's channels in place; the detector, which may
        be the buffer itself, needs at least as many channels. */
    void shape (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, int numSamples, Difference difference);

    float amount = 0.0f;
    bool stereoLink = false;
    EnvelopeFollower fastFollower;
    EnvelopeFollower slowFollower;
    LinearSmoother wet;

private:
    juce::AudioBuffer<float> fastEnvelope;
    juce::AudioBuffer<float> slowEnvelope;
};

//==============================================================================
/** Acts on onsets: a fast-attack envelope against a slow-attack one, both releasing over the
    same time. A positive amount raises onsets, a negative one softens them. */
class AttackShaper : public EnvelopeDifferenceShaper
{
public:
    /** Ids for setParameter. */
    struct Id
    {
        enum
        {
            time = 0,       ///< ms: the fast follower's release, the slow follower's attack and release
            amount = 1,     ///< signed gain amount
            stereoLink = 2, ///< non-zero links the detector channels of a stereo signal
            wet = 3         ///< share of the shaped signal, smoothed
        };
    };

    static constexpr float fastAttackMs = 2.0f;

    /** Other ids are ignored. */
    void setParameter (int id, float value);

    /** Shapes the context's numSamples samples of buffer in place, detecting on detector. */
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, const BlockContext& context);

private:
    float time = 50.0f;
};

//==============================================================================
/** Acts on decays: two envelopes with the same fast attack, the slow follower releasing over
    release and the fast one over release x releaseRatio. A positive amount lengthens
    sustains, a negative one shortens them. */
class SustainShaper : public EnvelopeDifferenceShaper
{
public:
    /** Ids for setParameter. */
    struct Id
    {
        enum
        {
            release = 0,      ///< ms: the slow follower's release
            attack = 1,       ///< ms: both followers' attack
            releaseRatio = 2, ///< the fast follower releases over release x releaseRatio
            amount = 3,       ///< signed gain amount
            stereoLink = 4,   ///< non-zero links the detector channels of a stereo signal
            wet = 5           ///< share of the shaped signal, smoothed
        };
    };

    /** Other ids are ignored. */
    void setParameter (int id, float value);

    /** Shapes the context's numSamples samples of buffer in place, detecting on detector. */
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, const BlockContext& context);

private:
    float attack = 2.0f;
    float release = 1250.0f;
    float releaseRatio = 50.0f;
};
} // namespace parv
