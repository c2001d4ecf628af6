#include "core/dsp/GainStage.h"

#include "core/dsp/Decibels.h"

namespace parv
{
void GainStage::setParameter (int id, float value)
{
    if (id == Id::gainDecibels)
        gain.setTargetValue (decibelsToGain (value));
}

void GainStage::process (juce::AudioBuffer<float>& buffer, const BlockContext& context)
{
    jassert (context.numSamples <= buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < context.numSamples; ++i)
    {
        const float g = gain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}
} // namespace parv
