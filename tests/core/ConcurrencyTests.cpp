// The audio thread against the message thread, and instances against each other: what a host
// does at the same time must neither disturb the audio nor the state. The sanitizer build runs
// these under ThreadSanitizer; here they check the outcome.

#include "processor/KestrumAudioProcessor.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace kestrum::test;

juce::RangedAudioParameter& parameter (KestrumAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.getPluginCore().getValueTreeState().getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

void setPlain (KestrumAudioProcessor& processor, const juce::String& id, float plain)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plain));
}

juce::MemoryBlock stateOf (KestrumAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** Every parameter at random, the output volume at or below 0 dB so that the clipper's bound
    holds for the output itself. */
void randomise (KestrumAudioProcessor& processor, juce::Random& random)
{
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    setPlain (processor, "GlobalOutputVolume", -15.0f * random.nextFloat());
}

/** A thread that plays the host's audio thread: processes the signal in blocks until stopped,
    and keeps what it saw of the output. */
class AudioThread
{
public:
    AudioThread (KestrumAudioProcessor& processorToRun, const juce::AudioBuffer<float>& signalToPlay, int blockSize,
                 std::function<void (int block)> beforeEachBlock = {})
        : processor (processorToRun), signal (signalToPlay), maxBlock (blockSize), beforeBlock (std::move (beforeEachBlock)),
          thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    /** Waits, without any time limit of its own, until the thread has processed more blocks. */
    void waitForBlocksBeyond (int count) const
    {
        while (blocks.load() <= count)
            std::this_thread::yield();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteSamples { 0 };
    std::atomic<float> peak { 0.0f };

private:
    void run()
    {
        juce::AudioBuffer<float> storage (signal.getNumChannels(), maxBlock);
        juce::MidiBuffer midi;
        int position = 0;
        float highest = 0.0f;

        for (int b = 0; ! stopping; ++b)
        {
            // Uneven block sizes, as hosts deliver them.
            const int n = 1 + (b * 97) % maxBlock;
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(), 0, n);

            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, signal.getSample (ch, (position + i) % signal.getNumSamples()));

            position += n;

            if (beforeBlock)
                beforeBlock (b);

            processor.processBlock (block, midi);

            for (int ch = 0; ch < block.getNumChannels(); ++ch)
            {
                for (int i = 0; i < n; ++i)
                {
                    const auto x = block.getSample (ch, i);

                    if (! std::isfinite (x))
                        ++nonFiniteSamples;
                    else
                        highest = juce::jmax (highest, std::abs (x));
                }
            }

            peak = highest;
            ++blocks;
        }
    }

    KestrumAudioProcessor& processor;
    const juce::AudioBuffer<float>& signal;
    const int maxBlock;
    std::function<void (int)> beforeBlock;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

/** While the audio thread processes, the message thread restores host states, switches the A/B
    slots as the toolbar does (the current state saved into the slot being left, the other
    restored), copies to the other slot, moves parameters and reads the level collector; the
    audio thread meanwhile automates bypass, as a host does. */
TEST (Concurrency, AudioThreadKeepsItsBoundsWhileTheMessageThreadChangesTheState)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    KestrumAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    const auto signal = makeDrumLoop (rate, 1.0);
    auto& core = processor.getPluginCore();
    auto* bypass = processor.getPluginCore().getValueTreeState().getParameter ("GlobalBypass");

    juce::Random random (11);
    std::vector<juce::MemoryBlock> states;

    for (int i = 0; i < 4; ++i)
    {
        randomise (processor, random);
        states.push_back (stateOf (processor));
    }

    std::vector<float> levels;
    int levelReads = 0;
    bool levelsInRange = true;
    bool inB = false;

    {
        AudioThread audio (processor, signal, blockSize,
                           [bypass] (int block)
                           {
                               if (block % 7 == 0)
                                   bypass->setValueNotifyingHost ((block / 7) % 2 == 0 ? 1.0f : 0.0f);
                           });

        for (int step = 0; step < 400; ++step)
        {
            audio.waitForBlocksBeyond (step);

            switch (step % 5)
            {
                case 0:
                {
                    const auto& state = states[(size_t) (step / 5) % states.size()];
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    break;
                }
                case 1:
                    core.saveStateTo (inB ? core.getStateB() : core.getStateA(), true);
                    core.restoreStateFrom (inB ? &core.getStateA() : &core.getStateB(), true);
                    inB = ! inB;
                    break;
                case 2:
                    core.saveStateTo (inB ? core.getStateA() : core.getStateB(), true);
                    break;
                case 3:
                    setPlain (processor, "KesmPunch", random.nextFloat());
                    setPlain (processor, "InputGain", 30.0f * random.nextFloat() - 15.0f);
                    setPlain (processor, "GlobalOutputVolume", -15.0f * random.nextFloat());
                    break;
                default:
                    (void) stateOf (processor);
                    break;
            }

            processor.levelCollector.getNextLevels (levels);

            for (const auto level : levels)
                levelsInRange = levelsInRange && std::isfinite (level) && level >= 0.0f && level < 2.0f;

            levelReads += levels.empty() ? 0 : 1;
        }

        audio.stop();
        EXPECT_GE (audio.blocks.load(), 400);
        EXPECT_EQ (audio.nonFiniteSamples.load(), 0);
        EXPECT_LT (audio.peak.load(), 2.0f);
    }

    EXPECT_TRUE (levelsInRange);
    EXPECT_GT (levelReads, 0);

    // What the state ends as still restores to the same bytes.
    const auto last = stateOf (processor);
    KestrumAudioProcessor other;
    other.setStateInformation (last.getData(), (int) last.getSize());
    EXPECT_EQ (stateOf (other), last);
}

/** Instances share the module's statics and nothing else: eight of them processing at once on
    their own threads, each at its own rate, give exactly what one gives alone. */
TEST (Concurrency, EightInstancesOnTheirOwnThreadsMatchOneAlone)
{
    constexpr int numInstances = 8;
    constexpr int blockSize = 128;
    const double rates[] { 44100.0, 96000.0 };

    const auto render = [&] (KestrumAudioProcessor& processor, const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                            juce::jmin (blockSize, output.getNumSamples() - start));
            processor.processBlock (block, midi);
        }

        return output;
    };

    const auto makeInstance = [&] (double rate)
    {
        auto processor = std::make_unique<KestrumAudioProcessor>();
        setPlain (*processor, "KesmPunch", 0.9f);
        setPlain (*processor, "InputGain", 6.0f);
        processor->prepareToPlay (rate, blockSize);
        return processor;
    };

    std::vector<juce::AudioBuffer<float>> inputs, references;

    for (const auto rate : rates)
    {
        inputs.push_back (makeDrumLoop (rate, 0.5));
        auto alone = makeInstance (rate);
        references.push_back (render (*alone, inputs.back()));
    }

    std::vector<std::unique_ptr<KestrumAudioProcessor>> instances;
    std::vector<juce::AudioBuffer<float>> outputs ((size_t) numInstances);

    for (int i = 0; i < numInstances; ++i)
        instances.push_back (makeInstance (rates[i % 2]));

    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;

    for (int i = 0; i < numInstances; ++i)
        threads.emplace_back ([&, i]
                              {
                                  outputs[(size_t) i] = render (*instances[(size_t) i], inputs[(size_t) i % 2]);
                                  ++finished;
                              });

    // The message thread meanwhile asks every instance for its state and its levels.
    std::vector<float> levels;

    while (finished.load() < numInstances)
    {
        for (auto& instance : instances)
        {
            (void) stateOf (*instance);
            instance->levelCollector.getNextLevels (levels);
        }
    }

    for (auto& t : threads)
        t.join();

    for (int i = 0; i < numInstances; ++i)
    {
        const auto& expected = references[(size_t) i % 2];
        const auto& actual = outputs[(size_t) i];
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int ch = 0; ch < actual.getNumChannels(); ++ch)
            EXPECT_EQ (std::memcmp (actual.getReadPointer (ch), expected.getReadPointer (ch), sizeof (float) * (size_t) actual.getNumSamples()), 0)
                << "instance " << i << ", channel " << ch;
    }
}
} // namespace
