/*
 * Turns the ratio of two envelopes into a gain for each sample, so that onsets or decays can be
 * raised or lowered. The work has two halves: followLevels runs the followers over a detector into
 * the envelope buffers, and applyGains reads those buffers, shapes the signal and blends it by the
 * wet share. The followed channel and sample counts link the halves, and applyGains sets the
 * sample count to 0 when it is done. processInSeries chains two shapers on one buffer and merges
 * their gains where it can. The two derived shapers choose the direction of the ratio and map
 * their parameters to follower times.
 */
#include "core/dsp/TransientShapers.h"

#include "core/dsp/Float4.h"
#include "core/dsp/StereoLink.h"
#include "core/dsp/WideLanes.h"

#include <cmath>

namespace parv
{
void EnvelopeDifferenceShaper::prepare (const AudioSpec& spec)
{
    const int numChannels = juce::jmax (0, spec.numChannels);
    const int length = juce::jmax (0, spec.maxBlockSize);

    for (auto* envelope : { &fastEnvelope, &slowEnvelope })
    {
        if (envelope->getNumChannels() != numChannels || envelope->getNumSamples() != length)
            envelope->setSize (numChannels, length);

        envelope->clear();
    }

    fastFollower.prepare (spec);
    slowFollower.prepare (spec);
    wet.prepare (spec);
}

void EnvelopeDifferenceShaper::reset()
{
    fastFollower.reset();
    slowFollower.reset();
    wet.reset();
}

namespace
{
// A level of 1e-5 is -100 dB: the floor below which every level reads as -100 dB.
constexpr float levelFloor = 1.0e-5f;
// 20 log10 (x) = d is x = exp (d ln 10 / 20).
constexpr float decibelsToExponent = 0.115129254649702284f;

/** The ratio of the levels, clamped: with both levels raised to their floor it is 10 to the
    power of their difference in dB over 20, and a difference of -100 dB or less (a ratio of
    1e-5 or less) counts as a ratio of 0. The ratio is clamped to 0 ... upper; a NaN ratio,
    of two infinite levels, counts as 0. */
inline Float4 clampedRatio (Float4 numerator, Float4 denominator, Float4 upper)
{
    const auto floor = Float4::broadcast (levelFloor);
    // Raising both levels first keeps the denominator above zero, and two silent inputs give 1e-5
    // / 1e-5 = 1, the same ratio as a steady signal.
    const auto quotient = greaterOf (numerator, floor) / greaterOf (denominator, floor);
    return lesserOf (Float4::selectGreater (quotient, floor, quotient, Float4::broadcast (0.0f)), upper);
}

/** The gain of amount x ratio in dB, with silence at -100 dB. */
inline Float4 shaperGain (Float4 numerator, Float4 denominator, Float4 upper, Float4 amount)
{
    // Levels 0.4 over 0.1 with amount 1.5: the ratio 4 is under the limit of 15, so the gain is 6
    // dB, about 2. An amount of 0 makes the limit 0 and the gain exp (0) = 1.
    const auto decibels = clampedRatio (numerator, denominator, upper) * amount;
    const auto gain = Float4::exp (decibels * Float4::broadcast (decibelsToExponent));
    return Float4::selectGreater (decibels, Float4::broadcast (-100.0f), gain, Float4::broadcast (0.0f));
}

/** Two gains in series, as one: 10^(a/20) 10^(b/20) = exp ((a + b) ln 10 / 20), silent when
    either is at -100 dB or below. */
inline Float4 seriesGain (Float4 firstDecibels, Float4 secondDecibels)
{
    const auto floor = Float4::broadcast (-100.0f), zero = Float4::broadcast (0.0f);
    const auto gain = Float4::exp ((firstDecibels + secondDecibels) * Float4::broadcast (decibelsToExponent));
    // The floor is tested on each gain, not on the sum: -60 dB and -60 dB pass as a gain of 1e-6,
    // while +20 dB and -100 dB give silence, as two separate steps would.
    return Float4::selectGreater (secondDecibels, floor, Float4::selectGreater (firstDecibels, floor, gain, zero), zero);
}
} // namespace

// Stores the times without touching the followers, so a change between followLevels and applyGains
// leaves the envelopes already followed alone.
void EnvelopeDifferenceShaper::setFollowerTimes (float fastAttack, float fastRelease, float slowAttack, float slowRelease)
{
    followerTimes[0] = fastAttack;
    followerTimes[1] = fastRelease;
    followerTimes[2] = slowAttack;
    followerTimes[3] = slowRelease;
}

void EnvelopeDifferenceShaper::applyFollowerTimes()
{
    fastFollower.setParameter (EnvelopeFollower::Id::attack, followerTimes[0]);
    fastFollower.setParameter (EnvelopeFollower::Id::release, followerTimes[1]);
    slowFollower.setParameter (EnvelopeFollower::Id::attack, followerTimes[2]);
    slowFollower.setParameter (EnvelopeFollower::Id::release, followerTimes[3]);
}

void EnvelopeDifferenceShaper::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, const BlockContext& context)
{
    jassert (buffer.getNumChannels() <= detector.getNumChannels());
    jassert (context.numSamples <= buffer.getNumSamples() && context.numSamples <= detector.getNumSamples());

    // Only the buffer's channels are followed: a channel that is not in this block keeps its level.
    const int numChannels = juce::jmin (buffer.getNumChannels(), detector.getNumChannels());
    // The levels are complete before the first sample of buffer is written, which is why detector
    // may be the same buffer.
    followLevels (detector.getArrayOfReadPointers(), numChannels, juce::jmin (context.numSamples, detector.getNumSamples()));
    applyGains (buffer, context.numSamples);
}

void EnvelopeDifferenceShaper::followLevels (const juce::AudioBuffer<float>& detector, int numSamples)
{
    jassert (numSamples <= detector.getNumSamples());
    followLevels (detector.getArrayOfReadPointers(), detector.getNumChannels(), juce::jmin (numSamples, detector.getNumSamples()));
}

void EnvelopeDifferenceShaper::followLevels (const float* const* detector, int numChannels, int numSamples)
{
    jassert (numSamples <= fastEnvelope.getNumSamples() && numChannels <= fastEnvelope.getNumChannels());

    applyFollowerTimes();
    // The counts are remembered for applyGains and held to the prepared size, so that the
    // followers are not asked to write past the envelope buffers.
    followedChannels = juce::jmin (numChannels, fastEnvelope.getNumChannels());
    followedSamples = juce::jmax (0, juce::jmin (numSamples, fastEnvelope.getNumSamples()));

    if (followedChannels <= 0 || followedSamples <= 0)
        return;

    const int c = followedChannels, n = followedSamples;
    float* const* fast = fastEnvelope.getArrayOfWritePointers();
    const float* const* levelSource = detector;

    if (stereoLink && c == 2)
    {
        // The link works on a copy because the caller's detector must stay as it is. The fast
        // envelope offers the room, since this pass overwrites it anyway.
        for (int j = 0; j < c; ++j)
            juce::FloatVectorOperations::copy (fast[j], detector[j], n);

        // This buffer wraps the existing channel pointers, so linkChannels writes straight into
        // the fast envelope.
        juce::AudioBuffer<float> linked (fast, c, n);
        linkChannels (linked, n);
        levelSource = fastEnvelope.getArrayOfReadPointers();
    }

    const std::array<EnvelopeFollower::Tap, 2> taps { { { &fastFollower, fast }, { &slowFollower, slowEnvelope.getArrayOfWritePointers() } } };
    // With a link, the fast envelope is both the source and the fast follower's destination. That
    // needs processTogether to read a sample for both followers before it stores an envelope value
    // in its place.
    EnvelopeFollower::processTogether (taps, levelSource, c, n);
}

void EnvelopeDifferenceShaper::followLevels (EnvelopeDifferenceShaper& first,
                                             EnvelopeDifferenceShaper& second,
                                             const juce::AudioBuffer<float>& detector,
                                             int numSamples)
{
    // A linked shaper follows its own linked copy, so a single pass over the shared detector does
    // not fit it.
    const bool linking = (first.stereoLink || second.stereoLink) && detector.getNumChannels() >= 2;

    // Envelopes of unequal size could give the two shapers different counts, while the shared pass
    // below takes the first one's for both.
    if (linking || first.fastEnvelope.getNumChannels() != second.fastEnvelope.getNumChannels()
        || first.fastEnvelope.getNumSamples() != second.fastEnvelope.getNumSamples())
    {
        first.followLevels (detector, numSamples);
        second.followLevels (detector, numSamples);
        return;
    }

    jassert (numSamples <= first.fastEnvelope.getNumSamples() && numSamples <= detector.getNumSamples());

    for (auto* shaper : { &first, &second })
    {
        shaper->applyFollowerTimes();
        shaper->followedChannels = juce::jmin (detector.getNumChannels(), shaper->fastEnvelope.getNumChannels());
        shaper->followedSamples = juce::jmax (0, juce::jmin (numSamples, shaper->fastEnvelope.getNumSamples(), detector.getNumSamples()));
    }

    if (first.followedChannels <= 0 || first.followedSamples <= 0)
        return;

    const std::array<EnvelopeFollower::Tap, 4> taps { { { &first.fastFollower, first.fastEnvelope.getArrayOfWritePointers() },
                                                        { &first.slowFollower, first.slowEnvelope.getArrayOfWritePointers() },
                                                        { &second.fastFollower, second.fastEnvelope.getArrayOfWritePointers() },
                                                        { &second.slowFollower, second.slowEnvelope.getArrayOfWritePointers() } } };
    EnvelopeFollower::processTogether (taps, detector.getArrayOfReadPointers(), first.followedChannels, first.followedSamples);
}

// Three routes lead through here: the plain steps when a link, a wet share not resting at 1,
// unprepared followers or the channel count rule out a joint gain; the wide pass for a stereo
// pair; and following, then gains, for the samples the wide pass leaves or for the whole block
// where it does not run.
int EnvelopeDifferenceShaper::processInSeries (EnvelopeDifferenceShaper& first,
                                               EnvelopeDifferenceShaper& second,
                                               juce::AudioBuffer<float>& buffer,
                                               int numSamples,
                                               const wide::ExponentialCurve* thenSaturate)
{
    const int c = juce::jmin (buffer.getNumChannels(), first.fastEnvelope.getNumChannels(), second.fastEnvelope.getNumChannels());
    const int n = juce::jmin (numSamples, buffer.getNumSamples());
    const bool linking = (first.stereoLink || second.stereoLink) && c == 2;
    const bool whollyWet = first.wet.isSteady() && first.wet.getTargetValue() == 1.0f
                           && second.wet.isSteady() && second.wet.getTargetValue() == 1.0f;
    const bool followersReady = first.fastFollower.channelsPrepared (c) == c && first.slowFollower.channelsPrepared (c) == c
                                && second.fastFollower.channelsPrepared (c) == c && second.slowFollower.channelsPrepared (c) == c;

    if (linking || ! whollyWet || ! followersReady || c < 1 || c > 2 || buffer.getNumChannels() != c)
    {
        // Both shapers follow the buffer before the first one's gains change it; otherwise the
        // second would detect on shaped samples.
        followLevels (first, second, buffer, numSamples);
        first.applyGains (buffer, numSamples);
        second.applyGains (buffer, numSamples);
        return 0;
    }

    if (n <= 0)
        return 0;

    // The joint routes do not step the wet shares sample by sample, so both are advanced here by
    // the whole block, as applyGains would do.
    first.wet.skip (n);
    second.wet.skip (n);

    const auto zero = Float4::broadcast (0.0f);
    const auto firstUpper = Float4::broadcast (10.0f * std::abs (first.amount)), firstAmount = Float4::broadcast (first.amount);
    const auto secondUpper = Float4::broadcast (10.0f * std::abs (second.amount)), secondAmount = Float4::broadcast (second.amount);
    const bool firstFastOverSlow = first.difference == Difference::fastMinusSlow;
    const bool secondFastOverSlow = second.difference == Difference::fastMinusSlow;

    const wide::SeriesGainSettings settings { 10.0f * std::abs (first.amount), first.amount, 10.0f * std::abs (second.amount),
                                              second.amount, firstFastOverSlow, secondFastOverSlow };

    // A stereo pair where the processor has the wide lanes: the followers and the gains in one
    // pass, eight samples at a time, the gains of each eight while the followers' recurrence
    // runs over the next. What is left, as below.
    int start = 0, saturated = 0;

    if (c == 2 && wide::available())
    {
        EnvelopeFollower* const followers[] = { &first.fastFollower, &first.slowFollower, &second.fastFollower, &second.slowFollower };
        // Slot 2 f + j belongs to follower f and channel j: slot 5 is the second shaper's fast
        // follower on channel 1.
        float levels[8], attack[8], release[8];

        // The coefficients read in the loop depend on these times, so the times have to go in
        // first.
        first.applyFollowerTimes();
        second.applyFollowerTimes();

        for (int f = 0; f < 4; ++f)
            for (int j = 0; j < 2; ++j)
            {
                levels[2 * f + j] = followers[f]->getLevel (j);
                attack[2 * f + j] = followers[f]->getAttackCoefficient();
                release[2 * f + j] = followers[f]->getReleaseCoefficient();
            }

        start = wide::followAndApplySeriesGains (levels, attack, release, settings, buffer.getWritePointer (0),
                                                 buffer.getWritePointer (1), n, thenSaturate);
        saturated = thenSaturate != nullptr ? start : 0;

        // Hands the levels reached at sample start back, so that the followers carry on from
        // there, over the remaining samples or in the next block.
        for (int f = 0; f < 4; ++f)
            for (int j = 0; j < 2; ++j)
                followers[f]->setLevel (j, levels[2 * f + j]);
    }

    if (start >= n)
        return saturated;

    // Two passes: the four followers first, in one pass over the unshaped signal, then the
    // gains. The followers' recurrences are a chain from sample to sample; the gains have no
    // such chain and run eight samples at a time where the processor can.
    juce::AudioBuffer<float> rest (buffer.getArrayOfWritePointers(), c, start, n - start);
    const int restLength = n - start;
    // Envelope index 0 now stands for buffer sample start: with n = 100 and start = 96, four
    // samples remain and their levels lie at indices 0 to 3.
    followLevels (first, second, rest, restLength);
    // The loop below reads the envelopes directly. Clearing the counts marks them as used, so an
    // applyGains without a new followLevels finds n = 0 and leaves its buffer as it is.
    first.followedSamples = 0;
    second.followedSamples = 0;

    for (int j = 0; j < c; ++j)
    {
        float* x = rest.getWritePointer (j);
        const float* f1 = first.fastEnvelope.getReadPointer (j);
        const float* s1 = first.slowEnvelope.getReadPointer (j);
        const float* f2 = second.fastEnvelope.getReadPointer (j);
        const float* s2 = second.slowEnvelope.getReadPointer (j);

        // Wholly wet, each shaper's m (g x) + x (1 - m) is g x + x 0; in series the two gains
        // are taken together as one. Eight lanes where the processor has them, four after.
        const int done = wide::applySeriesGains (x, f1, s1, f2, s2, restLength, settings);

        transformInFours (
            x + done, restLength - done, [&] (Float4 fast1, Float4 slow1, Float4 fast2, Float4 slow2, Float4 in)
            {
                const auto r1 = firstFastOverSlow ? clampedRatio (fast1, slow1, firstUpper) : clampedRatio (slow1, fast1, firstUpper);
                const auto r2 = secondFastOverSlow ? clampedRatio (fast2, slow2, secondUpper) : clampedRatio (slow2, fast2, secondUpper);
                return seriesGain (r1 * firstAmount, r2 * secondAmount) * in + in * zero;
            },
            f1 + done, s1 + done, f2 + done, s2 + done, x + done);
    }

    return saturated;
}

void EnvelopeDifferenceShaper::applyGains (juce::AudioBuffer<float>& buffer, int numSamples)
{
    jassert (buffer.getNumChannels() <= followedChannels || followedSamples == 0);
    jassert (numSamples <= followedSamples && numSamples <= buffer.getNumSamples());

    const int c = juce::jmin (buffer.getNumChannels(), followedChannels);
    const int n = juce::jmin (numSamples, followedSamples, buffer.getNumSamples());

    if (c <= 0 || n <= 0)
        return;

    float* const* fast = fastEnvelope.getArrayOfWritePointers();
    float* const* slow = slowEnvelope.getArrayOfWritePointers();
    // The limit takes the magnitude, so a negative amount still gets a positive limit and its sign
    // acts in the gain alone: amount -2 allows ratios up to 20, that is gains down to -40 dB.
    const auto upper = Float4::broadcast (10.0f * std::abs (amount));
    const auto gainAmount = Float4::broadcast (amount);
    const bool fastOverSlow = difference == Difference::fastMinusSlow;
    float* const* samples = buffer.getArrayOfWritePointers();

    if (wet.isSteady() && wet.getTargetValue() == 1.0f)
    {
        // Wholly wet: m (g x) + x (1 - m) in double precision is g x + x 0, exactly, in single.
        wet.skip (n);
        // x * zero is 0 for finite samples and NaN for infinite ones, which the blend further down
        // gives as well.
        const auto zero = Float4::broadcast (0.0f);

        for (int j = 0; j < c; ++j)
        {
            const float* numerator = fastOverSlow ? fast[j] : slow[j];
            const float* denominator = fastOverSlow ? slow[j] : fast[j];

            transformInFours (
                samples[j], n, [&] (Float4 num, Float4 den, Float4 x)
                { return shaperGain (num, den, upper, gainAmount) * x + x * zero; },
                numerator, denominator, samples[j]);
        }

        followedSamples = 0;
        return;
    }

    // Otherwise the gains go into the fast envelope (read by then) and are blended sample by
    // sample with the running wet share, in double precision.
    for (int j = 0; j < c; ++j)
    {
        const float* numerator = fastOverSlow ? fast[j] : slow[j];
        const float* denominator = fastOverSlow ? slow[j] : fast[j];

        // The result replaces the fast envelope, which is also one of the two inputs, so
        // transformInFours has to read a group of samples before it writes that group.
        transformInFours (
            fast[j], n, [&] (Float4 num, Float4 den) { return shaperGain (num, den, upper, gainAmount); },
            numerator, denominator);
    }

    for (int i = 0; i < n; ++i)
    {
        const float m = wet.getNextValue();

        for (int j = 0; j < c; ++j)
        {
            const float x = samples[j][i];
            const float shaped = m * (fast[j][i] * x);
            // Gain 2, x = 0.4 and m = 0.25 give 0.25 * 0.8 + 0.4 * 0.75 = 0.5.
            samples[j][i] = (float) ((double) shaped + (double) x * (1.0 - (double) m));
        }
    }

    followedSamples = 0;
}

//==============================================================================
AttackShaper::AttackShaper()
    : EnvelopeDifferenceShaper (Difference::fastMinusSlow)
{
    // The base class starts with times of 0, and the member time gets its value after the base
    // constructor has run, so the first hand-over belongs here.
    updateFollowerTimes();
}

void AttackShaper::updateFollowerTimes()
{
    // With time 50 the fast follower has 2 ms attack and 50 ms release, the slow one 50 ms for
    // both. An onset lifts the fast envelope first, so fast over slow climbs above 1; the equal
    // releases then let both fall at the same rate.
    setFollowerTimes (fastAttackMs, time, time, time);
}

void AttackShaper::setParameter (int id, float value)
{
    switch (id)
    {
        case Id::time:       time = value; updateFollowerTimes(); break;
        case Id::amount:     amount = value; break;
        case Id::stereoLink: stereoLink = value != 0.0f; break;
        case Id::wet:        wet.setTargetValue (value); break;
        default:             break;
    }
}

//==============================================================================
SustainShaper::SustainShaper()
    : EnvelopeDifferenceShaper (Difference::slowMinusFast)
{
    updateFollowerTimes();
}

void SustainShaper::updateFollowerTimes()
{
    // With release 1000 and releaseRatio 0.1 the fast follower releases over 100 ms. In a decay it
    // drops below the slow one, so slow over fast rises above 1, while the shared attack keeps the
    // two together on onsets.
    setFollowerTimes (attack, release * releaseRatio, attack, release);
}

void SustainShaper::setParameter (int id, float value)
{
    switch (id)
    {
        // The fast release is a product of two parameters, so a change to either derives the times
        // afresh from the stored values, and the order in which they are set does not matter.
        case Id::release:      release = value; updateFollowerTimes(); break;
        case Id::attack:       attack = value; updateFollowerTimes(); break;
        case Id::releaseRatio: releaseRatio = value; updateFollowerTimes(); break;
        case Id::amount:       amount = value; break;
        case Id::stereoLink:   stereoLink = value != 0.0f; break;
        case Id::wet:          wet.setTargetValue (value); break;
        default:               break;
    }
}
} // namespace parv
