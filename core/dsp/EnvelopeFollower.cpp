#include "core/dsp/EnvelopeFollower.h"

namespace parv
{
void EnvelopeFollower::prepare (const AudioSpec& spec)
{
    filter.prepare ({ spec.sampleRate, (juce::uint32) juce::jmax (0, spec.maxBlockSize), (juce::uint32) juce::jmax (0, spec.numChannels) });
    filter.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    filter.reset();
}

void EnvelopeFollower::reset()
{
    filter.reset();
}

void EnvelopeFollower::setParameter (int id, float value)
{
    if (id == Id::attack)
        filter.setAttackTime (value);
    else if (id == Id::release)
        filter.setReleaseTime (value);
}

void EnvelopeFollower::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    jassert (numSamples <= buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = filter.processSample (c, channels[c][i]);
}
} // namespace parv
