// The host's own bypass: the VST3 wrapper's "Bypass" parameter, beside the plug-in's
// "GlobalBypass". Kept in the host's state, latency-true, and switched without a step.

#include "tests/host/HostTestSupport.h"

#include <cmath>

namespace
{
using namespace kestrum::hosttest;
using kestrum::host::HostSession;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

std::unique_ptr<HostSession> preparedPlugin()
{
    auto session = loadPlugin (rate, blockSize);

    if (session != nullptr)
        session->prepare (rate, blockSize);

    return session;
}

/** Settings far from neutral, so that the processed sound and the bypassed one differ plainly:
    the output volume alone makes it four times as loud. */
void setAudibleSettings (HostSession& session)
{
    session.setParameter ("KesmPunch", 1.0f);
    session.setParameterText ("GlobalOutputVolume", "12");
}

/** How a host switches its bypass: through the wrapper's parameter, as automation or a host's
    button does, or by calling processBlockBypassed, as hosts built on the framework do. */
enum class Switch
{
    bypassParameter,
    processBlockBypassed
};

void processAs (HostSession& session, juce::AudioBuffer<float>& block, bool bypassed, Switch how)
{
    if (how == Switch::bypassParameter)
    {
        auto* bypass = session.getInstance().getBypassParameter();

        if ((bypass->getValue() >= 0.5f) != bypassed)
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        session.process (block);
    }
    else if (bypassed)
    {
        juce::MidiBuffer midi;
        session.getInstance().processBlockBypassed (block, midi);
    }
    else
    {
        session.process (block);
    }
}

/** The largest difference between the output and the input delayed by the latency, over an
    impulse sent once the plug-in has run for half a second. */
float distanceFromTheDelayedInput (HostSession& session)
{
    session.render (drumLoop (rate, 0.5), blockSize, false);

    juce::AudioBuffer<float> impulse (2, 8192);
    impulse.clear();
    impulse.setSample (0, 1000, 0.5f);
    impulse.setSample (1, 1000, -0.25f);
    const auto output = session.render (impulse, blockSize, false);
    const auto latency = session.getLatency();

    float largest = 0.0f;

    for (int c = 0; c < 2; ++c)
        for (int i = latency; i < output.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (output.getSample (c, i) - impulse.getSample (c, i - latency)));

    return largest;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    float largest = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = juce::jmax (1, from); i < to; ++i)
            largest = juce::jmax (largest, std::abs (buffer.getSample (c, i) - buffer.getSample (c, i - 1)));

    return largest;
}

//==============================================================================================
TEST (HostBypass, IsKeptInTheHostsStateAndRestored)
{
    auto source = preparedPlugin();
    ASSERT_NE (source, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*source);

    // The wrapper's own parameter, not one of the plug-in's.
    auto* bypass = source->getInstance().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (ownParameters (*source).size() + 1, source->getParameters().size());

    setAudibleSettings (*source);
    const auto ownState = source->getPluginState();
    const auto unbypassed = source->getHostState();

    bypass->setValueNotifyingHost (1.0f);
    source->render (drumLoop (rate, 0.1), blockSize, false);
    const auto bypassed = source->getHostState();

    // The host's blob holds it; the plug-in's own state and "GlobalBypass" know nothing of it.
    EXPECT_NE (bypassed, unbypassed);
    EXPECT_EQ (source->getPluginState(), ownState);
    EXPECT_EQ (source->findParameter ("GlobalBypass")->getValue(), 0.0f);

    // A fresh instance comes up bypassed, in its audio as well as in its parameter.
    auto restored = preparedPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setHostState (bypassed);
    ASSERT_NE (restored->getInstance().getBypassParameter(), nullptr);
    EXPECT_GE (restored->getInstance().getBypassParameter()->getValue(), 0.5f);
    EXPECT_EQ (restored->getHostState(), bypassed);
    EXPECT_EQ (restored->getPluginState(), ownState);
    EXPECT_LT (distanceFromTheDelayedInput (*restored), 1.0e-6f);

    // And the blob written before switches it off again.
    restored->setHostState (unbypassed);
    EXPECT_LT (restored->getInstance().getBypassParameter()->getValue(), 0.5f);
    EXPECT_GT (distanceFromTheDelayedInput (*restored), 0.1f);
}

//==============================================================================================
struct SwitchCase
{
    const char* name;
    Switch how;
};

class HostBypassSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P (HostBypassSwitch, GivesTheInputDelayedByTheLatencyAndSwitchesWithoutAStep)
{
    const auto how = GetParam().how;
    auto session = preparedPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);
    ASSERT_NE (session->getInstance().getBypassParameter(), nullptr);
    setAudibleSettings (*session);

    const auto latency = session->getLatency();
    ASSERT_GT (latency, 0);

    // A 100 Hz cosine, phased so that the output is at its peak at both switches: there a
    // switch without a ramp would jump by the whole difference between the two levels.
    constexpr int switchOn = 40 * blockSize;
    constexpr int switchOff = switchOn + 60 * blockSize; // 64 periods later
    constexpr int length = switchOff + 40 * blockSize;
    constexpr float amplitude = 0.2f;

    juce::AudioBuffer<float> input (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * 100.0 * (i + latency - switchOn) / rate;
        input.setSample (0, i, amplitude * static_cast<float> (std::cos (phase)));
        input.setSample (1, i, -0.5f * input.getSample (0, i));
    }

    juce::AudioBuffer<float> output (input);

    for (int start = 0; start < length; start += blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, blockSize);
        processAs (*session, block, start >= switchOn && start < switchOff, how);
    }

    // Bypassed, once the ramp has run: the input itself, exactly, delayed by the reported latency.
    for (int c = 0; c < 2; ++c)
        for (int i = switchOn + 4 * blockSize; i < switchOff; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i - latency)) << "channel " << c << " sample " << i;

    // No step at either switch beyond what the signal itself moves by on either side of it.
    const auto steady = juce::jmax (largestStep (output, switchOn - 8 * blockSize, switchOn),
                                    largestStep (output, switchOn + 8 * blockSize, switchOff),
                                    largestStep (output, switchOff + 8 * blockSize, length));
    EXPECT_LT (largestStep (output, switchOn, switchOn + 8 * blockSize), 1.5f * steady);
    EXPECT_LT (largestStep (output, switchOff, switchOff + 8 * blockSize), 1.5f * steady);

    // Processed again afterwards, as loud as before.
    const auto before = output.getMagnitude (switchOn - 10 * blockSize, 10 * blockSize);
    const auto after = output.getMagnitude (length - 10 * blockSize, 10 * blockSize);
    EXPECT_GT (before, 2.0f * amplitude);
    EXPECT_NEAR (after, before, 0.02f * before);

    // The plug-in's own bypass was never touched.
    EXPECT_EQ (session->findParameter ("GlobalBypass")->getValue(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Host, HostBypassSwitch,
                          ::testing::Values (SwitchCase { "ByTheBypassParameter", Switch::bypassParameter },
                                             SwitchCase { "ByProcessBlockBypassed", Switch::processBlockBypassed }),
                          [] (const ::testing::TestParamInfo<SwitchCase>& test) { return std::string (test.param.name); });
} // namespace
