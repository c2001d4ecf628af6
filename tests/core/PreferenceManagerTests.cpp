/*
 * Checks a small key and value store that keeps its data in one settings file and tells listeners
 * about changes. Several instances can work on the same file and meet only there: a store is on
 * disk when the setter returns, and a read reflects the file as it is at that moment. Notices to
 * listeners are posted and arrive later, so the tests deliver pending messages before counting
 * calls. A file that cannot be read gives the caller's defaults and is left untouched.
 */
#include "core/prefs/PreferenceManager.h"
#include "tests/support/TempHome.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
/** Delivers the notices posted so far (the broadcasts are asynchronous). */
void deliverMessages()
{
    EXPECT_TRUE (kestrum::test::deliverPendingMessages());
}

// Counts before running onCall, so a listener that removes itself inside the callback still has
// that call counted. An empty onCall is skipped.
struct CountingListener : parv::IPreferenceManagerListener
{
    void preferencesChanged() override
    {
        ++calls;

        if (onCall != nullptr)
            onCall();
    }

    int calls = 0;
    std::function<void()> onCall;
};

class PreferenceManagerTest : public ::testing::Test
{
protected:
    // The same folder that holds the presets.
    juce::File settingsFile() const
    {
        return kestrum::test::TempHome::appData().getChildFile ("Parlovane/Kestrum/Kestrum.settings");
    }

    // A member, so each test gets its own, set up before the test body creates a manager.
    kestrum::test::TempHome home;
    parv::ProductInfo info { "Kestrum", "1.0.1", "Default/Default Preset" };
};

TEST_F (PreferenceManagerTest, MissingFileGivesTheCallersDefaultsAndIsNotCreatedByReads)
{
    parv::PreferenceManager prefs (info);

    // Tooltips is read with 0 and then with 1. If a read stored its fallback, the second one would
    // come back as 0.
    for (auto [key, fallback] : { std::pair { "GlobalUISize", 100.0 }, std::pair { "Tooltips", 0.0 }, std::pair { "Tooltips", 1.0 } })
        EXPECT_EQ (prefs.getDouble (key, fallback), fallback) << key;

    EXPECT_EQ (prefs.getString ("DefaultPreset", "/presets/Default Preset.pv"), "/presets/Default Preset.pv");
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (PreferenceManagerTest, ValuesAreStoredAtOnceInTheFileBesideThePresets)
{
    {
        parv::PreferenceManager prefs (info);
        prefs.setDouble ("GlobalUISize", 125.0);
        prefs.setString ("DefaultPreset", "/some/where/Mine.pv");
        ASSERT_TRUE (settingsFile().existsAsFile()) << "written before the setter returns";
    }

    // A new instance, created after the first is gone, so the values can only come from the file.
    parv::PreferenceManager later (info);
    EXPECT_EQ (later.getDouble ("GlobalUISize", 100.0), 125.0);
    EXPECT_EQ (later.getString ("DefaultPreset", {}), "/some/where/Mine.pv");

    settingsFile().deleteFile();
    EXPECT_EQ (later.getDouble ("GlobalUISize", 100.0), 100.0) << "a removed file reads as empty";
}

TEST_F (PreferenceManagerTest, NumbersWithExponentsTooLongForAnIntReadAsTheirLimits)
{
    parv::PreferenceManager prefs (info);
    // 4294967298 is 2 to the 32nd plus 2. Wrapped into 32 bits the exponent would be 2 and the
    // text would read as 125, a believable size, instead of infinity.
    prefs.setString ("GlobalUISize", "1.25e4294967298");
    prefs.setString ("Tooltips", "-4e-4294967296");

    EXPECT_EQ (prefs.getDouble ("GlobalUISize", 100.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ (prefs.getDouble ("Tooltips", 1.0), 0.0);
    // Negative zero equals zero in a comparison, so the sign that the text carried needs a check
    // of its own.
    EXPECT_TRUE (std::signbit (prefs.getDouble ("Tooltips", 1.0)));

    // Leading zeros are no digits of the exponent's size.
    prefs.setString ("GlobalUISize", "125e0000000000000000");
    EXPECT_EQ (prefs.getDouble ("GlobalUISize", 100.0), 125.0);
}

TEST_F (PreferenceManagerTest, StoringAnEqualValueWritesNothingAndBroadcastsNothing)
{
    parv::PreferenceManager prefs (info);
    CountingListener listener;
    prefs.addListener (&listener);

    prefs.setDouble ("Tooltips", 1.0);
    // An old date serves as a marker: any rewrite of the file would replace it with the present
    // time.
    const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
    ASSERT_TRUE (settingsFile().setLastModificationTime (longAgo));

    prefs.setDouble ("Tooltips", 1.0);
    deliverMessages();

    EXPECT_EQ (settingsFile().getLastModificationTime(), longAgo) << "the second store rewrote the file";
    EXPECT_EQ (listener.calls, 1);
    // The listener is declared after the manager and is therefore destroyed first, so it has to be
    // unregistered before the test ends.
    prefs.removeListener (&listener);
}

TEST_F (PreferenceManagerTest, AnotherInstancesValueIsReadWithoutABroadcast)
{
    parv::PreferenceManager first (info);
    parv::PreferenceManager second (info);
    CountingListener listener;
    first.addListener (&listener);

    // Makes the first instance look at the store before the second one writes. The later read must
    // give 150 and not something remembered from here, while the listener hears only of stores
    // made through its own manager.
    EXPECT_EQ (first.getDouble ("GlobalUISize", 100.0), 100.0);
    second.setDouble ("GlobalUISize", 150.0);
    deliverMessages();

    EXPECT_EQ (first.getDouble ("GlobalUISize", 100.0), 150.0);
    EXPECT_EQ (listener.calls, 0);
    first.removeListener (&listener);
}

TEST_F (PreferenceManagerTest, AStoreKeepsWhatAnotherInstanceStoredSinceTheLastRead)
{
    parv::PreferenceManager first (info);
    parv::PreferenceManager second (info);

    // The first instance has now seen a state without Tooltips. Its own store of another key must
    // add to what is in the file, not write back that older view and drop the value stored in
    // between.
    EXPECT_EQ (first.getDouble ("Tooltips", 0.0), 0.0);
    second.setDouble ("Tooltips", 1.0);
    first.setDouble ("GlobalUISize", 80.0);

    parv::PreferenceManager third (info);
    EXPECT_EQ (third.getDouble ("Tooltips", 0.0), 1.0);
    EXPECT_EQ (third.getDouble ("GlobalUISize", 100.0), 80.0);
}

TEST_F (PreferenceManagerTest, AListenerRemovingItselfWhileCalledDoesNotDisturbTheOthers)
{
    parv::PreferenceManager prefs (info);
    CountingListener before, leaving, after;
    leaving.onCall = [&] { prefs.removeListener (&leaving); };

    // The one that leaves sits in the middle, so removing it during the call would shift the
    // listener behind it if the list were walked carelessly.
    for (auto* l : { &before, &leaving, &after })
        prefs.addListener (l);

    prefs.setDouble ("Tooltips", 1.0);
    // Delivered after each store, so that the two changes reach the listeners as two separate
    // calls.
    deliverMessages();
    prefs.setDouble ("Tooltips", 0.0);
    deliverMessages();

    EXPECT_EQ (before.calls, 2);
    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (after.calls, 2);

    prefs.removeListener (&before);
    prefs.removeListener (&after);
}

TEST_F (PreferenceManagerTest, NullListenerIsIgnoredAndAListenerIsRegisteredOnce)
{
    parv::PreferenceManager prefs (info);
    CountingListener listener;

    prefs.addListener (nullptr);
    prefs.addListener (&listener);
    prefs.addListener (&listener);
    prefs.setString ("DefaultPreset", "/a.pv");
    deliverMessages();
    EXPECT_EQ (listener.calls, 1);

    // One removal is enough although the listener was added twice; the store that follows must not
    // reach it.
    prefs.removeListener (&listener);
    prefs.removeListener (nullptr);
    prefs.setString ("DefaultPreset", "/b.pv");
    deliverMessages();
    EXPECT_EQ (listener.calls, 1);
}

TEST_F (PreferenceManagerTest, UnreadableFileGivesDefaultsAndIsNeverOverwritten)
{
    // The framework's binary form of a value list (which it would read, strings and all): the
    // magic number, the count, then name and value.
    juce::MemoryOutputStream binary;
    binary.write ("PROP", 4);
    binary.writeInt (1);
    binary.writeString ("GlobalUISize");
    binary.writeString ("150");

    // A document type whose entity the framework's reader expands for ever.
    const std::string looping = "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [<!ENTITY p \"a;b&c\">]>\n"
                                "<PROPERTIES><VALUE name=\"GlobalUISize\" val=\"&p;\"/></PROPERTIES>";

    // The same as UTF-16, after its byte order mark.
    juce::MemoryOutputStream utf16;
    // The mark's bytes, ff then fe, announce the low byte first, which is how writeShort stores
    // each character. The text is plain ASCII, so one character makes one 16-bit unit.
    utf16.writeByte ((char) 0xff);
    utf16.writeByte ((char) 0xfe);

    for (const auto c : looping)
        utf16.writeShort ((short) c);

    // Besides the prepared forms there is plain text, XML that breaks off, and sound XML with the
    // wrong root element. The binary and UTF-16 entries are built with an explicit size because
    // they contain zero bytes.
    const std::string contents[] = {
        "this is not xml",
        "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"GlobalUISize\" val=\"150\"",
        "<?xml version=\"1.0\"?>\n<SETTINGS><VALUE name=\"GlobalUISize\" val=\"150\"/></SETTINGS>",
        std::string (static_cast<const char*> (binary.getData()), binary.getDataSize()),
        looping,
        std::string (static_cast<const char*> (utf16.getData()), utf16.getDataSize()),
    };

    for (const auto& text : contents)
    {
        SCOPED_TRACE (text);
        home.clear();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
        // Kept as the reference for the check that neither setter touched the file.
        const auto stored = settingsFile().loadFileAsString();

        parv::PreferenceManager prefs (info);
        CountingListener listener;
        prefs.addListener (&listener);

        EXPECT_EQ (prefs.getDouble ("GlobalUISize", 100.0), 100.0);
        prefs.setDouble ("GlobalUISize", 80.0);
        prefs.setString ("DefaultPreset", "/x.pv");
        deliverMessages();

        EXPECT_EQ (settingsFile().loadFileAsString(), stored);
        // A refused store is dropped entirely: it is not held in memory for later reads, and the
        // listener is not told.
        EXPECT_EQ (prefs.getString ("DefaultPreset", "none"), "none");
        EXPECT_EQ (listener.calls, 0);

        // Once the file parses again, stores work again.
        settingsFile().deleteFile();
        prefs.setDouble ("GlobalUISize", 80.0);
        EXPECT_EQ (prefs.getDouble ("GlobalUISize", 100.0), 80.0);
        prefs.removeListener (&listener);
    }
}

TEST_F (PreferenceManagerTest, FolderInPlaceOfTheFileIsLeftAlone)
{
    // Creates a directory at the very path of the settings file. The store is then dropped, and
    // reads give the fallback.
    ASSERT_TRUE (settingsFile().createDirectory());
    parv::PreferenceManager prefs (info);

    prefs.setDouble ("GlobalUISize", 80.0);
    EXPECT_EQ (prefs.getDouble ("GlobalUISize", 100.0), 100.0);
    EXPECT_TRUE (settingsFile().isDirectory());
}
} // namespace
