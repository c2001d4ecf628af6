// What a VST3 host learns from the plug-in before it plays a note: identity, buses, layouts,
// MIDI, tail and programs.

#include "tests/host/HostTestSupport.h"

namespace
{
using namespace kestrum::hosttest;

// Checks the strings a host can list or store for the plug-in; a deliberate change of name, maker
// or version has to be made here too.
TEST (PluginIdentity, DescriptionNamesTheProductAndItsMaker)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    const auto& description = session->getDescription();

    EXPECT_EQ (description.name, "Kestrum-Free");
    EXPECT_EQ (description.manufacturerName, "Parlovane");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (session->getInstance().getName(), "Kestrum-Free");

    // The category is one string with parts separated by "|". Splitting it makes each check match
    // a whole part, in whatever order the parts come.
    const auto categories = juce::StringArray::fromTokens (description.category, "|", {});
    EXPECT_TRUE (categories.contains ("Fx")) << description.category;
    EXPECT_TRUE (categories.contains ("Dynamics")) << description.category;
}

TEST (PluginIdentity, HasOneStereoInputBusAndOneStereoOutputBus)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    auto& instance = session->getInstance();

    // These counts stop the test when wrong, since the loop below dereferences bus 0 in both
    // directions without a null check.
    ASSERT_EQ (instance.getBusCount (true), 1);
    ASSERT_EQ (instance.getBusCount (false), 1);

    for (const auto isInput : { true, false })
    {
        const auto* bus = instance.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }
}

TEST (PluginIdentity, TakesAndMakesNoMidiAndHasNoTail)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    auto& instance = session->getInstance();

    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_FALSE (instance.isMidiEffect());

    // The format reports the tail in samples, so ask again once a rate is known.
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
    // Preparing sets the sample rate, which turning a tail in samples into seconds requires; the
    // answer has to be zero before and after.
    session->prepare (48000.0, 512);
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
}

// Asks for program 3, past the end of a list of at most one, and expects the current index to stay
// at 0.
TEST (PluginIdentity, SingleProgramStaysCurrentWhateverTheHostAsks)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    auto& instance = session->getInstance();

    // The VST3 wrapper publishes a program list only for more than one program; the VST2
    // module's count of exactly one is checked through the VST2 host.
    EXPECT_LE (instance.getNumPrograms(), 1);
    EXPECT_EQ (instance.getCurrentProgram(), 0);

    instance.setCurrentProgram (3);
    EXPECT_EQ (instance.getCurrentProgram(), 0);
}

//==============================================================================================
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input, output;
    bool accepted;
};

// Every row gets its own session, so each layout question is put to an instance still in its
// initial stereo layout.
class BusLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (BusLayouts, AcceptsOnlyMonoOrStereoWithEqualInputAndOutput)
{
    const auto& c = GetParam();
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    // Only asks about the layout; setLayout, used further down, is the call that applies one.
    EXPECT_EQ (session->supportsLayout (c.input, c.output), c.accepted);

    // Asking must not change what is in use.
    EXPECT_EQ (session->getInstance().getMainBusNumInputChannels(), 2);
    // Two channels are expected after refused and accepted rows alike: even a yes to mono must
    // leave the instance in stereo.
    EXPECT_EQ (session->getInstance().getMainBusNumOutputChannels(), 2);
}

// Surround in and out is refused although both sides match, so the rows tell the limit on channel
// sets apart from the rule that input and output be equal.
INSTANTIATE_TEST_SUITE_P (
    Host, BusLayouts,
    ::testing::Values (
        LayoutCase { "MonoToMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        LayoutCase { "StereoToStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        LayoutCase { "StereoToMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        LayoutCase { "MonoToStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        LayoutCase { "SurroundToSurround", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
        LayoutCase { "StereoToSurround", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false },
        LayoutCase { "SurroundToStereo", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), false }),
    [] (const ::testing::TestParamInfo<LayoutCase>& test) { return std::string (test.param.name); });

// Uses one session for both layouts, so it also covers going from the initial stereo to mono and
// back to stereo.
TEST (BusLayoutsInUse, MonoAndStereoLayoutsCanBeAppliedAndProcessed)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        // The layout is applied before prepare, and again on the second pass after audio has been
        // processed. A refusal ends the test, as the block below is sized for the new layout.
        ASSERT_TRUE (session->setLayout (set, set)) << set.getDescription();
        EXPECT_EQ (session->getNumChannels(), set.size());

        session->prepare (48000.0, 256);
        juce::AudioBuffer<float> block (set.size(), 256);
        block.clear();
        // A single impulse on channel 0, which exists in both layouts; in stereo the second
        // channel stays silent. The check afterwards asks only for finite samples, not for a
        // particular sound.
        block.setSample (0, 10, 0.5f);
        session->process (block);
        EXPECT_TRUE (allFinite (block)) << set.getDescription();
    }
}
} // namespace
