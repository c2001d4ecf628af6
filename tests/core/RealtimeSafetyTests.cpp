// What processBlock may do on the audio thread: no heap allocation, no lock but the level
// collector's (which it shares with the editor by design) and no file call, from the very first
// block on, whatever the host changes between blocks.

#include "processor/KestrumAudioProcessor.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
using namespace kestrum::test;

/** What one guarded call did that the audio thread must not do. */
struct Violations
{
    size_t allocations = 0;
    size_t foreignLocks = 0;
    size_t fileCalls = 0;
    const char* firstFileCall = nullptr;

    bool any() const { return allocations + foreignLocks + fileCalls > 0; }
};

std::ostream& operator<< (std::ostream& out, const Violations& v)
{
    return out << v.allocations << " allocations, " << v.foreignLocks << " locks of other mutexes, " << v.fileCalls
               << " file calls (first: " << (v.firstFileCall != nullptr ? v.firstFileCall : "none") << ")";
}

Violations processGuarded (KestrumAudioProcessor& processor, juce::AudioBuffer<float>& block, bool hostBypass = false)
{
    juce::MidiBuffer midi;
    const auto* collectorLock = processor.levelCollector.getLockForTesting();
    RealtimeGuard guard;

    if (hostBypass)
        processor.processBlockBypassed (block, midi);
    else
        processor.processBlock (block, midi);

    return { guard.getAllocations(), guard.getLocksOtherThan (collectorLock), guard.getFileCalls(), guard.getFirstFileCall() };
}

void setLayout (KestrumAudioProcessor& processor, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));
}

void randomiseEveryParameter (KestrumAudioProcessor& processor, juce::Random& random)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}

/** Fills the block from the signal, wrapping around its end. */
void fill (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& signal, int& position)
{
    for (int i = 0; i < block.getNumSamples(); ++i, ++position)
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.setSample (ch, i, signal.getSample (ch % signal.getNumChannels(), position % signal.getNumSamples()));
}

TEST (RealtimeSafety, GuardSeesAllocationsForeignLocksAndFileCalls)
{
    // The test below is only as good as what the guard can see.
    auto file = uniqueTempFile ("kestrum-rt", ".txt");
    std::mutex allowed, foreign;
    Violations seen;
    size_t locks = 0;

    {
        RealtimeGuard guard;
        // Made inside the framework's library, where no compiler can leave the allocation out.
        const auto text = juce::String::repeatedString ("x", 100);

        for (int i = 0; i < 3; ++i)
        {
            const std::lock_guard<std::mutex> lock (allowed);
        }

        const std::lock_guard<std::mutex> lock (foreign);
        seen.allocations = text.length() == 100 ? guard.getAllocations() : 0;
        seen.foreignLocks = guard.getLocksOtherThan (allowed.native_handle());
        locks = guard.getLocks();
    }

    EXPECT_GE (seen.allocations, 1u);
    EXPECT_EQ (seen.foreignLocks, 1u);
    EXPECT_EQ (locks, 4u);

    // Each kind of file call on its own: opening, writing and reading a file.
    const auto countFileCalls = [] (auto&& action)
    {
        RealtimeGuard guard;
        action();
        return guard.getFileCalls();
    };

    EXPECT_GE (countFileCalls ([&] { file.replaceWithText ("x"); }), 2u);
    EXPECT_GE (countFileCalls ([&] { EXPECT_EQ (file.loadFileAsString(), "x"); }), 2u);
    EXPECT_GE (countFileCalls ([&]
                               {
                                   if (auto* f = std::fopen (file.getFullPathName().toRawUTF8(), "rb"))
                                       std::fclose (f);
                               }),
               1u);
    file.deleteFile();
}

struct RateCase
{
    double sampleRate;
    int maxBlock;
    int channels;
};

class RealtimeSafetyAtRate : public ::testing::TestWithParam<RateCase> {};

/** From the first block on, with every block size up to the prepared one, every parameter moved
    before every block, and the host's state restored, the A/B slots switched and bypass toggled
    between blocks. */
TEST_P (RealtimeSafetyAtRate, ProcessBlockTakesOnlyTheLevelCollectorsLock)
{
    const auto [rate, maxBlock, channels] = GetParam();
    KestrumAudioProcessor processor;
    setLayout (processor, channels);
    processor.prepareToPlay (rate, maxBlock);

    juce::MemoryBlock initialState;
    processor.getStateInformation (initialState);

    const auto signal = makeDrumLoop (rate, 0.5, channels);
    juce::AudioBuffer<float> storage (channels, maxBlock);
    juce::Random random (7);
    int position = 0;
    int blocks = 0;

    // Every size up to 512, then a spread of larger ones, so that a small block size cannot hide a
    // resize that only a larger block needs.
    std::vector<int> sizes;
    for (int n = 1; n <= juce::jmin (512, maxBlock); ++n)
        sizes.push_back (n);
    for (int n = 513; n <= maxBlock; n += 173)
        sizes.push_back (n);
    sizes.push_back (maxBlock);

    for (const auto n : sizes)
    {
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, 0, n);
        fill (block, signal, position);

        const auto v = processGuarded (processor, block, blocks % 97 == 13);
        ASSERT_FALSE (v.any()) << "block " << blocks << " of " << n << " samples: " << v;
        ASSERT_TRUE (allFinite (block)) << n;
        ++blocks;

        randomiseEveryParameter (processor, random);

        if (blocks % 50 == 0)
        {
            // What the host and the toolbar do on the message thread between blocks.
            auto& core = processor.getPluginCore();
            core.saveStateTo (core.getStateA(), true);
            core.restoreStateFrom (&core.getStateB(), true);
            processor.setStateInformation (initialState.getData(), (int) initialState.getSize());
        }
    }

    EXPECT_EQ (blocks, (int) sizes.size());
}

INSTANTIATE_TEST_SUITE_P (Rates, RealtimeSafetyAtRate,
                          ::testing::Values (RateCase { 44100.0, 512, 2 }, RateCase { 48000.0, 512, 1 },
                                             RateCase { 22050.0, 4096, 2 }, RateCase { 192000.0, 4096, 2 },
                                             RateCase { 96000.0, 64, 2 }),
                          [] (const ::testing::TestParamInfo<RateCase>& test)
                          {
                              return std::to_string ((int) test.param.sampleRate) + "Hz_" + std::to_string (test.param.maxBlock)
                                     + (test.param.channels == 1 ? "_Mono" : "_Stereo");
                          });

/** Offline rendering, silence, full-scale noise and non-finite input take the same road. */
TEST (RealtimeSafety, OfflineAndHostileSignalsTakeNoOtherRoad)
{
    KestrumAudioProcessor processor;
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> block (2, 256);
    const auto noise = makeNoise (256, 1.0f, 2, 3);

    for (int round = 0; round < 4; ++round)
    {
        switch (round)
        {
            case 0: block.clear(); break;
            case 1: block.makeCopyOf (noise); break;
            case 2: block.makeCopyOf (noise); block.setSample (0, 17, std::numeric_limits<float>::quiet_NaN()); break;
            default: block.makeCopyOf (noise); block.setSample (1, 3, std::numeric_limits<float>::infinity()); break;
        }

        const auto v = processGuarded (processor, block);
        EXPECT_FALSE (v.any()) << "round " << round << ": " << v;
    }
}
} // namespace
