#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/dsp/EnvelopeFollower.h"
#include "core/dsp/LinearSmoother.h"
#include "core/dsp/WideLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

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

    /** Shapes the context's numSamples samples of buffer in place, detecting on detector,
        which may be buffer itself and needs at least as many channels: followLevels on the
        detector, then applyGains on the buffer. */
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, const BlockContext& context);

    /** Runs the followers over numSamples samples of the detector into the envelopes. */
    void followLevels (const juce::AudioBuffer<float>& detector, int numSamples);

    /** followLevels of two shapers on the same detector in one pass over it, which lets
        their followers overlap; the same as each one's own followLevels. */
    static void followLevels (EnvelopeDifferenceShaper& first,
                              EnvelopeDifferenceShaper& second,
                              const juce::AudioBuffer<float>& detector,
                              int numSamples);

    /** The module's order in one call: first shapes it detecting on itself,
        then second shapes the result detecting on the buffer as it was before first, as
        followLevels (first, second, buffer, numSamples), first.applyGains and
        second.applyGains do. Wholly wet shapers without a stereo link take the two gains as
        one exponential of their summed decibels, which differs from the two steps by a float
        rounding, after all four followers have run over the block in one pass; otherwise it
        takes those three steps.

        With thenSaturate, the wide lanes of a stereo pair saturate the shaped samples too, in
        the same pass (Saturator's settled exponential curve); the result is how many samples
        from the start that was, the rest being the caller's to saturate. Without it, or
        elsewhere, 0. */
    static int processInSeries (EnvelopeDifferenceShaper& first,
                                EnvelopeDifferenceShaper& second,
                                juce::AudioBuffer<float>& buffer,
                                int numSamples,
                                const wide::ExponentialCurve* thenSaturate = nullptr);

    /** Applies the gains of the envelopes that followLevels left to the first numSamples
        samples of buffer's channels, in place, and uses the envelopes up: every applyGains
        needs a followLevels before it. */
    void applyGains (juce::AudioBuffer<float>& buffer, int numSamples);

protected:
    enum class Difference
    {
        fastMinusSlow,
        slowMinusFast
    };

    explicit EnvelopeDifferenceShaper (Difference differenceUsed) : difference (differenceUsed) {}

    /** Milliseconds that the followers take at the start of every pass. */
    void setFollowerTimes (float fastAttack, float fastRelease, float slowAttack, float slowRelease);

    float amount = 0.0f;
    bool stereoLink = false;
    EnvelopeFollower fastFollower;
    EnvelopeFollower slowFollower;
    LinearSmoother wet;

private:
    void applyFollowerTimes();
    void followLevels (const float* const* detector, int numChannels, int numSamples);

    const Difference difference;
    float followerTimes[4] {};
    juce::AudioBuffer<float> fastEnvelope;
    juce::AudioBuffer<float> slowEnvelope;
    int followedChannels = 0;
    int followedSamples = 0;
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

    AttackShaper();

    /** Other ids are ignored. */
    void setParameter (int id, float value);

private:
    void updateFollowerTimes();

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

    SustainShaper();

    /** Other ids are ignored. */
    void setParameter (int id, float value);

private:
    void updateFollowerTimes();

    float attack = 2.0f;
    float release = 1250.0f;
    float releaseRatio = 50.0f;
};
} // namespace parv
