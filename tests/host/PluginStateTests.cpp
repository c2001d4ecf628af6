// The plug-in's state as the host stores and restores it: round trips and hostile blobs.

#include "tests/host/HostTestSupport.h"

namespace
{
using namespace kestrum::hosttest;

/** Moves every parameter well away from its default, each to a different place, and to one of
    its steps when it has steps, so that the value the host sets is the one the plug-in keeps. */
void moveEveryParameter (kestrum::host::HostSession& session)
{
    auto step = 0.0f;

    for (const auto& p : ownParameters (session))
    {
        step += 0.17f;
        // The offset from the default stays between 0.3 and 0.7 of the range, so even after
        // wrapping at 1 the value is at least 0.3 away from it. With a default of 0.5 the first
        // parameter gets 0.5 + 0.3 + 0.17 = 0.97, the second 1.14, which wraps to 0.14.
        auto value = std::fmod (p.defaultValue + 0.3f + std::fmod (step, 0.4f), 1.0f);
        const auto* parameter = session.findParameter (p.formatId);

        // More than one step is required because a single step would make the interval count below
        // zero and the division invalid.
        if (parameter->isDiscrete() && parameter->getNumSteps() > 1)
        {
            // Steps sit at multiples of 1 / (steps - 1). With three steps, 0.64 * 2 = 1.28 rounds
            // to 1 and gives 0.5.
            const auto intervals = static_cast<float> (parameter->getNumSteps() - 1);
            value = std::round (value * intervals) / intervals;

            // Rounding can fall back onto the default: a two-step parameter at 0 gets 0.47, which
            // rounds to 0 again. The far end of the range is then used, since 0 and 1 are steps of
            // every stepped parameter.
            if (value == p.defaultValue)
                value = value > 0.5f ? 0.0f : 1.0f;
        }

        session.setParameter (p.formatId, value);
    }
}

std::vector<float> values (const kestrum::host::HostSession& session)
{
    // Values keep the order of the session's parameter list, because sameValues pairs them by
    // index.
    std::vector<float> result;

    for (const auto& p : session.getParameters())
        result.push_back (p.value);

    return result;
}

/** Normalised values agree to what a trip through the plug-in's own units leaves of them. */
::testing::AssertionResult sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    // The sizes must match first, as the loop below indexes both vectors by the length of the
    // first.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " values against " << b.size();

    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-6f)
            return ::testing::AssertionFailure() << "parameter " << i << ": " << a[i] << " against " << b[i];

    return ::testing::AssertionSuccess();
}

// The claimed size is written as given and never checked against the text, so a caller can build a
// header that lies about its length.
juce::MemoryBlock binaryXmlHeader (juce::uint32 claimedSize, const char* text)
{
    // The framework's binary XML: a magic number, the text's size, the text.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (claimedSize));
    // The terminating zero is not written, so the block ends with the last character of the text.
    out.write (text, std::strlen (text));
    return out.getMemoryBlock();
}

juce::MemoryBlock randomBytes (size_t size, juce::int64 seed)
{
    // A fixed seed gives the same bytes on every run, so a failing blob can be reproduced.
    juce::Random random (seed);
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> (random.nextInt (256));

    return block;
}

struct HostileState
{
    // Becomes the suffix of the test's name, so it must be unique and use only letters, digits or
    // underscores.
    const char* name;
    juce::MemoryBlock data;
};

class HostileStates : public ::testing::TestWithParam<HostileState> {};

TEST_P (HostileStates, ChangeNothingAndLeaveThePluginWorking)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    // Parameters leave their defaults first; otherwise a blob that reset the plug-in to its
    // defaults would look as if it had changed nothing.
    moveEveryParameter (*session);

    const auto stateBefore = session->getPluginState();
    const auto valuesBefore = values (*session);

    const auto& blob = GetParam().data;
    session->setPluginState (blob.getData(), blob.getSize());

    EXPECT_EQ (session->getPluginState(), stateBefore);
    EXPECT_TRUE (sameValues (values (*session), valuesBefore));

    // Unchanged state is not enough: the same instance must still prepare and render finite audio
    // after taking the blob.
    session->prepare (48000.0, 512);
    EXPECT_TRUE (allFinite (session->render (drumLoop (48000.0, 0.1), 512, false)));
}

juce::MemoryBlock stateWithoutParameters()
{
    // A well-formed state of the plug-in's own kind, but with nothing in it to restore.
    juce::XmlElement xml ("Kestrum");
    // The root tag is the one a real state carries, so this blob differs by its missing content
    // and not by its header or tag.
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

INSTANTIATE_TEST_SUITE_P (
    Host, HostileStates,
    ::testing::Values (HostileState { "Empty", {} },
                       HostileState { "EightZeroBytes", juce::MemoryBlock (8, true) },
                       HostileState { "EightRandomBytes", randomBytes (8, 1) },
                       HostileState { "FourKilobytesOfNoise", randomBytes (4096, 2) },
                       HostileState { "PlainText", juce::MemoryBlock ("not a state at all", 18) },
                       HostileState { "HeaderClaimingMoreThanThereIs", binaryXmlHeader (100000, "<Kestrum>") },
                       HostileState { "HeaderBeforeBrokenXml", binaryXmlHeader (20, "<<Kestrum ==/>>>>>>>") },
                       HostileState { "StateWithoutParameters", stateWithoutParameters() }),
    [] (const ::testing::TestParamInfo<HostileState>& test) { return std::string (test.param.name); });

//==============================================================================================
TEST (PluginState, MovesIntoAFreshInstanceByteForByte)
{
    auto source = loadPlugin();
    // The destination is never moved by hand, so the values it ends up with can only come from the
    // restored state.
    auto destination = loadPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    moveEveryParameter (*source);
    const auto state = source->getPluginState();

    // Restoring its own state changes nothing.
    source->setPluginState (state.getData(), state.getSize());
    EXPECT_EQ (source->getPluginState(), state);

    destination->setPluginState (state.getData(), state.getSize());
    EXPECT_EQ (destination->getPluginState(), state);
    EXPECT_TRUE (sameValues (values (*destination), values (*source)));

    // Two instances both left at their defaults would also compare equal, so one known parameter
    // is checked to have really moved.
    if (publishesParameters (*destination))
    {
        const auto* punch = destination->findParameter ("KesmPunch");
        EXPECT_NE (punch->getValue(), punch->getDefaultValue());
    }
}

TEST (PluginState, HostBlobRestoresTheSameState)
{
    auto source = loadPlugin();
    auto destination = loadPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    moveEveryParameter (*source);
    // The state travels in the host's form but is compared in the plug-in's own form, which shows
    // that the wrapping loses nothing.
    destination->setHostState (source->getHostState());
    EXPECT_EQ (destination->getPluginState(), source->getPluginState());
}

TEST (PluginState, IsTheFrameworksBinaryXmlOfTheParameters)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    const auto state = session->getPluginState();
    // The result is null when the block lacks the expected header or its text does not parse,
    // hence the check before the first use.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);

    EXPECT_TRUE (xml->hasTagName ("Kestrum"));
    EXPECT_TRUE (xml->hasAttribute ("PresetLocation"));

    const auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);

    juce::StringArray stored;

    for (auto* param : parameters->getChildWithTagNameIterator ("PARAM"))
        stored.add (param->getStringAttribute ("id"));

    // The check runs one way only: each of the plug-in's own parameters must be stored, while
    // extra stored entries are accepted.
    for (const auto& p : ownParameters (*session))
        EXPECT_TRUE (stored.contains (p.id)) << p.id;
}
} // namespace
