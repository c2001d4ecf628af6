// Audio through the plug-in boundary: what any host's way of delivering blocks must not change.

#include "tests/host/HostTestSupport.h"

namespace
{
using namespace kestrum::hosttest;

constexpr double rate = 48000.0;

/** A fresh instance renders the signal in blocks of the given size (prepared for another). */
juce::AudioBuffer<float> renderFresh (const juce::AudioBuffer<float>& input, int preparedSize, int blockSize)
{
    auto session = loadPlugin();

    if (session == nullptr)
        return {};

    const auto set = input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    EXPECT_TRUE (session->setLayout (set, set));
    session->prepare (rate, preparedSize);
    return session->render (input, blockSize, false);
}

TEST (Processing, SilenceStaysSilent)
{
    juce::AudioBuffer<float> silence (2, static_cast<int> (rate));
    silence.clear();
    const auto output = renderFresh (silence, 512, 512);

    ASSERT_EQ (output.getNumSamples(), silence.getNumSamples());
    EXPECT_LT (output.getMagnitude (0, output.getNumSamples()), 1.0e-6f);
}

struct BlockCase
{
    const char* name;
    int blockSize;
};

class BlockSizes : public ::testing::TestWithParam<BlockCase> {};

TEST_P (BlockSizes, DoNotChangeTheOutput)
{
    // Prepared for 512 in every case: smaller and uneven blocks must all sound the same. (A VST3
    // host may not send more than it announced, so larger blocks are not asked for here.)
    const auto input = drumLoop (rate, 1.0);
    const auto reference = renderFresh (input, 512, 512);
    const auto output = renderFresh (input, 512, GetParam().blockSize);

    ASSERT_TRUE (allFinite (output));
    EXPECT_LT (maxDifference (output, reference), 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Host, BlockSizes,
                          ::testing::Values (BlockCase { "One", 1 }, BlockCase { "Odd", 37 }, BlockCase { "SixtyFour", 64 },
                                             BlockCase { "AsPrepared", 512 }),
                          [] (const ::testing::TestParamInfo<BlockCase>& test) { return std::string (test.param.name); });

TEST (Processing, MonoMatchesEachChannelOfStereo)
{
    const auto loop = drumLoop (rate, 1.0);
    juce::AudioBuffer<float> mono (1, loop.getNumSamples());
    mono.copyFrom (0, 0, loop, 0, 0, loop.getNumSamples());

    // The left channel on both sides of a stereo signal, and on its own.
    juce::AudioBuffer<float> doubled (2, loop.getNumSamples());
    doubled.copyFrom (0, 0, loop, 0, 0, loop.getNumSamples());
    doubled.copyFrom (1, 0, loop, 0, 0, loop.getNumSamples());

    const auto monoOut = renderFresh (mono, 512, 512);
    const auto stereoOut = renderFresh (doubled, 512, 512);
    ASSERT_EQ (monoOut.getNumChannels(), 1);
    ASSERT_EQ (stereoOut.getNumChannels(), 2);

    for (int c = 0; c < 2; ++c)
    {
        juce::AudioBuffer<float> channel (1, stereoOut.getNumSamples());
        channel.copyFrom (0, 0, stereoOut, c, 0, stereoOut.getNumSamples());
        EXPECT_LT (maxDifference (channel, monoOut), 1.0e-6f) << "channel " << c;
    }
}

TEST (Processing, LoudInputGivesFiniteOutput)
{
    // Full-scale noise twelve decibels over the top, and a DC step: nothing may blow up.
    juce::AudioBuffer<float> loud (2, static_cast<int> (rate / 2));
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < loud.getNumSamples(); ++i)
            loud.setSample (c, i, i < loud.getNumSamples() / 2 ? 4.0f * (2.0f * random.nextFloat() - 1.0f) : 4.0f);

    const auto output = renderFresh (loud, 512, 512);
    EXPECT_TRUE (allFinite (output));
}

TEST (Processing, BypassGivesTheInputDelayedByTheReportedLatency)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    ASSERT_TRUE (session->setParameter ("GlobalBypass", 1.0f));
    session->prepare (rate, 512);
    const auto latency = session->getLatency();
    EXPECT_GT (latency, 0) << "the module oversamples, so its filters delay the signal";

    // Let the bypass ramp settle, then send a single impulse.
    auto settle = drumLoop (rate, 0.5);
    session->render (settle, 512, false);

    juce::AudioBuffer<float> impulse (2, 8192);
    impulse.clear();
    constexpr int at = 1000;
    impulse.setSample (0, at, 0.5f);
    impulse.setSample (1, at, -0.25f);
    const auto output = session->render (impulse, 512, false);

    ASSERT_LT (at + latency, output.getNumSamples());
    EXPECT_NEAR (output.getSample (0, at + latency), 0.5f, 1.0e-5f);
    EXPECT_NEAR (output.getSample (1, at + latency), -0.25f, 1.0e-5f);

    // Nothing else: after the latency there is only the impulse.
    auto rest = output;
    rest.setSample (0, at + latency, 0.0f);
    rest.setSample (1, at + latency, 0.0f);
    EXPECT_LT (rest.getMagnitude (latency, rest.getNumSamples() - latency), 1.0e-5f);
}

TEST (Processing, AlignedRenderingRemovesExactlyTheLatency)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    session->prepare (rate, 512);

    const auto input = drumLoop (rate, 0.5);
    const auto latency = session->getLatency();
    const auto raw = session->render (input, 512, false);

    auto fresh = loadPlugin();
    ASSERT_NE (fresh, nullptr);
    fresh->prepare (rate, 512);
    const auto aligned = fresh->render (input, 512, true);

    ASSERT_EQ (aligned.getNumSamples(), input.getNumSamples());

    for (int c = 0; c < raw.getNumChannels(); ++c)
        for (int i = latency; i < raw.getNumSamples(); ++i)
            ASSERT_EQ (aligned.getSample (c, i - latency), raw.getSample (c, i)) << "channel " << c << " sample " << i;
}
} // namespace
