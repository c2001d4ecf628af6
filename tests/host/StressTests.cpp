// The built module under load through the project's VST3 host: loaded and unloaded again and
// again, many instances at once on their own threads, every block size at every common rate,
// every parameter moved on every block, the state saved and restored while audio runs. The
// output stays finite and bounded, and the state restores to the same bytes. (The editor opened
// and closed under automation is among the conformance tests.)
//
// CI processes a sample of the block sizes; KESTRUM_STRESS_FULL=1 in the environment takes every
// size from 1 to 4096 at every rate.

#include "tests/host/HostTestSupport.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
using namespace kestrum::hosttest;

const double sampleRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

bool fullRun() { return juce::SystemStats::getEnvironmentVariable ("KESTRUM_STRESS_FULL", {}) == "1"; }

/** The clipper bounds the oversampled signal at 1 and the down-sampled peak stays below twice
    that; the output volume acts after it. */
float outputBound (float outputDb) { return 2.0f * juce::jmax (1.0f, juce::Decibels::decibelsToGain (outputDb)); }

/** The output volume the host sees, in dB, from the parameter's own text. */
float outputVolumeDb (const kestrum::host::HostSession& session)
{
    auto* p = session.findParameter ("GlobalOutputVolume");
    return p != nullptr ? p->getCurrentValueAsText().getFloatValue() : 0.0f;
}

void randomiseEveryParameter (kestrum::host::HostSession& session, juce::Random& random)
{
    for (auto* p : session.getInstance().getParameters())
        p->setValueNotifyingHost (random.nextFloat());
}

/** Fills the block from the signal, wrapping around its end. */
void fill (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& signal, int& position)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (ch, i, signal.getSample (ch % signal.getNumChannels(), (position + i) % signal.getNumSamples()));

    position += block.getNumSamples();
}

/** The largest magnitude in the block, or infinity when a sample is not finite. */
float peakOf (const juce::AudioBuffer<float>& block)
{
    float peak = 0.0f;

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto x = block.getSample (ch, i);

            if (! std::isfinite (x))
                return std::numeric_limits<float>::infinity();

            peak = juce::jmax (peak, std::abs (x));
        }
    }

    return peak;
}

/** The plug-in's own state, handed back to it, reads back as the same bytes. */
void expectStateRoundTrips (kestrum::host::HostSession& session)
{
    const auto state = session.getPluginState();
    session.setPluginState (state.getData(), state.getSize());
    EXPECT_EQ (session.getPluginState(), state);

    const auto hostState = session.getHostState();
    session.setHostState (hostState);
    EXPECT_EQ (session.getHostState(), hostState);
}

/** A sample of the sizes from 1 to 4096: the small ones, powers of two and their neighbours,
    and a spread of odd ones; or every size for the full run. */
std::vector<int> blockSizes()
{
    std::vector<int> sizes;

    if (fullRun())
    {
        for (int n = 1; n <= 4096; ++n)
            sizes.push_back (n);

        return sizes;
    }

    for (int n = 1; n <= 8; ++n)
        sizes.push_back (n);

    for (int p = 16; p <= 4096; p *= 2)
        for (const auto n : { p - 1, p, p + 1 })
            if (n <= 4096)
                sizes.push_back (n);

    juce::Random random (3);

    for (int i = 0; i < 12; ++i)
        sizes.push_back (1 + random.nextInt (4096));

    return sizes;
}

TEST (Stress, LoadsAndUnloadsTheModuleFiftyTimes)
{
    const auto loop = drumLoop (48000.0, 0.1);

    for (int round = 0; round < 50; ++round)
    {
        auto session = loadPlugin (48000.0, 512);
        ASSERT_NE (session, nullptr) << "round " << round;

        const auto output = session->render (loop, 512, false);
        ASSERT_TRUE (allFinite (output)) << "round " << round;
        ASSERT_LT (peakOf (output), 2.0f) << "round " << round;

        session.reset();

        // The framework's host keeps every module it opened until it shuts down; this ends that
        // as a host's shutdown would, so that the module's exit runs and the next round opens it
        // afresh.
        juce::DeletedAtShutdown::deleteAll();
    }
}

TEST (Stress, EightInstancesProcessAtOnceOnTheirOwnThreads)
{
    constexpr int numInstances = 8;
    constexpr int blockSize = 256;
    constexpr int blocksPerInstance = 400;

    std::vector<std::unique_ptr<kestrum::host::HostSession>> sessions;
    std::vector<juce::AudioBuffer<float>> signals;

    for (int i = 0; i < numInstances; ++i)
    {
        const auto rate = sampleRates[(size_t) i % std::size (sampleRates)];
        sessions.push_back (loadPlugin (rate, blockSize));
        ASSERT_NE (sessions.back(), nullptr);
        sessions.back()->prepare (rate, blockSize);
        signals.push_back (drumLoop (rate, 0.5));
    }

    std::vector<std::atomic<int>> blocksDone ((size_t) numInstances);
    std::vector<std::atomic<float>> worstRatio ((size_t) numInstances);
    std::vector<std::thread> threads;

    for (int i = 0; i < numInstances; ++i)
    {
        threads.emplace_back ([&, i]
                              {
                                  auto& session = *sessions[(size_t) i];
                                  juce::Random random (100 + i);
                                  juce::AudioBuffer<float> block (session.getNumChannels(), blockSize);
                                  int position = 0;
                                  float previousDb = outputVolumeDb (session);
                                  float worst = 0.0f;

                                  for (int b = 0; b < blocksPerInstance; ++b)
                                  {
                                      // Automation on the audio thread, as a host sends it.
                                      randomiseEveryParameter (session, random);
                                      const auto db = outputVolumeDb (session);

                                      fill (block, signals[(size_t) i], position);
                                      session.process (block);
                                      worst = juce::jmax (worst, peakOf (block) / outputBound (juce::jmax (db, previousDb)));
                                      previousDb = db;
                                      blocksDone[(size_t) i] = b + 1;
                                  }

                                  worstRatio[(size_t) i] = worst;
                              });
    }

    // The host's message thread meanwhile saves every instance's state, as a project save does,
    // and puts it straight back, as an undo of the host would.
    for (bool running = true; running;)
    {
        running = false;

        for (int i = 0; i < numInstances; ++i)
        {
            if (blocksDone[(size_t) i].load() < blocksPerInstance)
            {
                running = true;
                const auto state = sessions[(size_t) i]->getHostState();
                sessions[(size_t) i]->setHostState (state);
            }
        }

        kestrum::host::HostSession::pumpMessages (1);
    }

    for (auto& t : threads)
        t.join();

    for (int i = 0; i < numInstances; ++i)
    {
        EXPECT_LT (worstRatio[(size_t) i].load(), 1.0f) << "instance " << i;
        expectStateRoundTrips (*sessions[(size_t) i]);
    }
}

/** Every rate, and at each every block size of the sample (or all of them), each prepared as the
    maximum and processed with every parameter moved on every block; the state is saved and
    restored between blocks. */
TEST (Stress, EveryBlockSizeAtEveryRateWithEveryParameterMoving)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    juce::Random random (17);
    const auto sizes = blockSizes();
    int blocks = 0;

    for (const auto rate : sampleRates)
    {
        SCOPED_TRACE (rate);
        const auto signal = drumLoop (rate, 0.5);
        int position = 0;
        float previousDb = outputVolumeDb (*session);

        for (const auto maxBlock : sizes)
        {
            session->prepare (rate, maxBlock);
            ASSERT_GE (session->getLatency(), 0);

            // The prepared size, then a smaller one, as hosts also send.
            for (const auto n : { maxBlock, 1 + (maxBlock * 7) / 11 })
            {
                randomiseEveryParameter (*session, random);
                const auto db = outputVolumeDb (*session);

                juce::AudioBuffer<float> block (session->getNumChannels(), n);
                fill (block, signal, position);
                session->process (block);

                const auto peak = peakOf (block);
                ASSERT_TRUE (std::isfinite (peak)) << "block of " << n << " prepared for " << maxBlock;
                ASSERT_LT (peak, outputBound (juce::jmax (db, previousDb))) << "block of " << n << " prepared for " << maxBlock;
                previousDb = db;
                ++blocks;
            }

            if (blocks % 16 == 0)
                expectStateRoundTrips (*session);
        }
    }

    EXPECT_EQ (blocks, (int) (2 * sizes.size() * std::size (sampleRates)));
}

} // namespace
