/*
 * Sends synthetic drum loops and sines through the complete audio processor and compares the
 * rendered samples, either bit for bit or by peak, step size and crest factor. A typical test
 * builds a Prepared, changes parameters with set, passes its input through render and inspects the
 * returned copy. The processor carries state from one block to the next, so runs that are compared
 * with each other start from newly built processors. Parameters are set after prepareToPlay, which
 * means the first rendered block already has to deal with the change.
 */
#include "processor/KestrumAudioProcessor.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestrum::test;

// Takes the value in the parameter's own range and converts it, because setValueNotifyingHost
// expects 0 to 1. The id has to name an existing parameter, since the pointer is used directly.
void set (KestrumAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = p.getPluginCore().getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** Runs the whole input through the processor in blocks of the given size. */
juce::AudioBuffer<float> render (KestrumAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize)
{
    // Processing works in place, so a copy is rendered and the caller can still compare against
    // its untouched input.
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: with 48000 samples in blocks of 512, the last start is
        // 47616 and n is 384.
        const int n = juce::jmin (blockSize, output.getNumSamples() - start);
        // Refers to the samples of output without owning any, so what processBlock writes lands
        // directly in the result.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }

    return output;
}

struct Prepared
{
    // The bus layout has to be settled before prepareToPlay, which prepares for the channels in
    // force. Any channel count other than 1 keeps the processor's default layout.
    Prepared (double rate = 48000.0, int block = 512, int channels = 2)
    {
        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            EXPECT_TRUE (processor.setBusesLayout (mono));
        }

        processor.prepareToPlay (rate, block);
    }

    KestrumAudioProcessor processor;
};

// Compares bits, which is stricter than comparing values: 0.0f and -0.0f count as different. The
// sizes are checked first because memcmp reads both buffers with the length of a.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

class LatencyListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }

    int latencyChanges = 0;
};

TEST (SignalPath, LatencyIsTheModulesFromConstructionAndAnnouncedOnlyWhenItChanges)
{
    KestrumAudioProcessor processor;
    LatencyListener listener;
    // Added after construction, so a latency set by the constructor is not counted, just what the
    // prepare calls announce.
    processor.addListener (&listener);

    // Known before the first prepare: hosts read it before they activate the plug-in.
    const int latency = processor.getLatencySamples();
    EXPECT_GT (latency, 0);

    for (const auto rate : { 22050.0, 48000.0, 192000.0 })
    {
        processor.prepareToPlay (rate, 512);
        const auto& module = *processor.getPluginCore().getModules().front();

        EXPECT_EQ (processor.getLatencySamples(), latency) << rate;
        EXPECT_EQ (latency, const_cast<parv::IModule&> (module).getModuleInfo().latencySamples);
        EXPECT_EQ (latency, processor.getPluginCore().getLatencySamples());
    }

    // The same at every rate, so preparing never announces a change.
    EXPECT_EQ (listener.latencyChanges, 0);
    // The listener is declared after the processor and so destroyed before it; removing it keeps
    // the processor from holding a dangling pointer.
    processor.removeListener (&listener);
}

TEST (SignalPath, BypassGivesTheInputDelayedByTheLatencyAndIgnoresTheGains)
{
    Prepared p;
    set (p.processor, "GlobalBypass", 1.0f);
    set (p.processor, "InputGain", 10.0f);
    set (p.processor, "GlobalOutputVolume", -6.0f);
    // Output sample i is compared with input sample i - latency. The comparison starts at 2048, so
    // the latency may be at most 2048 for that index to stay inside the input.
    const int latency = p.processor.getLatencySamples();

    const auto input = makeDrumLoop (48000.0, 1.0);
    const auto output = render (p.processor, input, 512);

    // The first block starts the ramps at once; compare from well after them.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 2048; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << ch << ":" << i;
}

TEST (SignalPath, HostBypassDelaysByTheLatencyAndSwitchesWithoutAStep)
{
    Prepared p;
    const int latency = p.processor.getLatencySamples();
    // Exactly 90 blocks of 512, so the fixed-size views below never reach past the end.
    const auto input = makeSine (48000.0, 1000.0, 0.5f, 512 * 90);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    const int switchAt = 512 * 20;

    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 512);

        if (start < switchAt)
            p.processor.processBlock (block, midi);
        else
            p.processor.processBlockBypassed (block, midi);
    }

    // Once the ramp has run, the host-bypassed output is the input, latency-aligned.
    for (int i = switchAt + 2048; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i - latency)) << i;

    // The switch itself cross-fades: no step larger than the sine's own slope allows.
    float largestStep = 0.0f;
    // Starts one block before the switch, so the seam between the two calls is included, and ends
    // where the exact comparison begins.
    for (int i = switchAt - 512; i < switchAt + 2048; ++i)
        largestStep = juce::jmax (largestStep, std::abs (output.getSample (0, i) - output.getSample (0, i - 1)));
    // A 1000 Hz sine of amplitude 0.5 at 48000 Hz moves by at most 0.5 * 2 pi * 1000 / 48000,
    // about 0.065 per sample.
    EXPECT_LT (largestStep, 0.1f);
}

TEST (SignalPath, OnlyPunchReachesTheSound)
{
    const auto input = makeDrumLoop (48000.0, 0.5);
    juce::AudioBuffer<float> reference;

    {
        Prepared p;
        reference = render (p.processor, input, 512);
    }

    const std::vector<std::pair<const char*, float>> changes {
        { "KesmStereoLink", 1.0f }, { "KesmSoftClip", 1.0f }, { "KesmSolo", 1.0f }, { "KesmStereoMode", 2.0f },
        { "KesmMode", 1.0f }, { "KesmAttack", 0.9f }, { "KesmLowFrequency", 300.0f }, { "KesmHighFrequency", 5000.0f },
        { "KesmSmoother", 1.0f }, { "KesmMix", 0.0f }, { "GlobalAB", 1.0f }, { "GlobalUISize", 3.0f },
    };

    for (auto [id, v] : changes)
    {
        // A new processor for each entry, so a difference can be traced to that one parameter.
        Prepared p;
        set (p.processor, id, v);
        EXPECT_TRUE (identical (render (p.processor, input, 512), reference)) << id;
    }

    // The counter-check: without it, a processor that ignored every parameter would pass the loop
    // above.
    Prepared punched;
    set (punched.processor, "KesmPunch", 0.9f);
    EXPECT_FALSE (identical (render (punched.processor, input, 512), reference));
}

TEST (SignalPath, BlockSizeDoesNotChangeTheOutput)
{
    const auto input = makeDrumLoop (48000.0, 1.0);

    Prepared large (48000.0, 512);
    set (large.processor, "KesmPunch", 0.8f);
    const auto in512 = render (large.processor, input, 512);

    // Announces 512 like the first one and differs just in the blocks it is given, 64 samples at a
    // time.
    Prepared small (48000.0, 512);
    set (small.processor, "KesmPunch", 0.8f);
    EXPECT_TRUE (identical (render (small.processor, input, 64), in512));

    // A host block far beyond what was announced, and beyond one pass of the module.
    Prepared huge (48000.0, 512);
    set (huge.processor, "KesmPunch", 0.8f);
    juce::AudioBuffer<float> longInput (2, 40000);
    for (int ch = 0; ch < 2; ++ch)
        longInput.copyFrom (ch, 0, input, ch, 0, 40000);
    const auto inOneBlock = render (huge.processor, longInput, 40000);

    // Output cannot depend on later input, so the first 40000 samples of the full render are also
    // what the shortened input has to give.
    juce::AudioBuffer<float> expected (2, 40000);
    for (int ch = 0; ch < 2; ++ch)
        expected.copyFrom (ch, 0, in512, ch, 0, 40000);
    EXPECT_TRUE (identical (inOneBlock, expected));
}

TEST (SignalPath, MonoIsProcessedLikeEachChannelOfStereo)
{
    const auto stereo = makeDrumLoop (44100.0, 0.5, 2);
    juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
    // The mono input is the stereo loop's channel 0, so the mono output is held against channel 0
    // of the stereo output.
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());

    Prepared s (44100.0, 256, 2);
    Prepared m (44100.0, 256, 1);
    const auto stereoOut = render (s.processor, stereo, 256);
    const auto monoOut = render (m.processor, mono, 256);

    ASSERT_EQ (monoOut.getNumChannels(), 1);
    EXPECT_EQ (std::memcmp (monoOut.getReadPointer (0), stereoOut.getReadPointer (0), sizeof (float) * (size_t) mono.getNumSamples()), 0);
}

TEST (SignalPath, PunchRaisesOrLowersTheCrestFactor)
{
    const auto input = makeDrumLoop (48000.0, 3.0);

    const auto crestAt = [&] (float punch)
    {
        Prepared p;
        set (p.processor, "KesmPunch", punch);
        const auto out = render (p.processor, input, 512);
        EXPECT_TRUE (allFinite (out));
        return crestFactorDb (out, 4800);
    };

    // Both extremes are measured against the centre setting, so the loop's own crest factor drops
    // out of the comparison.
    const auto centre = crestAt (0.5f);
    EXPECT_GT (crestAt (1.0f), centre + 1.0f);
    EXPECT_LT (crestAt (0.0f), centre - 0.25f);
}

TEST (SignalPath, LoudInputStaysNearTheClipperCeiling)
{
    auto input = makeDrumLoop (48000.0, 1.0);
    input.applyGain (4.0f);

    Prepared p;
    set (p.processor, "KesmPunch", 1.0f);
    set (p.processor, "InputGain", 15.0f);
    const auto out = render (p.processor, input, 512);

    EXPECT_TRUE (allFinite (out));
    // The clipper bounds the oversampled signal at 1; clipped material has strong high
    // partials, so the down-sampling filter rings above that, but within twice the ceiling.
    EXPECT_LE (peakOf (out), 2.0f);
}

TEST (SignalPath, ProcessBlockNeitherAllocatesNorLocksBeyondTheLevelCollector)
{
    Prepared p (48000.0, 512);
    auto input = makeDrumLoop (48000.0, 0.2);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, input, ch, 0, 512);
    // One block runs before the guard exists, which keeps work done just on the first call out of
    // the counts.
    p.processor.processBlock (block, midi);

    for (int size : { 512, 1, 100, 511 })
    {
        // Refilled for each size, because the previous call overwrote the block in place.
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, 1000, size);

        // Built before the guard, so that the guard's counts cover the processBlock call and not
        // the setup of its arguments.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, size);
        RealtimeGuard guard;
        p.processor.processBlock (view, midi);
        EXPECT_EQ (guard.getAllocations(), 0u) << size;
        EXPECT_LE (guard.getDistinctMutexes(), 1u) << size;
    }
}
} // namespace
