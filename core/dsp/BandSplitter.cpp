#include "core/dsp/BandSplitter.h"

namespace parv
{
BandSplitter::BandSplitter()
{
    lowAllPass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
}

void BandSplitter::setFrequency (int index, float hz)
{
    if (juce::isPositiveAndBelow (index, (int) crossoverFrequencies.size()))
        crossoverFrequencies[(size_t) index] = hz;
}

float BandSplitter::getFrequency (int index) const
{
    return juce::isPositiveAndBelow (index, (int) crossoverFrequencies.size()) ? crossoverFrequencies[(size_t) index] : 0.0f;
}

void BandSplitter::prepare (const AudioSpec& spec)
{
    sampleRate = spec.sampleRate;

    const juce::dsp::ProcessSpec processSpec { spec.sampleRate, (juce::uint32) juce::jmax (0, spec.maxBlockSize),
                                               (juce::uint32) juce::jmax (0, spec.numChannels) };
    lowerSplit.prepare (processSpec);
    upperSplit.prepare (processSpec);
    lowAllPass.prepare (processSpec);
}

void BandSplitter::reset()
{
    lowerSplit.reset();
    upperSplit.reset();
    lowAllPass.reset();
}

void BandSplitter::process (BufferPool& pool, const juce::AudioBuffer<float>& input, int numSamples)
{
    // A cutoff at or above Nyquist would make the filters unstable; keep it just below, which
    // changes nothing at the rates the module runs at.
    const auto limit = [this] (float hz) { return juce::jlimit (0.0f, (float) (sampleRate * 0.499), hz); };

    lowerSplit.setCutoffFrequency (limit (crossoverFrequencies[0]));
    upperSplit.setCutoffFrequency (limit (crossoverFrequencies[1]));
    lowAllPass.setCutoffFrequency (limit (crossoverFrequencies[1]));
    lowAllPass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);

    auto& lowView = pool.getView (0);
    auto& midView = pool.getView (1);
    auto& highView = pool.getView (2);

    jassert (input.getNumChannels() <= lowView.getNumChannels());
    jassert (numSamples <= input.getNumSamples() && numSamples <= pool.getViewLength());

    const int numChannels = juce::jmin (input.getNumChannels(), lowView.getNumChannels());
    const float* const* in = input.getArrayOfReadPointers();
    float* const* low = lowView.getArrayOfWritePointers();
    float* const* mid = midView.getArrayOfWritePointers();
    float* const* high = highView.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            float low1 = 0.0f, high1 = 0.0f;
            lowerSplit.processSample (c, in[c][i], low1, high1);

            low[c][i] = lowAllPass.processSample (c, low1);
            upperSplit.processSample (c, high1, mid[c][i], high[c][i]);
        }
    }
}
} // namespace parv
