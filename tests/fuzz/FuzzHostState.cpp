// Host state blobs: whatever a host hands to setStateInformation, the plug-in either takes a
// state from it or changes nothing. It never crashes, its parameters stay numbers inside their
// ranges, its output stays bounded, and the state it reports afterwards restores to the same
// bytes, in itself and in another instance.

#include "tests/fuzz/FuzzSupport.h"

#include "core/OutsideXml.h"

#include <limits>

namespace
{
using namespace kestrum::fuzz;

struct Fixture
{
    Fixture()
    {
        processor.prepareToPlay (48000.0, 64);
        replica.prepareToPlay (48000.0, 64);

        // A baseline away from the defaults, so that a blob which resets parameters shows.
        setValue (processor, "KesmPunch", 0.8f);
        setValue (processor, "InputGain", -3.0f);
        setValue (processor, "GlobalUISize", 1.0f);
        baseline = stateOf (processor);
        defaults = stateOf (replica);
    }

    KestrumAudioProcessor processor;
    KestrumAudioProcessor replica;
    juce::MemoryBlock baseline;
    juce::MemoryBlock defaults;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

/** Whether the reader finds anything to take: a "Parameters" child or a preset location. */
bool carriesState (const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return false;

    return xml->getChildByName ("Parameters") != nullptr || juce::File::isAbsolutePath (xml->getStringAttribute ("PresetLocation"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    startEnvironment();
    auto& f = fixture();

    restore (f.processor, f.baseline);
    f.processor.setStateInformation (data, static_cast<int> (size));
    const auto after = stateOf (f.processor);

    if (! parv::isSafeOutsideXmlBlob (data, static_cast<int> (size)))
        check (sameBytes (after, f.baseline), "a blob the framework's reader would fail on changes nothing");
    else if (! carriesState (juce::AudioProcessor::getXmlFromBinary (data, static_cast<int> (size)).get()))
        check (sameBytes (after, f.baseline), "an unreadable blob, or one without parameters, changes nothing");

    checkParametersInRange (f.processor);
    checkProcessingStaysBounded (f.processor);

    restore (f.replica, f.defaults);
    restore (f.replica, after);
    check (sameBytes (stateOf (f.replica), after), "the reported state restores exactly in another instance");

    restore (f.processor, after);
    check (sameBytes (stateOf (f.processor), after), "the reported state restores exactly in the same instance");
    return 0;
}
