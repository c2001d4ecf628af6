/*
 * Runs a PresetManager against a temporary home folder and checks which preset file it selects,
 * applies, saves or steps to. The fixture writes presets whose "punch" value is their own path,
 * the manager passes the loaded XML to a registered StateListener, and the recorded list shows
 * which file was applied and how often. Registering a listener can itself apply the current
 * preset, so tests clear that list where a later load is what counts. Change notices arrive
 * through the message loop, which has to be pumped before ChangeCounter is read. Saving failures
 * end up as text in the fixture instead of a dialog.
 */
#include "core/prefs/PreferenceManager.h"
#include "core/presets/PresetManager.h"
#include "tests/support/TempHome.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
/** Delivers the notices posted so far (the broadcasts are asynchronous). */
void deliverMessages()
{
    // Until this has run, a ChangeCounter still shows its old count, so both "one notice" and "no
    // notice" checks need it first.
    EXPECT_TRUE (kestrum::test::deliverPendingMessages());
}

/** Stands in for the plug-in state: saves and restores one value, "punch", under "Parameters". */
struct StateListener : parv::PresetManagerListener
{
    void restoreStateFrom (const juce::XmlElement* element, bool fullRestore) override
    {
        // A fatal assertion leaves just this callback, not the test that caused it; the test goes
        // on with nothing added to the list.
        ASSERT_NE (element, nullptr);
        EXPECT_FALSE (fullRestore) << "presets are always partial restores";

        // The marker keeps a restore without the child element visible as an entry, distinct from
        // a preset whose "punch" is empty.
        if (auto* params = element->getChildByName ("Parameters"))
            restored.add (params->getStringAttribute ("punch"));
        else
            restored.add ("<no Parameters>");
    }

    void saveStateTo (juce::XmlElement* element, bool withPresetLocation) override
    {
        ASSERT_NE (element, nullptr);
        // A preset file must not carry the location of a preset; the saving test checks the
        // written file for the same rule.
        EXPECT_FALSE (withPresetLocation);
        element->createNewChildElement ("Parameters")->setAttribute ("punch", punch);
    }

    // What the next save writes. Restoring does not change it, so applied values show up in the
    // list and not here.
    juce::String punch { "0.5" };
    // One entry per restore, in order, so the size also counts the calls: a listener registered
    // twice would leave two entries after one load.
    juce::StringArray restored;
};

// Registered for exactly its own lifetime. Declare it after the manager it watches, so that it is
// destroyed first; its destructor still uses the broadcaster.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    // Change messages sent before the loop runs are merged into one callback. A count of 1
    // therefore means that something was announced, and 0 that nothing was.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }

    juce::ChangeBroadcaster& broadcaster;
    int calls = 0;
};

// The product attribute brings its own trailing space, so passing "" leaves a well-formed tag
// without that attribute. Texts are inserted without XML escaping: quotes, ampersands or angle
// brackets in an argument would break the document.
juce::String presetText (const juce::String& punch, const juce::String& tag = "Parlovane", const juce::String& productAttribute = "product=\"Kestrum\" ")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " " + productAttribute + "version=\"1.0.1\">\n"
           + "  <Parameters punch=\"" + punch + "\"/>\n</" + tag + ">\n";
}

class PresetManagerTest : public ::testing::Test
{
protected:
    juce::File root() const { return kestrum::test::TempHome::appData().getChildFile ("Parlovane/Kestrum"); }
    // The same name as in the product info below, with the folder "Presets" in front and the
    // extension added.
    juce::File factoryDefault() const { return root().getChildFile ("Presets/Default/Default Preset.pv"); }

    /** A preset of this product whose "punch" is its own path below the home folder, so that
        tests can tell which file was applied. */
    juce::File writePreset (const juce::File& file)
    {
        // The folder has to exist before the text can be written into it.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (presetText (nameOf (file))));
        return file;
    }

    // Expected values go through this function too, so comparisons do not depend on where the
    // temporary home lies or on the platform's path separator.
    juce::String nameOf (const juce::File& file) const { return file.getRelativePathFrom (home.getHome()); }

    // The hook is set after construction, so it catches failures from later calls, not from the
    // constructor. It captures the fixture, which therefore has to outlive the manager.
    std::unique_ptr<parv::PresetManager> makeManager()
    {
        auto manager = std::make_unique<parv::PresetManager> (info, prefs);
        manager->showSaveFailure = [this] (const juce::String& title, const juce::String& message)
        {
            messageBoxes.add (title + ": " + message);
        };
        return manager;
    }

    // Members are built in this order and destroyed in reverse: the temporary home exists before
    // the preferences are made and outlasts them, and the product info is ready when the
    // preferences take it.
    kestrum::test::TempHome home;
    parv::ProductInfo info { "Kestrum", "1.0.1", "Default/Default Preset" };
    parv::PreferenceManager prefs { info };
    StateListener state;
    juce::StringArray messageBoxes;
};

// Nothing has been written to the home folder here, so the default is selected by path although no
// such file exists.
TEST_F (PresetManagerTest, FirstStartCreatesTheFoldersAndSelectsTheMissingFactoryDefault)
{
    auto presets = makeManager();

    EXPECT_TRUE (root().getChildFile ("Presets").isDirectory());
    EXPECT_TRUE (root().getChildFile ("User").isDirectory());
    EXPECT_EQ (presets->getRootFolder(), root());
    EXPECT_EQ (presets->getCurrentPresetPath(), factoryDefault().getFullPathName());
    EXPECT_EQ (presets->getCurrentPresetName(), "Default Preset");
    EXPECT_EQ (presets->getInitPresetFile(), root().getChildFile ("Presets/Factory Reset.pv"));

    presets->addListener (&state);
    // Registration would apply the current preset, but there is no file to read, so the listener
    // hears nothing.
    EXPECT_TRUE (state.restored.isEmpty());
    presets->removeListener (&state);
}

// The preference is read when a manager is made and the result is applied when a listener
// registers, so each case builds a new manager after its files and preference are in place.
TEST_F (PresetManagerTest, RegistrationAppliesThePreferredOrElseTheFactoryDefault)
{
    struct Case
    {
        const char* name;
        const char* preferred; // below the preset root; nullptr: no preference
        // When true, the text "User/Mine.pv" is stored as it stands. That file does exist below
        // the root, yet the factory default is expected, because a relative path is not accepted
        // as a preference.
        bool storedAsRelativePath;
        const char* expected;  // the file selected and applied, below the preset root
    };

    // The preferences object lives across the whole loop, so the case without a preference stands
    // first, before a value has been stored.
    const Case cases[] = {
        { "no preference", nullptr, false, "Presets/Default/Default Preset.pv" },
        { "preferred user preset", "User/Mine.pv", false, "User/Mine.pv" },
        { "preferred file deleted", "User/Gone.pv", false, "Presets/Default/Default Preset.pv" },
        { "preferred file foreign", "User/Foreign.pv", false, "Presets/Default/Default Preset.pv" },
        { "preference is a relative path", "User/Mine.pv", true, "Presets/Default/Default Preset.pv" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        home.clear();
        state.restored.clear();
        writePreset (factoryDefault());
        writePreset (root().getChildFile ("User/Mine.pv"));
        // Well-formed and with the right root tag; just the product name rules it out.
        root().getChildFile ("User/Foreign.pv").replaceWithText (presetText ("foreign", "Parlovane", "product=\"Other\" "));

        if (c.preferred != nullptr)
            prefs.setString ("DefaultPreset", c.storedAsRelativePath ? juce::String (c.preferred)
                                                                     : root().getChildFile (c.preferred).getFullPathName());

        auto presets = makeManager();
        const auto expected = root().getChildFile (c.expected);
        EXPECT_EQ (presets->getCurrentPresetPath(), expected.getFullPathName());

        presets->addListener (&state);
        // Comparing with a one-element list checks both the file and that registration applied it
        // a single time.
        EXPECT_EQ (state.restored, juce::StringArray (nameOf (expected)));
        presets->removeListener (&state);
    }
}

TEST_F (PresetManagerTest, DefaultPresetCommandFallsBackToTheFactoryDefaultAndAppliesIt)
{
    writePreset (factoryDefault());
    const auto mine = writePreset (root().getChildFile ("User/Mine.pv"));
    auto presets = makeManager();
    presets->addListener (&state);

    presets->loadPreset (mine);
    // Stores the full path of the current preset, which is why the load has to come first.
    presets->setCurrentAsDefault();
    EXPECT_EQ (prefs.getString ("DefaultPreset", {}), mine.getFullPathName());

    // The preference now points at a file that is gone, which forces the fallback.
    mine.deleteFile();
    // Drops the entries left by registration and by loading the user preset.
    state.restored.clear();
    presets->loadDefaultPreset();

    EXPECT_EQ (presets->getCurrentPresetPath(), factoryDefault().getFullPathName());
    EXPECT_EQ (state.restored, juce::StringArray (nameOf (factoryDefault())));
    presets->removeListener (&state);
}

TEST_F (PresetManagerTest, LoadingAppliesAPartialRestoreAndAnnouncesTheNewCurrentPreset)
{
    // Neither the extension nor the version attribute decides what loads.
    const auto preset = home.getHome().getChildFile ("Other/Thing.xml");
    preset.getParentDirectory().createDirectory();
    // Differs from a saved preset in three ways: the extension is "xml", there is no version
    // attribute, and the file lies outside the preset root.
    preset.replaceWithText ("<Parlovane product=\"Kestrum\"><Parameters punch=\"0.8\"/></Parlovane>");

    auto presets = makeManager();
    presets->addListener (&state);
    ChangeCounter changes (*presets);

    presets->loadPreset (preset);
    deliverMessages();

    // The factory default was not written in this test, so registration added nothing and "0.8" is
    // the sole entry.
    EXPECT_EQ (state.restored, juce::StringArray ("0.8"));
    EXPECT_EQ (presets->getCurrentPresetPath(), preset.getFullPathName());
    EXPECT_EQ (presets->getCurrentPresetName(), "Thing");
    EXPECT_EQ (changes.calls, 1);
    presets->removeListener (&state);
}

TEST_F (PresetManagerTest, FilesThatAreNotPresetsOfThisProductChangeNothing)
{
    struct Case
    {
        // Also used as the file name, so it must be valid there and unique within the table.
        const char* name;
        juce::String text; // empty: a folder of that name
    };

    // Most entries break one condition of an otherwise acceptable preset. For the looping entity,
    // coming back from the load at all is already part of the check.
    const Case cases[] = {
        { "root tag differs in case", presetText ("1", "parlovane") },
        { "product missing", presetText ("1", "Parlovane", "") },
        { "product differs", presetText ("1", "Parlovane", "product=\"Kestrum-Free\" ") },
        { "product differs in case", presetText ("1", "Parlovane", "product=\"kestrum\" ") },
        { "not xml", "Parlovane product=Kestrum" },
        // The framework's reader expands this entity for ever, its text growing.
        { "document type with a looping entity",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE Parlovane [<!ENTITY p \"<PARAM id='KesmPunch' val;ue=&0.1'/>\">]>\n"
          "<Parlovane product=\"Kestrum\" version=\"1.0.1\"><Parameters>&p;&p;</Parameters></Parlovane>\n" },
        { "document type in lower case",
          "<!doctype Parlovane>\n<Parlovane product=\"Kestrum\" version=\"1.0.1\"><Parameters punch=\"1\"/></Parlovane>" },
        { "empty file", " " },
        { "a folder", {} },
    };

    // A valid current preset has to be in place, so that an unwanted change of selection or a
    // second restore would be noticed.
    writePreset (factoryDefault());
    auto presets = makeManager();
    presets->addListener (&state);
    state.restored.clear();
    ChangeCounter changes (*presets);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = presets->getUserFolder().getChildFile (juce::String (c.name) + ".pv");

        // An empty text marks the folder case, which is why the "empty file" case holds a single
        // space.
        if (c.text.isEmpty())
            ASSERT_TRUE (file.createDirectory());
        else
            ASSERT_TRUE (file.replaceWithText (c.text));

        // Kept to show that a refused load leaves the file as it was. For the folder case just its
        // existence is compared.
        const auto stored = file.loadFileAsString();

        presets->loadPreset (file);
        deliverMessages();

        EXPECT_TRUE (state.restored.isEmpty());
        EXPECT_EQ (presets->getCurrentPresetPath(), factoryDefault().getFullPathName());
        EXPECT_EQ (changes.calls, 0);
        EXPECT_TRUE (c.text.isEmpty() ? file.isDirectory() : file.loadFileAsString() == stored);
    }

    // A path without a file and a null File are ignored in the same way.
    presets->loadPreset (presets->getUserFolder().getChildFile ("Missing.pv"));
    presets->loadPreset (juce::File());
    EXPECT_TRUE (state.restored.isEmpty());
    presets->removeListener (&state);
}

TEST_F (PresetManagerTest, ADocumentTypeInAPresetCannotPullInOtherFiles)
{
    // The external document type declares the entity that the preset uses, so its text can reach
    // the listener just by reading this second file.
    const auto secret = home.getHome().getChildFile ("secret.dtd");
    secret.replaceWithText ("<!ENTITY secret \"SECRET\">");
    const auto preset = root().getChildFile ("User/Entity.pv");
    preset.getParentDirectory().createDirectory();
    preset.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE Parlovane SYSTEM \"" + secret.getFullPathName() + "\">\n"
                            "<Parlovane product=\"Kestrum\"><Parameters punch=\"&secret;\"/></Parlovane>");

    auto presets = makeManager();
    presets->addListener (&state);
    presets->loadPreset (preset);

    // Refusing the preset and loading it without the entity's text both pass; what counts is that
    // the text does not arrive.
    for (auto& value : state.restored)
        EXPECT_FALSE (value.contains ("SECRET"));

    presets->removeListener (&state);
}

TEST_F (PresetManagerTest, SavingWritesThisProductsPresetAndMakesItCurrent)
{
    auto presets = makeManager();
    presets->addListener (&state);
    ChangeCounter changes (*presets);
    // Different from the listener's initial "0.5", so the value read back must come from this
    // save.
    state.punch = "0.25";

    const auto target = presets->getUserFolder().getChildFile ("Saved.pv");
    presets->savePreset (target);
    deliverMessages();

    EXPECT_TRUE (target.loadFileAsString().startsWith ("<?xml"));
    auto xml = juce::parseXML (target);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parlovane");
    EXPECT_EQ (xml->getStringAttribute ("product"), "Kestrum");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.0.1");
    // The single child is the "Parameters" element added by the listener.
    EXPECT_EQ (xml->getNumChildElements(), 1);
    EXPECT_FALSE (xml->hasAttribute ("PresetLocation"));
    EXPECT_EQ (presets->getCurrentPresetPath(), target.getFullPathName());
    EXPECT_EQ (changes.calls, 1);
    EXPECT_TRUE (messageBoxes.isEmpty());

    // Completes the round trip. Looking at the last entry makes earlier restores irrelevant.
    presets->loadPreset (target);
    EXPECT_EQ (state.restored.strings.getLast(), "0.25");
    presets->removeListener (&state);
}

TEST_F (PresetManagerTest, UnwritableTargetShowsTheWarningOnceAndKeepsTheCurrentPreset)
{
    // An ordinary file used as a parent folder below, so a path through it cannot be created.
    const auto blocker = home.getHome().getChildFile ("file.pv");
    blocker.replaceWithText ("not a folder");
    const auto emptyFolder = home.getHome().getChildFile ("Empty.pv");
    emptyFolder.createDirectory();
    const auto fullFolder = home.getHome().getChildFile ("Full.pv");
    // Creating the file also creates the folder around it, which leaves a folder that is not
    // empty.
    fullFolder.getChildFile ("inside.txt").create();

    // In order: below an ordinary file, below a missing folder, onto an empty folder, onto a
    // filled folder, and no file at all.
    const juce::File targets[] = {
        blocker.getChildFile ("Below.pv"),
        home.getHome().getChildFile ("Missing/Folder.pv"),
        emptyFolder,
        fullFolder,
        juce::File(),
    };

    auto presets = makeManager();
    presets->addListener (&state);
    ChangeCounter changes (*presets);

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        // Emptied per target, so the size check below means one warning for each failed save.
        messageBoxes.clear();
        presets->savePreset (target);
        deliverMessages();

        ASSERT_EQ (messageBoxes.size(), 1);
        EXPECT_EQ (messageBoxes[0], "PluginCore: Unable to save preset to the chosen location. This may be a permissions problem. "
                                    "Please check permissions on the chosen location.");
        // The selected default does not exist on disk either; a failed save must still leave that
        // selection alone.
        EXPECT_EQ (presets->getCurrentPresetPath(), factoryDefault().getFullPathName());
        EXPECT_EQ (changes.calls, 0);
    }

    // A failed save must not have replaced or removed what stood at the target.
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_TRUE (fullFolder.getChildFile ("inside.txt").existsAsFile());
    presets->removeListener (&state);
}

TEST_F (PresetManagerTest, ReadOnlyFolderShowsTheWarningOnceAndKeepsTheCurrentPreset)
{
    const auto folder = home.getHome().getChildFile ("ReadOnly");
    folder.createDirectory();
    ASSERT_TRUE (folder.setReadOnly (true));

    // Some users, such as root, can write in spite of the read-only flag. Trying it first tells
    // whether the save can fail here at all.
    const auto probe = folder.getChildFile ("probe");
    if (probe.create())
    {
        probe.deleteFile();
        // Write permission is given back on both ways out, so that the folder can be deleted
        // afterwards.
        folder.setReadOnly (false);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }

    auto presets = makeManager();
    presets->savePreset (folder.getChildFile ("Preset.pv"));
    deliverMessages();

    EXPECT_EQ (messageBoxes.size(), 1);
    EXPECT_EQ (presets->getCurrentPresetPath(), factoryDefault().getFullPathName());
    // Nothing may remain in the folder, including a partly written or temporary file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    folder.setReadOnly (false);
}

TEST_F (PresetManagerTest, RegisteringAppliesTheCurrentPresetOnceWithoutAnnouncingIt)
{
    writePreset (factoryDefault());
    auto presets = makeManager();
    ChangeCounter changes (*presets);

    // A null listener is ignored, and the second registration of the same listener below adds
    // nothing.
    presets->addListener (nullptr);
    presets->addListener (&state);
    presets->addListener (&state);
    deliverMessages();
    EXPECT_EQ (changes.calls, 0);
    EXPECT_EQ (presets->getCurrentPresetPath(), factoryDefault().getFullPathName());

    // Starts the count afresh, so the single entry after the load shows how often the listener is
    // registered.
    state.restored.clear();
    presets->loadPreset (factoryDefault());
    EXPECT_EQ (state.restored.size(), 1) << "registered twice";

    // One removal is enough after two registrations: the next load leaves the size at 1.
    presets->removeListener (&state);
    presets->loadPreset (factoryDefault());
    EXPECT_EQ (state.restored.size(), 1);
}

TEST_F (PresetManagerTest, CurrentPresetAcceptsOnlyAbsolutePaths)
{
    auto presets = makeManager();
    const auto before = presets->getCurrentPresetPath();

    // Empty text, a path with a folder and a bare file name are all ignored, leaving the previous
    // selection.
    for (auto* path : { "", "User/Mine.pv", "Mine.pv" })
    {
        presets->setCurrentPresetFile (path);
        EXPECT_EQ (presets->getCurrentPresetPath(), before) << path;
    }

    // The file does not exist: selecting a path does not need one, unlike loading.
    const auto absolute = home.getHome().getChildFile ("Elsewhere/X.pv").getFullPathName();
    presets->setCurrentPresetFile (absolute);
    EXPECT_EQ (presets->getCurrentPresetPath(), absolute);
}

TEST_F (PresetManagerTest, CurrentPathCanBeReadFromAnotherThreadWhileItChanges)
{
    auto presets = makeManager();
    // The two paths differ in length and content, so a mixture of both would match neither.
    const auto a = home.getHome().getChildFile ("A.pv").getFullPathName();
    const auto b = home.getHome().getChildFile ("Somewhat longer name of B.pv").getFullPathName();
    // Set before the reader starts; otherwise the initial default path would be counted as a torn
    // read.
    presets->setCurrentPresetFile (a);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread reader ([&]
    {
        while (! done)
        {
            const auto path = presets->getCurrentPresetPath();
            if (path != a && path != b)
                ++torn;
        }
    });

    // Even steps set the longer path and odd ones the shorter, so every call changes the value
    // while the reader runs.
    for (int i = 0; i < 20000; ++i)
        presets->setCurrentPresetFile (i % 2 == 0 ? b : a);

    // Must come before the join, since the reader loops until it sees the flag.
    done = true;
    reader.join();
    EXPECT_EQ (torn, 0);
}

// Adds a fixed tree of presets and a registered manager. Stepping works on what lies on disk, so
// the layout and the sort order of these names decide the expected results.
class PresetSteppingTest : public PresetManagerTest
{
protected:
    void SetUp() override
    {
        for (auto* path : { "Presets/A/a1.pv", "Presets/A/a2.pv", "Presets/B/b1.pv", "Presets/B/b2.pv", "Presets/C/c1.pv",
                            "Presets/Factory Reset.pv", "User/u1.pv" })
            writePreset (root().getChildFile (path));

        // "Bare" sorts between "B" and "C" and holds no preset, so stepping from B to C has to
        // pass over it. The text file in "A" sorts after a2 and must not count as the next preset.
        root().getChildFile ("Presets/Bare/readme.txt").create();
        root().getChildFile ("Presets/A/notes.txt").create();

        // These folders lie outside the preset root, so stepping there depends on the neighbours
        // of the current file and not on the root.
        for (auto* path : { "Only/Pair/p1.pv", "Only/Pair/p2.pv", "Lone/Single/s1.pv", "Foreign/Set/f1.pv", "Foreign/Set/f3.pv" })
            writePreset (home.getHome().getChildFile (path));

        // Placed between f1 and f3 in sort order, so a forward step from f1 meets it first.
        home.getHome().getChildFile ("Foreign/Set/f2.pv").replaceWithText (presetText ("f2", "Parlovane", "product=\"Other\" "));

        presets = makeManager();
        presets->addListener (&state);
        state.restored.clear();
    }

    // The base fixture owns the listener and the manager is still alive here, so it can be
    // unregistered even after a failed assertion.
    void TearDown() override { presets->removeListener (&state); }

    juce::File fileFor (const juce::String& path) const
    {
        // "User/u1.pv" is looked up below the preset root, "Lone/Single/s1.pv" directly below the
        // home folder.
        return path.startsWith ("Presets/") || path.startsWith ("User/") ? root().getChildFile (path)
                                                                          : home.getHome().getChildFile (path);
    }

    // As a member of the derived class it is destroyed before the base's preferences and home
    // folder, which it was built on.
    std::unique_ptr<parv::PresetManager> presets;
};

TEST_F (PresetSteppingTest, StepsThroughFoldersInFileOrderAndWrapsAtBothEnds)
{
    struct Case
    {
        const char* from;
        // 0 steps forwards and 1 backwards; 2 stands for a value that is neither.
        int direction;
        const char* to;
    };

    const Case cases[] = {
        { "Presets/A/a1.pv", 0, "Presets/A/a2.pv" },
        { "Presets/A/a2.pv", 1, "Presets/A/a1.pv" },
        { "Presets/A/a2.pv", 0, "Presets/B/b1.pv" },        // into the next folder, skipping none
        { "Presets/B/b1.pv", 1, "Presets/A/a2.pv" },        // into the previous folder's last
        { "Presets/B/b2.pv", 0, "Presets/C/c1.pv" },        // over the folder without presets
        { "Presets/C/c1.pv", 0, "Presets/A/a1.pv" },        // wraps from the last folder
        { "Presets/A/a1.pv", 1, "Presets/C/c1.pv" },        // wraps from the first folder
        { "User/u1.pv", 0, "Presets/Factory Reset.pv" },    // root's folders: Presets (loose files only), User
        { "Presets/Factory Reset.pv", 0, "User/u1.pv" },
        { "Presets/Factory Reset.pv", 1, "User/u1.pv" },
        { "Only/Pair/p2.pv", 0, "Only/Pair/p1.pv" },        // the only preset folder wraps in itself
        { "Only/Pair/p1.pv", 1, "Only/Pair/p2.pv" },
        { "Lone/Single/s1.pv", 0, "Lone/Single/s1.pv" },    // a single preset is reloaded
        { "Lone/Single/s1.pv", 1, "Lone/Single/s1.pv" },
        { "Presets/B/b1.pv", 2, "Presets/B/b1.pv" },        // no direction: reloads the current one
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " " + juce::String (c.direction));
        // Loading sets the starting point, and its own restore is then cleared, so the list holds
        // just what the step applied.
        presets->loadPreset (fileFor (c.from));
        state.restored.clear();

        presets->stepPreset (c.direction);

        const auto expected = fileFor (c.to);
        EXPECT_EQ (presets->getCurrentPresetPath(), expected.getFullPathName());
        // A step that lands on the same file still has to restore it once, as the "Lone" cases
        // show.
        EXPECT_EQ (state.restored, juce::StringArray (nameOf (expected)));
    }
}

TEST_F (PresetSteppingTest, ForeignFileStopsSteppingAtIt)
{
    const auto first = fileFor ("Foreign/Set/f1.pv");
    presets->loadPreset (first);
    state.restored.clear();

    // A refused step does not move the position: the second one starts from f1 again and meets f2
    // again, instead of going on to f3.
    for (int step = 0; step < 2; ++step)
    {
        presets->stepPreset (0);
        EXPECT_EQ (presets->getCurrentPresetPath(), first.getFullPathName());
    }

    EXPECT_TRUE (state.restored.isEmpty());

    // "Set" is the sole folder in "Foreign", so going back from its first file wraps to its last,
    // f3, without touching f2.
    presets->stepPreset (1);
    EXPECT_EQ (state.restored, juce::StringArray (nameOf (fileFor ("Foreign/Set/f3.pv")))) << "backwards wraps to f3";
}

TEST_F (PresetSteppingTest, CurrentPresetMissingFromItsFolderStopsStepping)
{
    ChangeCounter changes (*presets);

    // The missing factory default at start, then a preset deleted after loading.
    for (const auto& current : { factoryDefault(), fileFor ("Presets/A/a2.pv") })
    {
        SCOPED_TRACE (current.getFullPathName());
        // Selects without applying, so the file may be missing. The factory default was not
        // written by the set-up; a2 exists until the deletion below.
        presets->setCurrentPresetFile (current.getFullPathName());
        current.deleteFile();
        // Selecting may have posted a notice. It is delivered and the counter reset, so the final
        // check sees just what stepping announces.
        deliverMessages();
        changes.calls = 0;

        presets->stepPreset (0);
        presets->stepPreset (1);
        deliverMessages();

        EXPECT_EQ (presets->getCurrentPresetPath(), current.getFullPathName());
        EXPECT_TRUE (state.restored.isEmpty());
        EXPECT_EQ (changes.calls, 0);
    }
}
} // namespace
