/*
 * Drives a whole processor without a host or an editor and checks what its parameters, saved
 * state, A/B slots, undo history and start-up files do together. Values go in through the 0..1
 * host interface, travel as XML or as a binary blob into the same or another instance, and are
 * read back as plain values. The tests share one folder on disk, which a processor reads while it
 * is being constructed, so a stored preset or preference has to be written before the processor is
 * created. The fixture empties that folder around each test.
 */
#include "core/Identifiers.h"
#include "processor/KestrumAudioProcessor.h"
#include "tests/support/TempHome.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using kestrum::test::TempHome;

juce::File presetRoot() { return TempHome::appData().getChildFile ("Parlovane/Kestrum"); }

// Has to run before the processor is constructed, since the tests make no further call to load the
// preset. The path is the one a fresh instance reports as its PresetLocation. A different product
// name gives a file that is well formed but belongs to something else.
void writeDefaultPreset (const juce::String& parametersXml, const juce::String& product = "Kestrum")
{
    auto file = presetRoot().getChildFile ("Presets/Default/Default Preset.pv");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parlovane product=\"" + product
                          + "\" version=\"1.0.1\"><Parameters>" + parametersXml + "</Parameters></Parlovane>");
}

// Clears the folder before a test as well as after it, so that files left by a run that was cut
// short cannot reach the next one.
class PluginCoreState : public ::testing::Test
{
protected:
    void SetUp() override { clearHome(); }
    void TearDown() override { clearHome(); }

    // Removes presets and stored preferences together, as both live below this folder. It is
    // static and keeps no state, so a test can also call it between its own cases.
    static void clearHome()
    {
        TempHome::appData().getChildFile ("Parlovane").deleteRecursively();
    }

    // Gives the plain value, such as a choice index or decibels, not the 0..1 value. The id must
    // name an existing parameter, because the pointer is dereferenced as it comes.
    static float value (KestrumAudioProcessor& p, const juce::String& id)
    {
        return p.getPluginCore().getValueTreeState().getRawParameterValue (id)->load();
    }

    // Takes the same plain units as value() and converts them for the host interface: index 2 of
    // the three stereo modes goes in as 1.0. No change gesture is opened around it.
    static void set (KestrumAudioProcessor& p, const juce::String& id, float plainValue)
    {
        auto* parameter = p.getPluginCore().getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Returns the first entry with this id, or null if the entry or the whole "Parameters" child
    // is missing. The pointer belongs to the state passed in and must not outlive it.
    static const juce::XmlElement* paramOf (const juce::XmlElement& state, const juce::String& id)
    {
        if (auto* parameters = state.getChildByName ("Parameters"))
            for (auto* p : parameters->getChildIterator())
                if (p->getStringAttribute ("id") == id)
                    return p;

        return nullptr;
    }
};

TEST_F (PluginCoreState, HostSeesGlobalParametersThenTheModuleGroup)
{
    KestrumAudioProcessor processor;
    // The order matters as much as the names, because the lists are compared entry by entry: five
    // global parameters, then the eleven of the module. Inserting a parameter in the middle would
    // shift the position of those after it.
    const juce::StringArray expected { "GlobalUISize", "GlobalBypass", "InputGain", "GlobalOutputVolume", "GlobalAB",
                                       "KesmPunch", "KesmStereoLink", "KesmSoftClip", "KesmSolo", "KesmStereoMode",
                                       "KesmMode", "KesmAttack", "KesmLowFrequency", "KesmHighFrequency", "KesmSmoother",
                                       "KesmMix" };

    juce::StringArray ids;
    // A parameter without an id fails the cast and is left out of the comparison.
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->getParameterID());

    EXPECT_EQ (ids, expected);

    // Asks for direct children only, so the global parameters must sit at the root, outside the
    // one group.
    const auto& groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 1);
    EXPECT_EQ (groups[0]->getID(), "Kesm");
    EXPECT_EQ (groups[0]->getName(), "Kestrum");
    EXPECT_EQ (groups[0]->getParameters (false).size(), 11);
}

TEST_F (PluginCoreState, DefaultsAndValueTexts)
{
    KestrumAudioProcessor processor;
    auto& state = processor.getPluginCore().getValueTreeState();

    struct Case
    {
        const char* id;
        float plainDefault;
        const char* text;
    };

    // The plain value and its text are checked separately because one does not give the other
    // away: Punch and Attack both rest at 0.5, yet show "0 %" and "50 %". For choices the plain
    // value is the index, so size 1 is "100%". A null text means the text is not checked.
    const Case cases[] { { "GlobalUISize", 1.0f, "100%" },
                         { "GlobalBypass", 0.0f, nullptr },
                         { "InputGain", 0.0f, "0.0 dB" },
                         { "GlobalOutputVolume", 0.0f, "0.0 dB" },
                         { "GlobalAB", 0.0f, nullptr },
                         { "KesmPunch", 0.5f, "0 %" },
                         { "KesmStereoMode", 0.0f, "stereo" },
                         { "KesmMode", 0.0f, "Soft" },
                         { "KesmAttack", 0.5f, "50 %" },
                         { "KesmLowFrequency", 40.0f, "40 Hz" },
                         { "KesmHighFrequency", 20000.0f, "20.0 kHz" },
                         { "KesmSmoother", 0.2f, "20 %" },
                         { "KesmMix", 1.0f, "100 %" } };

    for (const auto& c : cases)
    {
        auto* parameter = state.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // Looks at the value the new instance holds and then at the default it declares to the
        // host. The two could drift apart if something changed the value during construction.
        EXPECT_NEAR (state.getRawParameterValue (c.id)->load(), c.plainDefault, 1.0e-4f) << c.id;
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), c.plainDefault, 1.0e-3f) << c.id;

        if (c.text != nullptr)
        {
            EXPECT_EQ (parameter->getCurrentValueAsText(), c.text) << c.id;
        }
    }

    // These ids must stay unknown to the state; a lookup of an unknown id gives null.
    EXPECT_EQ (state.getParameter ("GlobalMix"), nullptr);
    EXPECT_EQ (state.getParameter ("GlobalMixLock"), nullptr);
}

TEST_F (PluginCoreState, OneNamedProgram)
{
    KestrumAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Index 3 lies past the only program, and asking for it must leave the current index at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (PluginCoreState, NewInstanceCreatesFoldersAndSlotsHoldTheDefaults)
{
    KestrumAudioProcessor processor;
    auto& core = processor.getPluginCore();

    // The fixture removed the whole tree, so these folders can only come from constructing the
    // processor.
    EXPECT_TRUE (presetRoot().getChildFile ("Presets").isDirectory());
    EXPECT_TRUE (presetRoot().getChildFile ("User").isDirectory());

    juce::XmlElement current ("Kestrum");
    core.saveStateTo (current, true);
    // With false as the second argument the order of attributes counts too, so the slots must
    // match a fresh save in layout as well as in values.
    EXPECT_TRUE (core.getStateA().isEquivalentTo (&current, false));
    EXPECT_TRUE (core.getStateB().isEquivalentTo (&current, false));
    EXPECT_EQ (core.getStateA().getTagName(), "Kestrum");
    // The location names the default preset although this test wrote no such file.
    EXPECT_EQ (current.getStringAttribute ("PresetLocation"),
               presetRoot().getChildFile ("Presets/Default/Default Preset.pv").getFullPathName());
}

TEST_F (PluginCoreState, StoredUISizeGivesTheParameterDefault)
{
    struct Case
    {
        const char* stored;
        int expectedIndex;
    };

    // 110 is not a size: its index lies past the list, and the parameter keeps to its last choice.
    for (auto c : { Case { nullptr, 1 }, Case { "125", 2 }, Case { "80", 0 }, Case { "110", 3 } })
    {
        // Without this, the size stored by the previous case would still be on disk for the next
        // one.
        clearHome();

        if (c.stored != nullptr)
        {
            // The preference is stored as the percentage, while the parameter holds an index into
            // 80, 100, 125 and 150: "125" becomes 2. With nothing stored, the index is 1, the 100
            // % entry. The manager writes to disk when the setter is called, so the processor
            // constructed afterwards can read it.
            const auto info = parv::KestrumFreeFactory().createProductInfo();
            parv::PreferenceManager preferences (info);
            preferences.setString ("GlobalUISize", c.stored);
        }

        KestrumAudioProcessor processor;
        auto* size = dynamic_cast<juce::AudioParameterChoice*> (processor.getPluginCore().getValueTreeState().getParameter ("GlobalUISize"));
        ASSERT_NE (size, nullptr);
        EXPECT_EQ (size->getIndex(), c.expectedIndex) << (c.stored != nullptr ? c.stored : "none");
    }
}

TEST_F (PluginCoreState, HostBlobRoundTripsEveryParameterAndThePresetLocation)
{
    juce::MemoryBlock blob;
    juce::String location;

    {
        // The source lives in its own scope and is gone before the target is created, so the blob
        // is the only way the values can arrive. They are chosen away from the defaults; a target
        // that ignored the blob would fail.
        KestrumAudioProcessor source;
        set (source, "GlobalUISize", 3.0f);
        set (source, "GlobalBypass", 1.0f);
        set (source, "InputGain", -4.5f);
        set (source, "GlobalOutputVolume", 7.0f);
        set (source, "GlobalAB", 1.0f);
        set (source, "KesmPunch", 0.9f);
        set (source, "KesmStereoMode", 2.0f);
        set (source, "KesmLowFrequency", 120.0f);
        set (source, "KesmSolo", 1.0f);
        location = presetRoot().getChildFile ("User/Mine.pv").getFullPathName();
        // Sets the path alone. No Mine.pv is written in this test, so the location has to survive
        // without the file existing.
        source.getPluginCore().getPresetManager().setCurrentPresetFile (location);
        source.getStateInformation (blob);
    }

    KestrumAudioProcessor target;
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (value (target, "GlobalUISize"), 3.0f);
    EXPECT_EQ (value (target, "GlobalBypass"), 1.0f);
    EXPECT_NEAR (value (target, "InputGain"), -4.5f, 1.0e-4f);
    EXPECT_NEAR (value (target, "GlobalOutputVolume"), 7.0f, 1.0e-4f);
    EXPECT_EQ (value (target, "GlobalAB"), 1.0f);
    EXPECT_NEAR (value (target, "KesmPunch"), 0.9f, 1.0e-6f);
    EXPECT_EQ (value (target, "KesmStereoMode"), 2.0f);
    EXPECT_NEAR (value (target, "KesmLowFrequency"), 120.0f, 1.0e-2f);
    EXPECT_EQ (value (target, "KesmSolo"), 1.0f);
    EXPECT_EQ (target.getPluginCore().getPresetManager().getCurrentPresetPath(), location);

    // The same blob comes back byte for byte.
    juce::MemoryBlock again;
    // Comparing whole blobs also covers the parameters that were not set or checked one by one
    // above.
    target.getStateInformation (again);
    EXPECT_EQ (again, blob);
}

TEST_F (PluginCoreState, UnreadableBlobsChangeNothing)
{
    KestrumAudioProcessor processor;
    // Values away from the defaults, so that a reset is noticed as well as a wrong value taken
    // over.
    set (processor, "KesmPunch", 0.3f);
    set (processor, "InputGain", 2.0f);

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    juce::MemoryBlock foreign;
    // A valid binary wrapper around valid XML; only the name of the root element is wrong.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreign);

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random random (42);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // The framework's binary form around text that is not strict UTF-8: an overlong form and a
    // surrogate, which its reader takes and its writer gives back otherwise.
    const auto binaryOf = [] (const std::string& text)
    {
        // writeInt puts the low byte first, so the leading number comes out as the "VC2!" that one
        // of the blobs below spells as text. The length written after it includes the closing zero
        // byte.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size() + 1);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    // Covers no data, bad encoding, a header that announces 16 bytes and then ends, XML text
    // without the binary header, a valid blob cut in half, a foreign root and noise. The literal
    // is split before "AM" because a hex escape takes in as many hex digits as follow, and A is
    // one. The header literal needs its explicit size of 8, since it contains zero bytes.
    const std::vector<juce::MemoryBlock> blobs {
        juce::MemoryBlock(),
        binaryOf ("<Kestrum><Parameters><P\xc0\xad" "AM id=\"KesmPunch\" value=\"0.9\"/></Parameters></Kestrum>"),
        binaryOf ("<Kestrum><Parameters><PARAM id=\"KesmPunch\" value=\"0.9\" note=\"\xed\xa0\x80\"/></Parameters></Kestrum>"),
        juce::MemoryBlock ("VC2!\x10\0\0\0", 8),
        juce::MemoryBlock ("<Kestrum><Parameters/></Kestrum>", 32),
        juce::MemoryBlock (before.getData(), before.getSize() / 2),
        foreign,
        noise,
    };

    for (const auto& blob : blobs)
    {
        // The same processor takes the blobs one after another and is compared with the state from
        // before the first, so a change cannot hide behind a later blob.
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        juce::MemoryBlock after;
        processor.getStateInformation (after);
        EXPECT_EQ (after, before) << "blob of " << blob.getSize() << " bytes";
    }
}

/** Values from outside that the parameters cannot take as written: the state then reports what
    they took, the same in every instance and whatever they held before. */
TEST_F (PluginCoreState, RestoredStateReportsTheValuesTheParametersTook)
{
    struct Case
    {
        const char* param;
        float before;   // what the instance held before the restore
        float expected; // what it holds after, and what its state says
    };

    // Attributes as the text gives them, "value" twice in one case: the first counts.
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Kestrum><Parameters>"
                             "<PARAM id=\"KesmHighFrequency\" value=\"1.0\"/>"
                             "<PARAM id=\"KesmLowFrequency\" value=\"90.5\" value=\"1.0e9\"/>"
                             "<PARAM id=\"InputGain\" value=\"-1000\"/>"
                             "<PARAM id=\"KesmStereoMode\" value=\"1.4\"/>"
                             "<PARAM id=\"KesmPunch\" value=\"nan\"/>"
                             "<PARAM id=\"KesmMix\" value=\"inf\"/>"
                             "<PARAM id=\"GlobalOutputVolume\" value=\"-2.5e4294967296\"/>"
                             "<PARAM id=\"KesmAttack\" value=\"7e-4294967296\"/>"
                             "<PARAM id=\"KesmSmoother\" value=\"7e-00000000000000001\"/>"
                             "</Parameters></Kestrum>";
    // KesmHighFrequency appears twice, starting from 20000 and from 20, to show that the outcome
    // does not depend on the earlier value. Out of range goes to the nearer limit (-1000 to -15),
    // 1.4 rounds to index 1, and "nan" gives the default 0.5. The exponent 4294967296 is 2 to the
    // 32nd: wrapped into 32 bits it would be 0, and "-2.5e4294967296" would pass for a believable
    // -2.5 instead of ending at -15.
    const Case cases[] {
        { "KesmHighFrequency", 20000.0f, 20.0f }, { "KesmHighFrequency", 20.0f, 20.0f },
        { "KesmLowFrequency", 40.0f, 90.5f },     { "InputGain", 0.0f, -15.0f },
        { "KesmStereoMode", 0.0f, 1.0f },         { "KesmPunch", 0.9f, 0.5f },
        { "KesmMix", 0.0f, 1.0f },
        // Exponents too long for an int: the limits they stand for; leading zeros do not count.
        { "GlobalOutputVolume", 0.0f, -15.0f },   { "KesmAttack", 0.9f, 0.0f },
        { "KesmSmoother", 0.0f, 0.7f },
    };

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), blob);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.param);
        KestrumAudioProcessor processor;
        // The blob carries all nine parameters each time, but a case looks at one of them, in a
        // new processor whose earlier value is known.
        set (processor, c.param, c.before);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_NEAR (value (processor, c.param), c.expected, 1.0e-3f);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto reported = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (reported, nullptr);
        const auto* param = paramOf (*reported, c.param);
        ASSERT_NE (param, nullptr);
        // An entry holds its id and at most one value. If the doubled attribute of
        // KesmLowFrequency were copied through, the count would be 3. The value may be absent, and
        // the check below then falls back to the expected number.
        EXPECT_EQ (param->getNumAttributes(), param->hasAttribute ("value") ? 2 : 1);
        EXPECT_NEAR ((float) param->getDoubleAttribute ("value", c.expected), c.expected, 1.0e-3f);

        // The reported state is a fixed point: another instance reports the same bytes.
        KestrumAudioProcessor other;
        other.setStateInformation (state.getData(), (int) state.getSize());
        juce::MemoryBlock again;
        other.getStateInformation (again);
        EXPECT_EQ (again, state);
    }
}

TEST_F (PluginCoreState, SavingTwiceKeepsOneParametersChild)
{
    KestrumAudioProcessor processor;
    juce::XmlElement element ("Kestrum");
    processor.getPluginCore().saveStateTo (element, true);
    processor.getPluginCore().saveStateTo (element, true);

    // A second save into the same element has to replace the "Parameters" child, not add another.
    // The single attribute is the preset location, which the false flag below leaves out.
    EXPECT_EQ (element.getNumChildElements(), 1);
    EXPECT_EQ (element.getNumAttributes(), 1);

    juce::XmlElement withoutLocation ("Kestrum");
    processor.getPluginCore().saveStateTo (withoutLocation, false);
    EXPECT_FALSE (withoutLocation.hasAttribute ("PresetLocation"));
}

TEST_F (PluginCoreState, PartialRestoreKeepsBypassAndSizeAndTakesTheRest)
{
    KestrumAudioProcessor processor;
    auto& core = processor.getPluginCore();

    // The root is named differently from the other states here: saving fills whatever element it
    // is given, and restoring directly from an element accepts this name too.
    juce::XmlElement preset ("Parlovane");
    {
        KestrumAudioProcessor other;
        set (other, "GlobalBypass", 1.0f);
        set (other, "GlobalUISize", 3.0f);
        set (other, "InputGain", 5.0f);
        set (other, "GlobalOutputVolume", -3.0f);
        set (other, "GlobalAB", 1.0f);
        set (other, "KesmPunch", 0.75f);
        set (other, "KesmMix", 0.25f);
        other.getPluginCore().saveStateTo (preset, false);
    }

    const auto locationBefore = core.getPresetManager().getCurrentPresetPath();
    // Index 0 differs from both the default 1 and the 3 in the preset, so keeping the size can be
    // told from resetting it and from taking it over.
    set (processor, "GlobalUISize", 0.0f);
    core.restoreStateFrom (&preset, false);

    EXPECT_EQ (value (processor, "GlobalBypass"), 0.0f);
    EXPECT_EQ (value (processor, "GlobalUISize"), 0.0f);
    EXPECT_NEAR (value (processor, "InputGain"), 5.0f, 1.0e-4f);
    EXPECT_NEAR (value (processor, "GlobalOutputVolume"), -3.0f, 1.0e-4f);
    EXPECT_EQ (value (processor, "GlobalAB"), 1.0f);
    EXPECT_NEAR (value (processor, "KesmPunch"), 0.75f, 1.0e-6f);
    EXPECT_NEAR (value (processor, "KesmMix"), 0.25f, 1.0e-6f);
    EXPECT_EQ (core.getPresetManager().getCurrentPresetPath(), locationBefore);

    // A full restore of the same state takes bypass and size too.
    core.restoreStateFrom (&preset, true);
    EXPECT_EQ (value (processor, "GlobalBypass"), 1.0f);
    EXPECT_EQ (value (processor, "GlobalUISize"), 3.0f);
}

TEST_F (PluginCoreState, FullRestoreTakesThePresetLocationOnlyWhenPresent)
{
    KestrumAudioProcessor processor;
    auto& presets = processor.getPluginCore().getPresetManager();
    const auto before = presets.getCurrentPresetPath();

    juce::XmlElement noLocation ("Kestrum");
    processor.getPluginCore().saveStateTo (noLocation, false);
    processor.getPluginCore().restoreStateFrom (&noLocation, true);
    EXPECT_EQ (presets.getCurrentPresetPath(), before);

    // An empty location counts as none. Taken literally, it would wipe the path the manager holds.
    juce::XmlElement emptyLocation ("Kestrum");
    emptyLocation.setAttribute ("PresetLocation", "");
    processor.getPluginCore().restoreStateFrom (&emptyLocation, true);
    EXPECT_EQ (presets.getCurrentPresetPath(), before);

    // Without a "Parameters" child the location still applies.
    juce::XmlElement onlyLocation ("Kestrum");
    const auto elsewhere = presetRoot().getChildFile ("User/Other.pv").getFullPathName();
    onlyLocation.setAttribute ("PresetLocation", elsewhere);
    processor.getPluginCore().restoreStateFrom (&onlyLocation, true);
    EXPECT_EQ (presets.getCurrentPresetPath(), elsewhere);
}

TEST_F (PluginCoreState, RestoreLeavesNothingToUndo)
{
    KestrumAudioProcessor processor;
    auto& core = processor.getPluginCore();
    auto* undo = core.getValueTreeState().undoManager;
    ASSERT_NE (undo, nullptr);

    // Saved while Punch is still at its default of 0.5, the value expected after the restore.
    juce::XmlElement saved ("Kestrum");
    core.saveStateTo (saved, true);

    auto* punch = core.getValueTreeState().getParameter ("KesmPunch");
    punch->beginChangeGesture();
    punch->setValueNotifyingHost (0.9f);
    punch->endChangeGesture();
    // The state tree takes parameter changes on its timer, and only then records them.
    ASSERT_TRUE (kestrum::test::pumpUntil ([undo] { return undo->canUndo(); }));
    // Closes the edit as a step of its own, so anything the restore recorded would start a new
    // one. Both have to be gone afterwards: the earlier edit, and the change from 0.9 back to 0.5
    // made by the restore.
    undo->beginNewTransaction();

    core.restoreStateFrom (&saved, true);
    EXPECT_FALSE (undo->canUndo());
    EXPECT_NEAR (value (processor, "KesmPunch"), 0.5f, 1.0e-6f);
}

TEST_F (PluginCoreState, UndoNeverMovesTheGuiSizeWhoeverSetIt)
{
    struct Case
    {
        const char* setter;
        // Runs the given function and returns only when it has finished. The thread version joins
        // for that reason: the size must be set before the test copies the state.
        std::function<void (std::function<void()>)> run;
    };

    const Case cases[] {
        { "message thread (the settings menu, a host's controls)", [] (std::function<void()> f) { f(); } },
        { "another thread (automation while playing)", [] (std::function<void()> f) { std::thread (f).join(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setter);
        KestrumAudioProcessor processor;
        auto& state = processor.getPluginCore().getValueTreeState();
        auto& undo = *state.undoManager;

        set (processor, "KesmPunch", 0.8f);
        // The state takes parameter values, and records them, when the framework copies them in:
        // on its timer, or at once for a copy of the state.
        state.copyState();
        // Punch and size go into separate transactions, so an undo that touched the size would
        // appear as a step of its own.
        undo.beginNewTransaction();

        // Only the thread making this call differs between the cases. The loops below check that
        // the size holds still at each step, not that the history has no entry for it.
        c.run ([&] { set (processor, "GlobalUISize", 2.0f); });
        state.copyState();
        undo.beginNewTransaction();

        // Undone and redone as far as the history goes, the size stays the one set last.
        while (undo.undo())
            EXPECT_EQ (value (processor, "GlobalUISize"), 2.0f);

        // Shows that the undo loop really went through the history: Punch went from 0.8 back to
        // its default while the size stayed. The redo loop must bring back 0.8 in the same way.
        EXPECT_NEAR (value (processor, "KesmPunch"), 0.5f, 1.0e-6f);

        while (undo.redo())
            EXPECT_EQ (value (processor, "GlobalUISize"), 2.0f);

        EXPECT_NEAR (value (processor, "KesmPunch"), 0.8f, 1.0e-6f);
    }

    // Set on the message thread, the size is no step of the history at all.
    KestrumAudioProcessor processor;
    auto& state = processor.getPluginCore().getValueTreeState();
    set (processor, "GlobalUISize", 3.0f);
    state.copyState();
    EXPECT_FALSE (state.undoManager->canUndo());
}

TEST_F (PluginCoreState, DefaultPresetAppliesToTheLiveStateButNotToTheSlots)
{
    // Bypass is switched on in the file so that the test can see it being left out.
    writeDefaultPreset ("<PARAM id=\"KesmPunch\" value=\"0.8\"/><PARAM id=\"GlobalBypass\" value=\"1\"/>");

    KestrumAudioProcessor processor;
    auto& core = processor.getPluginCore();

    EXPECT_NEAR (value (processor, "KesmPunch"), 0.8f, 1.0e-6f);
    EXPECT_EQ (value (processor, "GlobalBypass"), 0.0f); // a preset never switches bypass
    // The slots keep the parameter defaults, not the preset, so the first switch to B moves Punch
    // from 0.8 to 0.5.
    EXPECT_NEAR (paramOf (core.getStateA(), "KesmPunch")->getDoubleAttribute ("value"), 0.5, 1.0e-6);
    EXPECT_NEAR (paramOf (core.getStateB(), "KesmPunch")->getDoubleAttribute ("value"), 0.5, 1.0e-6);

    // A to B, the way the toolbar switches: save the slot being left, fully restore the other.
    core.saveStateTo (core.getStateA(), true);
    core.restoreStateFrom (&core.getStateB(), true);
    EXPECT_NEAR (value (processor, "KesmPunch"), 0.5f, 1.0e-6f);

    core.saveStateTo (core.getStateB(), true);
    core.restoreStateFrom (&core.getStateA(), true);
    EXPECT_NEAR (value (processor, "KesmPunch"), 0.8f, 1.0e-6f);
}

TEST_F (PluginCoreState, ForeignDefaultPresetIsIgnored)
{
    // Same content and same path as a preset that would apply; only the product attribute differs,
    // and Punch must stay at its default.
    writeDefaultPreset ("<PARAM id=\"KesmPunch\" value=\"0.8\"/>", "SomeOtherProduct");

    KestrumAudioProcessor processor;
    EXPECT_NEAR (value (processor, "KesmPunch"), 0.5f, 1.0e-6f);
}
} // namespace
