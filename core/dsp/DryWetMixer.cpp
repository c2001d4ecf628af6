#include "core/dsp/DryWetMixer.h"

namespace parv
{
void DryWetMixer::setParameter (int, float value)
{
    wetShare.setTargetValue (value);
}

void DryWetMixer::process (juce::AudioBuffer<float>& output,
                           const juce::AudioBuffer<float>& dry,
                           const juce::AudioBuffer<float>& wet,
                           const BlockContext& context)
{
    jassert (dry.getNumChannels() >= output.getNumChannels() && wet.getNumChannels() >= output.getNumChannels());
    jassert (context.numSamples <= juce::jmin (output.getNumSamples(), dry.getNumSamples(), wet.getNumSamples()));

    const int numChannels = juce::jmin (output.getNumChannels(), dry.getNumChannels(), wet.getNumChannels());
    float* const* out = output.getArrayOfWritePointers();
    const float* const* dryChannels = dry.getArrayOfReadPointers();
    const float* const* wetChannels = wet.getArrayOfReadPointers();

    for (int i = 0; i < context.numSamples; ++i)
    {
        const float m = wetShare.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            out[c][i] = (1.0f - m) * dryChannels[c][i] + m * wetChannels[c][i];
    }
}
} // namespace parv
