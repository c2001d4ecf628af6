// The editor against the audio thread: a host automates bypass on its audio thread while the
// editor is open, opened again and used. The sanitizer build runs this under ThreadSanitizer;
// here it checks the outcome.

#include "tests/gui/EditorTestSupport.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestSignals.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace kestrum::test;

/** The host's audio thread: processes the signal and switches bypass every few blocks, as
    automation does; counts what processBlock did that it must not. */
class AutomatingAudioThread
{
public:
    explicit AutomatingAudioThread (KestrumAudioProcessor& processorToRun)
        : processor (processorToRun),
          bypass (*processorToRun.getPluginCore().getValueTreeState().getParameter ("GlobalBypass")),
          signal (makeDrumLoop (48000.0, 1.0)),
          thread ([this] { run(); })
    {
    }

    ~AutomatingAudioThread() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> switches { 0 };
    std::atomic<size_t> violations { 0 };
    std::atomic<int> outOfBounds { 0 };
    std::atomic<float> lastBypass { 0.0f };

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        const auto* collectorLock = processor.levelCollector.getLockForTesting();
        int position = 0;

        for (int b = 0; ! stopping; ++b)
        {
            if (b % 5 == 0)
            {
                const auto value = (b / 5) % 2 == 0 ? 1.0f : 0.0f;
                bypass.setValueNotifyingHost (value);
                lastBypass = value;
                ++switches;
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, signal.getSample (ch, (position + i) % signal.getNumSamples()));

            position += block.getNumSamples();

            {
                RealtimeGuard guard;
                processor.processBlock (block, midi);
                violations += guard.getAllocations() + guard.getLocksOtherThan (collectorLock) + guard.getFileCalls();
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    if (! (std::abs (block.getSample (ch, i)) < 2.0f))
                        ++outOfBounds;

            ++blocks;
        }
    }

    KestrumAudioProcessor& processor;
    juce::RangedAudioParameter& bypass;
    const juce::AudioBuffer<float> signal;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

/** The overlay follows bypass through every switch the audio thread makes, while the message
    thread switches the A/B slots, copies, moves Punch and closes and reopens the editor. */
TEST (EditorConcurrency, BypassAutomatedOnTheAudioThreadWhileTheEditorIsUsed)
{
    OpenedEditor opened;
    opened.processor->prepareToPlay (48000.0, 256);

    {
        AutomatingAudioThread audio (*opened.processor);

        for (int round = 0; round < 12; ++round)
        {
            auto& toolbar = opened.toolbar();
            toolbar.abToggle.triggerClick();
            toolbar.copyButton.triggerClick();
            opened.panel().punchKnob.setValue (0.1 * (round % 10), juce::sendNotificationSync);

            // Until the audio thread has switched bypass a few more times, with the editor's
            // timers and the posted updates running meanwhile.
            const auto target = audio.switches.load() + 4;

            while (audio.switches.load() < target)
                pumpMessages();

            if (round % 3 == 2)
            {
                opened.editor.reset();
                pumpMessages();
                opened.open();
            }
        }

        audio.stop();
        EXPECT_GT (audio.blocks.load(), 12 * 4 * 5);
        EXPECT_EQ (audio.violations.load(), 0u);
        EXPECT_EQ (audio.outOfBounds.load(), 0);

        // The update the last switch posted shows its value.
        const auto bypassed = audio.lastBypass.load() != 0.0f;

        EXPECT_TRUE (kestrum::test::pumpUntil ([&] { return opened.panel().bypassOverlay.isVisible() == bypassed; }, 20000));
    }
}
} // namespace
