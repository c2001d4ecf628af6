#include "core/dsp/BandSplitter.h"
#include "core/dsp/BandSummer.h"
#include "core/dsp/WideLanes.h"

#include "tests/core/support/ReferenceTransientPath.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
/** The module's split: 40 Hz and 20 kHz at four times 44.1 kHz. */
struct DspCrossoverTest : public ::testing::Test
{
    static constexpr double rate = 176400.0;
    static constexpr int length = 16384;

    DspCrossoverTest() : pool (6, 2, length)
    {
        splitter.setFrequency (0, 40.0f);
        splitter.setFrequency (1, 20000.0f);
        splitter.prepare (spec);
        summer.prepare (spec);

        // Prepared smoothers hold no value until the first setting, which applies at once.
        for (int band = 0; band < 3; ++band)
            summer.setBandGain (band, 1.0f);
    }

    /** Splits and sums the input in blocks of at most the views' length; returns the sum. */
    juce::AudioBuffer<float> splitAndSum (const juce::AudioBuffer<float>& input)
    {
        const int numChannels = input.getNumChannels();
        juce::AudioBuffer<float> output (numChannels, input.getNumSamples());
        juce::AudioBuffer<float> block (numChannels, length);

        for (int start = 0; start < input.getNumSamples(); start += length)
        {
            const int n = juce::jmin (length, input.getNumSamples() - start);

            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, input, c, start, n);

            splitter.process (pool, block, n);
            summer.process (block, pool, n);

            for (int c = 0; c < numChannels; ++c)
                output.copyFrom (c, start, block, c, 0, n);
        }

        return output;
    }

    parv::AudioSpec spec { rate, 2, length };
    parv::BufferPool pool;
    parv::BandSplitter splitter;
    parv::BandSummer summer;
};

TEST_F (DspCrossoverTest, BandsSumToTheInputsMagnitudeSpectrum)
{
    constexpr int order = 14;
    static_assert ((1 << order) == length);

    juce::AudioBuffer<float> impulse (2, length);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);

    const auto response = splitAndSum (impulse);

    std::vector<float> spectrum ((size_t) (2 * length), 0.0f);
    std::copy (response.getReadPointer (0), response.getReadPointer (0) + length, spectrum.begin());
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.data(), true);

    // Every bin up to Nyquist: the sum is an all-pass, so its magnitude is 1 (0 dB).
    for (int bin = 0; bin <= length / 2; ++bin)
        ASSERT_NEAR (spectrum[(size_t) bin], 1.0f, 1.0e-3f) << "bin " << bin << " at " << (bin * rate / length) << " Hz";

    // The split acts on the phase: the response is not the impulse itself.
    EXPECT_LT (response.getSample (0, 0), 0.99f);
    EXPECT_EQ (response.getSample (1, 100), response.getSample (0, 100));
}

TEST_F (DspCrossoverTest, MiddleGainZeroRemovesTheMiddleBandOnly)
{
    summer.setBandGain (1, 0.0f);

    struct Case
    {
        double frequency;
        float lowestGain;
        float highestGain;
    };

    // 1 kHz lies between the crossovers; 20 Hz, an octave below 40 Hz, keeps the low band's
    // 1 / (1 + 0.5^4) = 0.941.
    for (auto c : { Case { 1000.0, 0.0f, 1.0e-3f }, Case { 20.0, 0.935f, 0.947f } })
    {
        splitter.reset();
        constexpr int total = 4 * length;
        constexpr int period = 8820; // whole cycles of both frequencies at 176.4 kHz
        const auto input = kestrum::test::makeSine (rate, c.frequency, 0.5f, total);
        const auto output = splitAndSum (input);

        const float gain = kestrum::test::rmsOf (output, total - period) / kestrum::test::rmsOf (input, total - period);
        EXPECT_GE (gain, c.lowestGain) << c.frequency;
        EXPECT_LE (gain, c.highestGain) << c.frequency;
    }
}

TEST_F (DspCrossoverTest, NewFrequencyTakesEffectInTheNextBlock)
{
    const auto input = kestrum::test::makeSine (rate, 1000.0, 0.5f, length);

    splitter.process (pool, input, length);
    EXPECT_GT (kestrum::test::rmsOf (pool.getView (1), length / 2), 0.35f);
    EXPECT_LT (kestrum::test::rmsOf (pool.getView (0), length / 2), 1.0e-3f);

    splitter.setFrequency (0, 10000.0f);
    splitter.process (pool, input, length);
    EXPECT_GT (kestrum::test::rmsOf (pool.getView (0), length / 2), 0.35f);
    EXPECT_LT (kestrum::test::rmsOf (pool.getView (1), length / 2), 0.01f);
}

TEST_F (DspCrossoverTest, SplitterLeavesTheInputAlone)
{
    const auto input = kestrum::test::makeNoise (512, 0.5f);
    auto copy = input;
    splitter.process (pool, copy, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (copy.getSample (c, i), input.getSample (c, i));
}

TEST_F (DspCrossoverTest, SummerWeighsEachBandAndRampsNewGains)
{
    constexpr int n = 3000;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            pool.getView (0).setSample (c, i, 1.0f);
            pool.getView (1).setSample (c, i, 10.0f);
            pool.getView (2).setSample (c, i, 100.0f);
        }

    // First values after prepare apply at once.
    summer.prepare (spec);
    summer.setBandGain (0, 2.0f);
    summer.setBandGain (1, 1.0f);
    summer.setBandGain (2, 0.5f);

    juce::AudioBuffer<float> output (2, n);
    output.clear();
    output.setSample (0, 0, 123.0f); // overwritten, not added to
    summer.process (output, pool, n);
    EXPECT_FLOAT_EQ (output.getSample (0, 0), 62.0f);
    EXPECT_FLOAT_EQ (output.getSample (1, n - 1), 62.0f);

    // 1 to 0.5 on the middle band: 2645 samples at 176.4 kHz.
    summer.setBandGain (1, 0.5f);
    summer.process (output, pool, n);
    EXPECT_GT (output.getSample (0, 2643), 57.0f);
    EXPECT_NEAR (output.getSample (0, 2644), 57.0f, 2.0e-3f);
    EXPECT_FLOAT_EQ (output.getSample (0, 2645), 57.0f);
    EXPECT_EQ (output.getSample (1, 2000), output.getSample (0, 2000));

    // Reset forgets the gains: the next ones jump.
    summer.reset();
    summer.setBandGain (0, 1.0f);
    summer.setBandGain (1, 0.0f);
    summer.setBandGain (2, 1.0f);
    summer.process (output, pool, n);
    EXPECT_FLOAT_EQ (output.getSample (0, 0), 101.0f);
}
/** The pipelines fill and drain at both ends of every block: each form (the eight-lane one
    where the processor has it, the four-lane one, a single channel) against the framework's
    filters sample by sample, bit for bit, in blocks shorter and longer than their depths. */
TEST (DspCrossover, EveryFormIsTheFrameworksFiltersInBlocksOfAnyLength)
{
    struct AllowWideLanesAgain
    {
        ~AllowWideLanesAgain() { parv::wide::setAllowedForTesting (true); }
    } allowAgain;

    constexpr double rate = 192000.0;
    const int blockSizes[] = { 1, 2, 3, 4, 5, 6, 7, 8, 13, 64, 701 };
    const auto input = kestrum::test::makeDrumLoop (rate, 0.05);

    for (const bool wide : { true, false })
    {
        if (wide && ! parv::wide::available())
            continue;

        parv::wide::setAllowedForTesting (wide);

        for (const int channels : { 2, 1 })
        {
            const parv::AudioSpec spec (rate, channels, 701);
            const juce::dsp::ProcessSpec frameworkSpec { rate, 701, (juce::uint32) channels };
            parv::BandSplitter splitter;
            splitter.setFrequency (0, 40.0f);
            splitter.setFrequency (1, 20000.0f);
            splitter.prepare (spec);
            parv::BufferPool pool (4, 2, 701);

            kestrum::test::reference::Crossover framework;
            framework.prepare (frameworkSpec);
            framework.setCutoffs (40.0f, 20000.0f);

            juce::ScopedNoDenormals noDenormals;
            int start = 0;

            for (int b = 0; start + 701 <= input.getNumSamples(); ++b)
            {
                const int n = blockSizes[b % (int) std::size (blockSizes)];
                juce::AudioBuffer<float> block (channels, n);
                for (int c = 0; c < channels; ++c)
                    block.copyFrom (c, 0, input, c, start, n);

                splitter.process (pool, block, n);

                for (int i = 0; i < n; ++i)
                {
                    for (int c = 0; c < channels; ++c)
                    {
                        float low = 0.0f, mid = 0.0f, high = 0.0f;
                        framework.process (c, block.getSample (c, i), low, mid, high);
                        const float expected[] = { low, mid, high };

                        for (int band = 0; band < 3; ++band)
                            ASSERT_EQ (std::memcmp (pool.getView (band).getReadPointer (c, i), &expected[band], sizeof (float)), 0)
                                << (wide ? "eight lanes, " : "four lanes, ") << channels << " channels, band " << band
                                << ", blocks of " << n << ", sample " << (start + i) << " channel " << c;
                    }
                }

                start += n;
            }
        }
    }
}
} // namespace
