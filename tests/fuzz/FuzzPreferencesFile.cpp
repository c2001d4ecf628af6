// The preferences file: whatever it holds, a new plug-in instance starts with a GUI size among
// its choices and an absolute current preset, and rewrites nothing. A file that cannot be parsed
// reads as the defaults and is never overwritten; one that can keeps every other value when one
// preference is stored.

#include "tests/fuzz/FuzzSupport.h"

#include "core/OutsideXml.h"
#include "core/factory/KestrumFreeFactory.h"

#include <cmath>

namespace
{
using namespace kestrum::fuzz;

struct Fixture
{
    Fixture()
    {
        preferencesFile = parv::PreferenceManager::getStorageOptions (info).getDefaultFile();

        // An installed default preset, so that a preference naming it, or not, is applied.
        KestrumAudioProcessor processor;
        auto& presets = processor.getPluginCore().getPresetManager();
        const auto defaultPreset = presets.getFactoryFolder().getChildFile ("Default/Default Preset.pv");
        defaultPreset.getParentDirectory().createDirectory();
        setValue (processor, "KesmPunch", 0.9f);
        presets.savePreset (defaultPreset);
        check (defaultPreset.existsAsFile(), "the default preset is installed");
    }

    parv::ProductInfo info = parv::KestrumFreeFactory().createProductInfo();
    juce::File preferencesFile;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

bool sameNumber (double a, double b)
{
    return a == b || (std::isnan (a) && std::isnan (b));
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    startEnvironment();
    auto& f = fixture();
    const juce::MemoryBlock written (data, size);

    f.preferencesFile.getParentDirectory().createDirectory();
    check (writeFile (f.preferencesFile, data, size), "the preferences file is written");

    {
        KestrumAudioProcessor processor;
        checkParametersInRange (processor);
        check (juce::File::isAbsolutePath (processor.getPluginCore().getPresetManager().getCurrentPresetPath()),
               "the current preset is an absolute path");
    }

    check (sameBytes (contentOf (f.preferencesFile), written), "an instance coming and going rewrites no preference");

    parv::PreferenceManager preferences (f.info);
    const auto uiSize = preferences.getDouble ("GlobalUISize", 100.0);
    const auto tooltips = preferences.getDouble ("Tooltips", 0.0);
    const auto defaultPreset = preferences.getString ("DefaultPreset", "none");
    const auto toggled = tooltips == 0.0 ? 1.0 : 0.0;

    preferences.setDouble ("Tooltips", toggled);

    if (sameBytes (contentOf (f.preferencesFile), written))
    {
        // Storing a changed value always writes a file that parses, so this one does not.
        check (uiSize == 100.0 && tooltips == 0.0 && defaultPreset == "none", "a file that does not parse reads as the defaults");
    }
    else
    {
        check (preferences.getDouble ("Tooltips", 0.0) == toggled, "a stored preference reads back");
        check (sameNumber (preferences.getDouble ("GlobalUISize", 100.0), uiSize), "storing one preference keeps the GUI size");

        // The framework stores a value that is itself XML as an element, which it reads back
        // reformatted; a path never is.
        if (! parv::isSafeOutsideXml (defaultPreset.toRawUTF8(), defaultPreset.getNumBytesAsUTF8())
            || juce::parseXML (defaultPreset) == nullptr)
            check (preferences.getString ("DefaultPreset", "none") == defaultPreset, "storing one preference keeps the default preset");
    }

    return 0;
}
