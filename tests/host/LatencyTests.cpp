// The latency as hosts first read it: before the plug-in has ever been activated. The
// oversampling filters delay by the same number of host samples at every rate.

#include "tests/host/HostTestSupport.h"

namespace
{
using namespace kestrum::hosttest;

constexpr int expectedLatency = 61;
constexpr double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

TEST (Latency, Vst3ReportsItBeforeTheFirstActivation)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    for (const auto rate : rates)
    {
        // Straight from a fresh component: processing set up, never activated.
        juce::String error;
        EXPECT_EQ (session->readLatencyBeforeActivation (rate, 512, error), expectedLatency) << rate << " Hz " << error;

        // Through the framework's hosting, which reads it in its prepare, before it activates
        // the component, and hears of later changes only on the message thread.
        auto fresh = loadPlugin (rate, 512);
        ASSERT_NE (fresh, nullptr);
        fresh->getInstance().prepareToPlay (rate, 512);
        EXPECT_EQ (fresh->getInstance().getLatencySamples(), expectedLatency) << rate << " Hz";
        fresh->getInstance().releaseResources();
    }
}

TEST (Latency, Vst2ReportsItBeforeTheFirstResume)
{
    for (const auto rate : rates)
    {
        const auto run = runProgram (vst2HostProgram(), { "info", "--plugin", vst2Module().getFullPathName(), "--rate",
                                                          juce::String (rate) });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("latency before resume: " + juce::String (expectedLatency) + " samples"))
            << rate << " Hz\n" << run.output;
        EXPECT_TRUE (run.output.contains ("latency: " + juce::String (expectedLatency) + " samples")) << run.output;
    }
}
} // namespace
