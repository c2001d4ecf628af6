// The eight-lane loops against the four-lane ones they stand for: the whole processor, run once
// with each, gives the same bits, on drums and noise, mono and stereo, at any setting.

#include "processor/KestrumAudioProcessor.h"
#include "core/dsp/WideLanes.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace kestrum::test;

struct Case
{
    double rate;
    int block;
    int channels;
    float punch;
    bool everyParameterAtRandom;
};

/** Allows the eight-lane loops again however the test ends. */
struct WideLanesAllowedAgain
{
    ~WideLanesAllowedAgain() { parv::wide::setAllowedForTesting (true); }
};

juce::AudioBuffer<float> render (const Case& c, bool wideLanes)
{
    parv::wide::setAllowedForTesting (wideLanes);

    // Made after the choice: the oversampler takes its lanes when it is built.
    KestrumAudioProcessor processor;
    const auto set = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    EXPECT_TRUE (processor.setBusesLayout (layout));

    if (c.everyParameterAtRandom)
    {
        juce::Random random (5);

        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
    }

    auto& state = processor.getPluginCore().getValueTreeState();
    state.getParameter ("GlobalBypass")->setValueNotifyingHost (0.0f);
    state.getParameter ("KesmPunch")->setValueNotifyingHost (c.punch);
    processor.prepareToPlay (c.rate, c.block);

    // Drums, then loud noise that drives the saturator and the clipper.
    auto output = makeDrumLoop (c.rate, 0.5, c.channels);
    const auto noise = makeNoise (output.getNumSamples() / 4, 1.5f, c.channels, 9);

    for (int ch = 0; ch < c.channels; ++ch)
        output.addFrom (ch, output.getNumSamples() / 2, noise, ch, 0, noise.getNumSamples());

    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += c.block)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), c.channels, start,
                                        juce::jmin (c.block, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    return output;
}

TEST (WideLanes, EightLanesGiveTheSameBitsAsFour)
{
    if (! parv::wide::available())
        GTEST_SKIP() << "this processor has no AVX2: only the four-lane loops run here";

    const WideLanesAllowedAgain allowAgain;
    const Case cases[] {
        { 48000.0, 512, 2, 0.0f, false },  { 48000.0, 512, 2, 0.25f, false }, { 48000.0, 512, 2, 0.5f, false },
        { 48000.0, 512, 2, 1.0f, false },  { 44100.0, 64, 2, 0.8f, false },   { 96000.0, 100, 1, 0.6f, false },
        { 48000.0, 37, 2, 1.0f, true },    { 88200.0, 2048, 1, 0.9f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block) + ", " + juce::String (c.channels)
                      + " channels, Punch " + juce::String (c.punch) + (c.everyParameterAtRandom ? ", all at random" : ""));
        const auto wide = render (c, true);
        const auto narrow = render (c, false);
        ASSERT_TRUE (allFinite (wide));

        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (std::memcmp (wide.getReadPointer (ch), narrow.getReadPointer (ch), sizeof (float) * (size_t) wide.getNumSamples()), 0)
                << "channel " << ch;
    }
}
} // namespace
