/*
 * Checks a settings table of three text values that is kept in memory and mirrored to a small
 * file, inside a temporary home. Tests change the table through the store or put bytes on disk,
 * then compare the values returned with the raw file contents. The table outlives a single call
 * and is filled from disk once, so a test must call resetForTesting before the store will read the
 * file again.
 */
#include "core/prefs/SettingsStore.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
namespace Store = parv::SettingsStore;

juce::File settingsFolder() { return kestrum::test::TempHome::appData().getChildFile ("Parlovane/Kestrum-Free"); }
juce::File settingsFile() { return settingsFolder().getChildFile (".settings"); }

// Raw bytes with an explicit length, so line endings are compared exactly as stored.
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

void writeSettingsFile (const std::string& bytes)
{
    // The store may not have run yet, so the folder has to be made here before the file can be
    // written.
    settingsFolder().createDirectory();
    settingsFile().replaceWithData (bytes.data(), bytes.size());
}

std::vector<juce::String> strings (std::initializer_list<const char*> texts)
{
    return { texts.begin(), texts.end() };
}

/** Every test starts as a fresh module load in an empty home. */
class SettingsStore : public ::testing::Test
{
protected:
    // Resetting on both sides keeps one test's values out of the next. The home member is
    // constructed before SetUp and destroyed after TearDown, so both resets run while it exists.
    void SetUp() override { Store::resetForTesting(); }
    void TearDown() override { Store::resetForTesting(); }

    kestrum::test::TempHome home;
};

TEST_F (SettingsStore, FirstLoadCreatesFolderAndEmptyFileAndGivesDefaults)
{
    ASSERT_FALSE (settingsFolder().exists());

    EXPECT_EQ (Store::loadAll(), strings ({ "0.65", "1", "0" }));
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (settingsFile().getSize(), 0);
}

TEST_F (SettingsStore, SetValueWritesKeyColonValueLinesWithCrLfAndSurvivesReload)
{
    // Setting one entry writes the whole table, defaults included, with no line break after the
    // last line.
    Store::setValue (Store::checkForUpdatesEntry, "0");
    EXPECT_EQ (bytesOf (settingsFile()), "uiscale:0.65\r\ncheckforupdates:0\r\n:0");

    // The literal is split before the e because a hex escape would otherwise take it as another
    // digit.
    Store::setValue (Store::uiScaleEntry, juce::String::fromUTF8 (" gr\xc3\xb6\xc3\x9f" "e "));
    EXPECT_EQ (bytesOf (settingsFile()), "uiscale: gr\xc3\xb6\xc3\x9f" "e \r\ncheckforupdates:0\r\n:0");

    Store::resetForTesting();
    EXPECT_EQ (Store::loadAll(), (std::vector<juce::String> { juce::String::fromUTF8 (" gr\xc3\xb6\xc3\x9f" "e "), "0", "0" }));
}

TEST_F (SettingsStore, ReadingRulesApplyLineByLine)
{
    struct Case
    {
        const char* file;
        std::vector<juce::String> expected;
    };

    // A line with two colons is skipped, keys are case-sensitive, spaces stay in the value, and
    // the last valid line for a key wins. In the final case "0:1" is skipped and the later "0"
    // counts, after a lone CR as line end.
    const Case cases[] {
        { "checkforupdates:0:1", strings ({ "0.65", "1", "0" }) },
        { "x\r\ncheckforupdates\r\nvolume:3\r\nUISCALE:2\r\n:", strings ({ "0.65", "1", "0" }) },
        { ":7", strings ({ "0.65", "1", "7" }) },
        { "checkforupdates:", strings ({ "0.65", "", "0" }) },
        { "uiscale: 0.8 \t", strings ({ " 0.8 \t", "1", "0" }) },
        { "uiscale:1\nuiscale:2", strings ({ "2", "1", "0" }) },
        { "uiscale:0.9\r\ngarbage\r\ncheckforupdates:0:1\n\n:3\rcheckforupdates:0", strings ({ "0.9", "0", "3" }) },
    };

    for (const auto& c : cases)
    {
        Store::resetForTesting();
        writeSettingsFile (c.file);
        EXPECT_EQ (Store::loadAll(), c.expected) << c.file;
        EXPECT_EQ (bytesOf (settingsFile()), c.file) << "reading leaves the file alone";
    }
}

TEST_F (SettingsStore, ValueWithAColonIsWrittenButNotReadBack)
{
    // The table keeps "a:b", but after the reset its line has two colons and is skipped, so the
    // default "1" returns.
    Store::setValue (Store::checkForUpdatesEntry, "a:b");
    EXPECT_EQ (Store::getValue (Store::checkForUpdatesEntry), "a:b");
    EXPECT_EQ (bytesOf (settingsFile()), "uiscale:0.65\r\ncheckforupdates:a:b\r\n:0");

    Store::resetForTesting();
    EXPECT_EQ (Store::getValue (Store::checkForUpdatesEntry), "1");
}

TEST_F (SettingsStore, FileIsReadOncePerModuleLoad)
{
    writeSettingsFile ("checkforupdates:0");
    EXPECT_EQ (Store::getValue (Store::checkForUpdatesEntry), "0");

    // This second version goes unnoticed, and the next setValue overwrites it from the table, so
    // its 5 is lost.
    writeSettingsFile ("checkforupdates:1\r\n:5");
    EXPECT_EQ (Store::loadAll(), strings ({ "0.65", "0", "0" }));

    Store::setValue (Store::uiScaleEntry, "1.0");
    EXPECT_EQ (bytesOf (settingsFile()), "uiscale:1.0\r\ncheckforupdates:0\r\n:0");
}

TEST_F (SettingsStore, IndicesOutsideTheTable)
{
    // Puts a file on disk first, so the final comparison would show a write caused by a bad index.
    Store::setValue (Store::checkForUpdatesEntry, "0");
    const auto before = bytesOf (settingsFile());

    for (int index : { -1, 3 })
    {
        EXPECT_EQ (Store::getValue (index), "");
        Store::setValue (index, "x");
    }

    EXPECT_EQ (Store::loadAll(), strings ({ "0.65", "0", "0" }));
    EXPECT_EQ (bytesOf (settingsFile()), before);
}

TEST_F (SettingsStore, GetFolderCreatesOnlyANamedSubfolder)
{
    const auto maker = kestrum::test::TempHome::appData().getChildFile ("Parlovane");

    EXPECT_EQ (Store::getFolder ({}), maker);
    EXPECT_FALSE (maker.exists());

    EXPECT_EQ (Store::getFolder ("Kestrum-Free"), maker.getChildFile ("Kestrum-Free"));
    EXPECT_TRUE (maker.getChildFile ("Kestrum-Free").isDirectory());
}

TEST_F (SettingsStore, UnusableFolderKeepsDefaultsAndValuesInTheTable)
{
    // A plain file where the maker's folder should be: nothing below it can be created.
    const auto maker = kestrum::test::TempHome::appData().getChildFile ("Parlovane");
    maker.getParentDirectory().createDirectory();
    ASSERT_TRUE (maker.replaceWithText ("not a folder"));

    EXPECT_EQ (Store::loadAll(), strings ({ "0.65", "1", "0" }));

    Store::setValue (Store::checkForUpdatesEntry, "0");
    EXPECT_EQ (Store::getValue (Store::checkForUpdatesEntry), "0");
    // The store must not have replaced the blocking file with a folder.
    EXPECT_TRUE (maker.existsAsFile());
}
} // namespace
