#include "core/modules/KestrumFreeModule.h"

#include "core/params/ParameterFactory.h"

namespace parv
{
KestrumFreeModule::KestrumFreeModule (juce::String parameterPrefix, juce::String moduleName)
    : ModuleBase (std::move (parameterPrefix), std::move (moduleName)),
      oversampler (maxChannels, 2),
      clipper (1.0f, 0.5f)
{
    sustainShaper.setParameter (1, 2.0f);

    // The filters are designed here and delay by the same number of host samples at every
    // rate, so the latency is known before the first prepare.
    info.latencySamples = (int) oversampler.getLatencyInSamples();
}

std::vector<std::unique_ptr<juce::RangedAudioParameter>> KestrumFreeModule::createParameters()
{
    const auto& prefix = info.parameterPrefix;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    addParameter (list, makeFloatParameter (prefix + "Punch", "Punch", { 0.0f, 1.0f }, 0.5f, 0, 8));
    addParameter (list, makeBoolParameter (prefix + "StereoLink", "stereo link", false));
    addParameter (list, makeBoolParameter (prefix + "SoftClip", "soft clip", false));
    addParameter (list, makeBoolParameter (prefix + "Solo", "solo", false));
    addParameter (list, makeChoiceParameter (prefix + "StereoMode", "StereoMode", { "stereo", "mid", "side" }, 0));
    addParameter (list, makeChoiceParameter (prefix + "Mode", "Mode", { "Soft", "Hard" }, 0));
    addParameter (list, makeFloatParameter (prefix + "Attack", "Attack", { 0.0f, 1.0f }, 0.5f, 0, 9));
    addParameter (list, makeFloatParameter (prefix + "LowFrequency", "Low Frequency", { 20.0f, 20000.0f }, 40.0f, 4, 6));
    addParameter (list, makeFloatParameter (prefix + "HighFrequency", "High Frequency", { 20.0f, 20000.0f }, 20000.0f, 4, 6));
    addParameter (list, makeFloatParameter (prefix + "Smoother", "Smoother", { 0.0f, 1.0f }, 0.2f, 0, 9));
    addParameter (list, makeFloatParameter (prefix + "Mix", "Mix", { 0.0f, 1.0f }, 1.0f, 0, 9));

    return list;
}

void KestrumFreeModule::applyFixedSettings()
{
    saturator.setParameter (2, 0.0f);
    saturator.setParameter (3, 1.0f);
    clipper.setThresholdDecibels (-6.0f);

    for (int band = 0; band < 3; ++band)
        summer.setBandGain (band, 1.0f);
}

void KestrumFreeModule::prepare (AudioSpec& spec)
{
    const auto originalRate = spec.sampleRate;
    const auto originalBlock = spec.maxBlockSize;

    oversampler.initProcessing (spec.maxBlockSize);
    preparedMaxBlockSize = spec.maxBlockSize;

    spec.sampleRate *= oversamplingFactor;
    spec.maxBlockSize *= oversamplingFactor;

    splitter.prepare (spec);
    attackShaper.prepare (spec);
    sustainShaper.prepare (spec);
    saturator.prepare (spec);
    clipper.prepare (spec);
    summer.prepare (spec);

    spec.sampleRate = originalRate;
    spec.maxBlockSize = originalBlock;

    info.latencySamples = (int) oversampler.getLatencyInSamples();

    applyFixedSettings();
}

void KestrumFreeModule::reset()
{
    splitter.reset();
    attackShaper.reset();
    sustainShaper.reset();
    saturator.reset();
    clipper.reset();
    summer.reset();

    applyFixedSettings();
}

void KestrumFreeModule::updateFromParameters()
{
    const float v = info.rawParameters.empty() ? 0.5f : info.rawParameters[0]->load();
    const float x = 2.0f * v - 1.0f;
    const float a = 1.5f * x;
    const float trimDb = x > 0.0f ? -1.2f * x : 0.0f;

    splitter.setFrequency (0, 40.0f);
    splitter.setFrequency (1, 20000.0f);

    attackShaper.setParameter (0, 80.0f);
    attackShaper.setParameter (1, a);
    attackShaper.setParameter (2, 0.0f);
    attackShaper.setParameter (3, 1.0f);

    sustainShaper.setParameter (0, 1000.0f);
    sustainShaper.setParameter (2, 0.75f);
    sustainShaper.setParameter (3, a);
    sustainShaper.setParameter (4, 0.0f);
    sustainShaper.setParameter (5, 1.0f);

    summer.setBandGain (1, trimGain (trimDb));

    saturator.setParameter (0, 3.0f);
    saturator.setParameter (1, 0.0f);
    saturator.setParameter (4, 0.14f);

    clipper.setWet (1.0f);
}

void KestrumFreeModule::process (juce::AudioBuffer<float>& buffer, BlockContext& context)
{
    const int total = context.numSamples;
    const int sliceLength = juce::jmax (1, juce::jmin (maxSliceLength, preparedMaxBlockSize));

    if (total <= sliceLength)
    {
        processSlice (buffer, context);
        return;
    }

    // Longer blocks than the module was prepared for run in consecutive slices, which gives
    // the same result as the host delivering them in smaller blocks.
    for (int start = 0; start < total; start += sliceLength)
    {
        const int length = juce::jmin (sliceLength, total - start);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        context.numSamples = length;
        processSlice (slice, context);
    }

    context.numSamples = total;
}

void KestrumFreeModule::processSlice (juce::AudioBuffer<float>& buffer, BlockContext& context)
{
    updateFromParameters();

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const int n = context.numSamples;

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);
    auto upsampled = oversampler.processSamplesUp (block);
    const int bigN = n * oversamplingFactor;
    context.numSamples = bigN;

    // The blocks work on the oversampler's own buffer and on the pool's views directly, each
    // seen through a buffer of this block's channels, instead of on copies of them.
    float* upsampledChannels[maxChannels] {};
    for (int ch = 0; ch < numChannels; ++ch)
        upsampledChannels[ch] = upsampled.getChannelPointer ((size_t) ch);
    juce::AudioBuffer<float> work (upsampledChannels, numChannels, bigN);

    auto& pool = context.pool;
    splitter.process (pool, work, bigN);

    // The middle band is shaped where the splitter left it, so the summer reads it from there.
    // Both shapers detect on the unshaped middle band, so both run in one pass over it, which
    // also saves a copy of it for the second one; where they can, they saturate it as well.
    juce::AudioBuffer<float> middle (pool.getView (1).getArrayOfWritePointers(), numChannels, bigN);
    wide::ExponentialCurve curve {};
    const bool settledCurve = saturator.getSettledCurve (curve);
    const int saturated = EnvelopeDifferenceShaper::processInSeries (attackShaper, sustainShaper, middle, bigN,
                                                                     settledCurve ? &curve : nullptr);
    saturator.skip (saturated);

    if (saturated < bigN)
    {
        juce::AudioBuffer<float> rest (middle.getArrayOfWritePointers(), numChannels, saturated, bigN - saturated);
        context.numSamples = bigN - saturated;
        saturator.process (rest, context);
        context.numSamples = bigN;
    }

    summer.process (work, pool, bigN);
    clipper.process (work, context);

    oversampler.processSamplesDown (block);
    context.numSamples = n;
}
} // namespace parv
