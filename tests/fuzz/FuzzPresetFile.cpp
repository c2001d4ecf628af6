// Preset files: a file is loaded only when it is a preset of this product; anything else changes
// neither the parameters nor the current preset. A loaded preset keeps the user's bypass and GUI
// size, leaves every parameter a number inside its range and the output bounded, and the state
// afterwards restores to the same bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "core/OutsideXml.h"


namespace
{
using namespace kestrum::fuzz;

struct Baseline
{
    float bypass;
    float uiSize;
    juce::MemoryBlock state;
};

struct Fixture
{
    Fixture()
    {
        processor.prepareToPlay (48000.0, 64);
        replica.prepareToPlay (48000.0, 64);
        defaults = stateOf (replica);

        // Bypass on and off, each with a GUI size other than the default: a preset keeps both.
        for (const auto bypass : { 1.0f, 0.0f })
        {
            const auto uiSize = bypass > 0.0f ? 2.0f : 0.0f;
            setValue (processor, "GlobalBypass", bypass);
            setValue (processor, "GlobalUISize", uiSize);
            setValue (processor, "KesmPunch", 0.8f);
            baselines.push_back ({ bypass, uiSize, stateOf (processor) });
        }

        presetFile = processor.getPluginCore().getPresetManager().getUserFolder().getChildFile ("Fuzzed.pv");
    }

    KestrumAudioProcessor processor;
    KestrumAudioProcessor replica;
    juce::MemoryBlock defaults;
    std::vector<Baseline> baselines;
    juce::File presetFile;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

bool isOurPreset (const juce::String& text)
{
    // Text the framework's reader would fail on is refused unread.
    if (! parv::isSafeOutsideXml (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    const auto root = juce::parseXML (text);
    return root != nullptr && root->getTagName() == "Parlovane" && root->getStringAttribute ("product") == "Kestrum";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    startEnvironment();
    auto& f = fixture();
    const auto& baseline = f.baselines[size % f.baselines.size()];
    auto& presets = f.processor.getPluginCore().getPresetManager();

    restore (f.processor, baseline.state);
    const auto pathBefore = presets.getCurrentPresetPath();

    check (writeFile (f.presetFile, data, size), "the preset file is written");
    presets.loadPreset (f.presetFile);

    const auto loaded = presets.getCurrentPresetPath() == f.presetFile.getFullPathName();
    check (loaded == isOurPreset (f.presetFile.loadFileAsString()), "exactly the presets of this product load");

    if (loaded)
    {
        check (rawValue (f.processor, "GlobalBypass") == baseline.bypass, "a preset keeps bypass as it was");
        check (rawValue (f.processor, "GlobalUISize") == baseline.uiSize, "a preset keeps the GUI size as it was");
    }
    else
    {
        check (presets.getCurrentPresetPath() == pathBefore, "a file that does not load leaves the current preset");
        check (sameBytes (stateOf (f.processor), baseline.state), "a file that does not load changes nothing");
    }

    checkParametersInRange (f.processor);
    checkProcessingStaysBounded (f.processor);

    const auto after = stateOf (f.processor);
    restore (f.replica, f.defaults);
    restore (f.replica, after);
    check (sameBytes (stateOf (f.replica), after), "the state after a preset restores exactly");
    return 0;
}
