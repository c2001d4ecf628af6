// parv::HalfBandOversampler against the framework's oversampler in the configuration it stands
// in for: every up-sampled and every down-sampled block must be the same bits.

#include "core/dsp/HalfBandOversampler.h"

#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Framework = juce::dsp::Oversampling<float>;

/** The product's configuration is two stages; others run the same code with other filters. */
Framework makeFramework (int stages = 2)
{
    // The second argument is an exponent: two stages give a factor of 2^2 = 4. The last flag asks
    // for a whole-number latency, which is why the latency test can compare with 61.0f exactly.
    return Framework (2, (size_t) stages, Framework::filterHalfBandFIREquiripple, true, true);
}

enum class Signal
{
    noise,
    sines,
    impulses,
    silence,
    drums
};

/** Two channels of the signal, long enough for the whole run. */
juce::AudioBuffer<float> makeSignal (Signal signal, int numSamples)
{
    switch (signal)
    {
        case Signal::noise: return kestrum::test::makeNoise (numSamples, 0.8f, 2, 7);
        // The extra 0.01 s, 480 samples at 48 kHz, leaves room for rounding the length in seconds.
        // No block reaches that tail, so it stays equal on both sides.
        case Signal::drums: return kestrum::test::makeDrumLoop (48000.0, (double) numSamples / 48000.0 + 0.01, 2);
        case Signal::sines:
        {
            auto b = kestrum::test::makeSine (48000.0, 997.0, 0.7f, numSamples, 2);
            auto high = kestrum::test::makeSine (48000.0, 19000.0, 0.25f, numSamples, 1);
            // The 19 kHz part goes into channel 1 only, so the two channels differ and a mix-up
            // between them shows. The sum can come close to 0.95, which the drive takes past the
            // clip level.
            b.addFrom (1, 0, high, 0, 0, numSamples);
            return b;
        }
        case Signal::impulses:
        {
            // Alternating signs and a gap longer than every filter: each tap shows on its own.
            juce::AudioBuffer<float> b (2, numSamples);
            b.clear();

            for (int i = 0, k = 0; i < numSamples; i += 131, ++k)
            {
                b.setSample (0, i, k % 2 == 0 ? 1.0f : -0.5f);
                b.setSample (1, juce::jmin (numSamples - 1, i + 3), -1.0f);
            }

            return b;
        }
        case Signal::silence:
        {
            juce::AudioBuffer<float> b (2, numSamples);
            b.clear();
            return b;
        }
    }

    return {};
}

/** What the module does between the two calls, so the down path sees more than the up path's
    own output: a drive into a hard clip, the same on both sides. */
void shapeInPlace (const juce::dsp::AudioBlock<float>& block, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer ((size_t) ch);

        // Inputs beyond 0.6 in magnitude are clipped: 0.5 becomes 0.75, while 0.8 becomes 1.2 and
        // is held at 0.9.
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            x[i] = juce::jlimit (-0.9f, 0.9f, 1.5f * x[i]);
    }
}

::testing::AssertionResult sameBits (const juce::dsp::AudioBlock<float>& expected, const juce::dsp::AudioBlock<float>& actual,
                                     const std::string& where)
{
    // The shapes come first because the loops below run over expected's extents and would index
    // past a smaller actual.
    if (expected.getNumChannels() != actual.getNumChannels() || expected.getNumSamples() != actual.getNumSamples())
        return ::testing::AssertionFailure() << where << ": " << expected.getNumChannels() << " x " << expected.getNumSamples()
                                             << " expected, " << actual.getNumChannels() << " x " << actual.getNumSamples();

    // Comparing bytes is stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same
    // bits match. The first mismatch ends the search and names its channel and sample.
    for (size_t ch = 0; ch < expected.getNumChannels(); ++ch)
        for (size_t i = 0; i < expected.getNumSamples(); ++i)
            if (std::memcmp (expected.getChannelPointer (ch) + i, actual.getChannelPointer (ch) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << where << ": channel " << ch << " sample " << i << ": "
                                                     << expected.getSample ((int) ch, (int) i) << " expected, "
                                                     << actual.getSample ((int) ch, (int) i);

    return ::testing::AssertionSuccess();
}

struct Case
{
    const char* name;
    std::vector<int> blockSizes; // repeated until minimumSamples have run
    // Cycled apart from blockSizes, so lists of different length keep changing partners: with six
    // sizes and five channel counts, block 0 is size 0 with count 0, but block 6 is size 0 with
    // count 1.
    std::vector<int> blockChannels; // per block, repeated
    Signal signal;
    bool resetHalfway;
    int minimumSamples;
    int stages = 2;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class HalfBandOversamplerMatchesFramework : public ::testing::TestWithParam<std::tuple<Case, bool>>
{
};

TEST_P (HalfBandOversamplerMatchesFramework, UpAndDownBlocksAreBitIdentical)
{
    const auto& c = std::get<0> (GetParam());
    const bool wide = std::get<1> (GetParam());

    // Exactly the largest block, so the last SIMD groups of a full block are exercised.
    const int maxBlock = *std::max_element (c.blockSizes.begin(), c.blockSizes.end());

    auto framework = makeFramework (c.stages);
    framework.initProcessing ((size_t) maxBlock);
    parv::HalfBandOversampler ours (2, c.stages);
    ours.initProcessing (maxBlock);
    ours.setWideLanesAllowed (wide);

    // Permission alone does not select the wide path. Without this check the run would repeat the
    // four-lane test under the eight-lane name and pass.
    if (wide && ! ours.usesWideLanes())
        GTEST_SKIP() << "this processor has no AVX2";

    ASSERT_EQ (ours.getLatencyInSamples(), framework.getLatencyInSamples());

    // Both sides own a copy of the input; each block is processed in place in it.
    std::vector<int> sizes;
    int total = 0;

    // Both conditions must be met before the run ends. Blocks of 7 with a minimum of 400 give 58
    // blocks, 406 samples; blocks of 4096 with a minimum of 0 give three, 12288 samples.
    for (size_t b = 0; total < c.minimumSamples || b < 3 * c.blockSizes.size(); ++b)
    {
        sizes.push_back (c.blockSizes[b % c.blockSizes.size()]);
        total += sizes.back();
    }

    const auto source = makeSignal (c.signal, total);
    juce::AudioBuffer<float> expected (source), actual (source);
    int start = 0;

    for (size_t b = 0; b < sizes.size(); ++b)
    {
        const int n = sizes[b];
        const int channels = c.blockChannels[b % c.blockChannels.size()];
        const auto where = std::string (c.name) + ", block " + std::to_string (b) + " (" + std::to_string (channels) + " x "
                           + std::to_string (n) + ")";

        // Both sides drop their filter history before the same block; resetting one alone would
        // make the following blocks differ. With three blocks this falls before block 1, as 3 / 2
        // is 1.
        if (c.resetHalfway && b == sizes.size() / 2)
        {
            framework.reset();
            ours.reset();
        }

        // The blocks are views into the two buffers at the same offset, so the down path's output
        // replaces the input there. With one channel, channel 1 keeps its source samples on both
        // sides.
        juce::dsp::AudioBlock<float> expectedBlock (expected.getArrayOfWritePointers(), (size_t) channels, (size_t) start, (size_t) n);
        juce::dsp::AudioBlock<float> actualBlock (actual.getArrayOfWritePointers(), (size_t) channels, (size_t) start, (size_t) n);

        auto expectedUp = framework.processSamplesUp (expectedBlock);
        auto actualUp = ours.processSamplesUp (actualBlock);
        // Checked before shaping, since the clip could hide a difference above its limit. ASSERT
        // stops at the first bad block: filter state carries over, so later mismatches may only be
        // consequences.
        ASSERT_TRUE (sameBits (expectedUp, actualUp, where + ", up")) << (wide ? "eight lanes" : "four lanes");

        shapeInPlace (expectedUp, channels);
        shapeInPlace (actualUp, channels);

        // The down call receives only the destination. Its input is the up-sampled block shaped
        // just above, which lives in the oversampler, so up, shape and down must keep this order
        // for each block.
        framework.processSamplesDown (expectedBlock);
        ours.processSamplesDown (actualBlock);
        ASSERT_TRUE (sameBits (expectedBlock, actualBlock, where + ", down")) << (wide ? "eight lanes" : "four lanes");

        start += n;
    }

    // The run ends with the input and output of every block the same on both sides.
    ASSERT_TRUE (sameBits (juce::dsp::AudioBlock<float> (expected), juce::dsp::AudioBlock<float> (actual), "whole run"));
}

// A row that leaves out stages gets two. Names become part of test names, so they must be unique
// and made of letters, digits and underscores.
const Case cases[] = {
    { "stereo_noise_1", { 1 }, { 2 }, Signal::noise, false, 400 },
    { "stereo_noise_7", { 7 }, { 2 }, Signal::noise, false, 400 },
    { "stereo_sines_64", { 64 }, { 2 }, Signal::sines, false, 0 },
    { "stereo_drums_512", { 512 }, { 2 }, Signal::drums, true, 0 },
    { "stereo_noise_4096", { 4096 }, { 2 }, Signal::noise, false, 0 },
    { "stereo_impulses_varying", { 1, 7, 64, 3, 512, 100, 33, 2, 4096, 5 }, { 2 }, Signal::impulses, true, 0 },
    { "stereo_silence_varying", { 64, 13, 512 }, { 2 }, Signal::silence, false, 0 },
    { "mono_noise_7", { 7 }, { 1 }, Signal::noise, false, 400 },
    { "mono_impulses_512", { 512 }, { 1 }, Signal::impulses, true, 0 },
    { "mono_and_stereo_sines_varying", { 64, 512, 7, 4096, 1, 100 }, { 2, 1, 1, 2, 1 }, Signal::sines, false, 0 },
    { "mono_and_stereo_noise_varying", { 512, 33, 64, 2048 }, { 1, 2, 1 }, Signal::noise, true, 0 },
    { "one_stage_mono_and_stereo_drums", { 64, 7, 512 }, { 2, 1 }, Signal::drums, true, 0, 1 },
    { "three_stages_mono_and_stereo_noise", { 100, 1, 512, 64 }, { 1, 2, 2 }, Signal::noise, true, 0, 3 },
    { "four_stages_stereo_impulses", { 256, 31 }, { 2 }, Signal::impulses, false, 0, 4 },
};

INSTANTIATE_TEST_SUITE_P (Cases, HalfBandOversamplerMatchesFramework, ::testing::Combine (::testing::ValuesIn (cases), ::testing::Bool()),
                          [] (const ::testing::TestParamInfo<std::tuple<Case, bool>>& p)
                          { return std::string (std::get<0> (p.param).name) + (std::get<1> (p.param) ? "_eight_lanes" : "_four_lanes"); });

TEST (HalfBandOversampler, ReportsTheFrameworksLatencyAndFactor)
{
    auto framework = makeFramework();
    framework.initProcessing (512);
    parv::HalfBandOversampler ours (2, 2);
    ours.initProcessing (512);

    EXPECT_EQ (ours.getLatencyInSamples(), framework.getLatencyInSamples());
    EXPECT_EQ (ours.getLatencyInSamples(), 61.0f); // what the plug-in reports
    EXPECT_EQ ((size_t) ours.getOversamplingFactor(), framework.getOversamplingFactor());
}

TEST (HalfBandOversampler, ProcessingAllocatesAndLocksNothing)
{
    parv::HalfBandOversampler ours (2, 2);
    ours.initProcessing (512);
    auto signal = kestrum::test::makeNoise (512, 0.5f, 2, 3);
    size_t allocations = 0, locks = 0;

    {
        kestrum::test::RealtimeGuard guard;

        for (int b = 0; b < 6; ++b)
        {
            // The six rounds have 2, 2, 1, 2, 2, 1 channels and 512 samples, except round 4 with
            // 100, so changes of channel count and length are counted too.
            juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), b % 3 == 2 ? 1 : 2, b == 4 ? 100 : 512);
            auto up = ours.processSamplesUp (block);
            shapeInPlace (up, (int) block.getNumChannels());
            ours.processSamplesDown (block);
        }

        ours.reset();
        // Read while the guard is alive but checked after it is gone, so whatever the assertions
        // allocate is not counted.
        allocations = guard.getAllocations();
        locks = guard.getLocks();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}
} // namespace
