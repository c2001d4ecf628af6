#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** A smoothed crossfade between a dry and a wet signal. */
class DryWetMixer
{
public:
    void prepare (const AudioSpec& spec) { wetShare.prepare (spec); }
    void reset() { wetShare.reset(); }

    /** The wet share (0 all dry, 1 all wet), whatever the id; not clamped. */
    void setParameter (int id, float value);

    /** output = (1 - m) dry + m wet for the context's numSamples samples of each output
        channel. dry and wet need at least as many channels as output; output may be either
        of them. */
    void process (juce::AudioBuffer<float>& output,
                  const juce::AudioBuffer<float>& dry,
                  const juce::AudioBuffer<float>& wet,
                  const BlockContext& context);

private:
    LinearSmoother wetShare;
};
} // namespace parv
