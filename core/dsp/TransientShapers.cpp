#include "core/dsp/TransientShapers.h"

#include "core/dsp/Decibels.h"
#include "core/dsp/StereoLink.h"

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

void EnvelopeDifferenceShaper::shape (juce::AudioBuffer<float>& buffer,
                                      const juce::AudioBuffer<float>& detector,
                                      int numSamples,
                                      Difference difference)
{
    jassert (buffer.getNumChannels() <= fastEnvelope.getNumChannels() && buffer.getNumChannels() <= detector.getNumChannels());
    jassert (numSamples <= fastEnvelope.getNumSamples() && numSamples <= buffer.getNumSamples() && numSamples <= detector.getNumSamples());

    const int c = juce::jmin (buffer.getNumChannels(), detector.getNumChannels(), fastEnvelope.getNumChannels());
    const int n = juce::jmin (numSamples, fastEnvelope.getNumSamples());

    if (c <= 0 || n <= 0)
        return;

    // Views of the first c channels, so that the followers never advance a channel that is
    // not in this block. They refer to the envelope buffers' memory and allocate nothing.
    juce::AudioBuffer<float> fast (fastEnvelope.getArrayOfWritePointers(), c, n);
    juce::AudioBuffer<float> slow (slowEnvelope.getArrayOfWritePointers(), c, n);

    for (int j = 0; j < c; ++j)
        fast.copyFrom (j, 0, detector, j, 0, n);

    if (stereoLink && c == 2)
        linkChannels (fast, n);

    for (int j = 0; j < c; ++j)
        slow.copyFrom (j, 0, fast, j, 0, n);

    fastFollower.process (fast, n);
    slowFollower.process (slow, n);

    const float upperRatio = 10.0f * std::abs (amount);
    float* const* samples = buffer.getArrayOfWritePointers();
    const float* const* fastLevels = fast.getArrayOfReadPointers();
    const float* const* slowLevels = slow.getArrayOfReadPointers();

    for (int i = 0; i < n; ++i)
    {
        const float m = wet.getNextValue();

        for (int j = 0; j < c; ++j)
        {
            const float x = samples[j][i];
            const float f = levelToDecibels (fastLevels[j][i]);
            const float s = levelToDecibels (slowLevels[j][i]);
            const float d = difference == Difference::fastMinusSlow ? f - s : s - f;

            float ratio = d > -100.0f ? std::pow (10.0f, d / 20.0f) : 0.0f;
            ratio = ratio < 0.0f ? 0.0f : (ratio > upperRatio ? upperRatio : ratio);

            const float gainDecibels = ratio * amount;
            const float g = gainDecibels > -100.0f ? std::pow (10.0f, gainDecibels / 20.0f) : 0.0f;

            const float shaped = m * (g * x);
            samples[j][i] = (float) ((double) shaped + (double) x * (1.0 - (double) m));
        }
    }
}

//==============================================================================
void AttackShaper::setParameter (int id, float value)
{
    switch (id)
    {
        case Id::time:       time = value; break;
        case Id::amount:     amount = value; break;
        case Id::stereoLink: stereoLink = value != 0.0f; break;
        case Id::wet:        wet.setTargetValue (value); break;
        default:             break;
    }
}

void AttackShaper::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, const BlockContext& context)
{
    fastFollower.setParameter (EnvelopeFollower::Id::attack, fastAttackMs);
    fastFollower.setParameter (EnvelopeFollower::Id::release, time);
    slowFollower.setParameter (EnvelopeFollower::Id::attack, time);
    slowFollower.setParameter (EnvelopeFollower::Id::release, time);

    shape (buffer, detector, context.numSamples, Difference::fastMinusSlow);
}

//==============================================================================
void SustainShaper::setParameter (int id, float value)
{
    switch (id)
    {
        case Id::release:      release = value; break;
        case Id::attack:       attack = value; break;
        case Id::releaseRatio: releaseRatio = value; break;
        case Id::amount:       amount = value; break;
        case Id::stereoLink:   stereoLink = value != 0.0f; break;
        case Id::wet:          wet.setTargetValue (value); break;
        default:               break;
    }
}

void SustainShaper::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, const BlockContext& context)
{
    fastFollower.setParameter (EnvelopeFollower::Id::attack, attack);
    fastFollower.setParameter (EnvelopeFollower::Id::release, release * releaseRatio);
    slowFollower.setParameter (EnvelopeFollower::Id::attack, attack);
    slowFollower.setParameter (EnvelopeFollower::Id::release, release);

    shape (buffer, detector, context.numSamples, Difference::slowMinusFast);
}
} // namespace parv
