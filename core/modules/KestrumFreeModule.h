#pragma once

#include "core/dsp/BandSplitter.h"
#include "core/dsp/BandSummer.h"
#include "core/dsp/Decibels.h"
#include "core/dsp/HalfBandOversampler.h"
#include "core/dsp/Saturator.h"
#include "core/dsp/SoftClipper.h"
#include "core/dsp/TransientShapers.h"
#include "core/modules/ModuleBase.h"

#include <juce_dsp/juce_dsp.h>

namespace parv
{
/** The transient shaper of the free edition: four-times oversampled, three bands at 40 Hz
    and 20 kHz, attack and sustain shaping plus a light saturation on the middle band, and a
    soft clipper on the sum. Only "Punch" reaches the signal path. */
class KestrumFreeModule : public ModuleBase
{
public:
    KestrumFreeModule (juce::String parameterPrefix, juce::String moduleName);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters() override;
    void reset() override;
    void prepare (AudioSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, BlockContext& context) override;

    /** Largest number of host samples one pass handles: the pool's views hold four times it. */
    static constexpr int maxSliceLength = 32768;

private:
    void applyFixedSettings();
    void updateFromParameters();
    void processSlice (juce::AudioBuffer<float>& buffer, BlockContext& context);

    /** The oversampler's and the pool's channels. */
    static constexpr int maxChannels = 2;

    const int oversamplingFactor = 4;
    HalfBandOversampler oversampler;
    BandSplitter splitter;
    AttackShaper attackShaper;
    SustainShaper sustainShaper;
    Saturator saturator;
    SoftClipper clipper;
    BandSummer summer;

    int preparedMaxBlockSize = 0;
    RememberedGain trimGain;

    JUCE_DECLARE_NON_COPYABLE (KestrumFreeModule)
};
} // namespace parv
