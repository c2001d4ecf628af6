/*
 * Keeps a fixed set of text settings in one shared table and mirrors it to a file. loadAll fills
 * the table once, defaults first and then whatever the file holds over them. getValue and setValue
 * both call it before they index, so neither depends on an earlier call. setValue changes the
 * table first and then writes all of it out, so lines with unknown keys are gone from the file
 * after a write.
 */
#include "core/prefs/SettingsStore.h"

#include <map>

namespace parv::SettingsStore
{
namespace
{
    struct EntryDefinition
    {
        const char* key;
        const char* defaultText;
    };

    // An entry's position here is its index in the table, so the order must follow the Entry enum.
    constexpr EntryDefinition definitions[numEntries] { { "uiscale", "0.65" },
                                                        { "checkforupdates", "1" },
                                                        { "", "0" } };

    // An empty vector stands for "not loaded yet", which loadAll detects by its size.
    std::vector<juce::String>& table()
    {
        static std::vector<juce::String> values;
        return values;
    }

    juce::File getSettingsFile()
    {
        auto file = getFolder (productFolderName).getChildFile (".settings");

        // A file created here is empty, so reading it leaves the defaults in place.
        if (! file.existsAsFile())
            file.create();

        return file;
    }

    void applyFileText (std::vector<juce::String>& values, const juce::String& text)
    {
        std::map<juce::String, int> indexByKey;

        for (int i = 0; i < numEntries; ++i)
            indexByKey[definitions[i].key] = i;

        juce::StringArray lines;
        lines.addLines (text);

        for (const auto& line : lines)
        {
            if (line.length() < 2)
                continue;

            juce::StringArray tokens;
            tokens.addTokens (line, ":", "");

            // "uiscale:0.8" splits into two tokens and is taken; a line without a colon gives one
            // and is skipped.
            if (tokens.size() != 2)
                continue;

            // Unknown keys are ignored, and for a key on several lines the last one wins.
            if (const auto found = indexByKey.find (tokens[0]); found != indexByKey.end())
                values[(size_t) found->second] = tokens[1];
        }
    }
} // namespace

std::vector<juce::String> loadAll()
{
    auto& values = table();

    if (values.size() != (size_t) numEntries)
    {
        values.clear();

        for (const auto& definition : definitions)
            values.emplace_back (definition.defaultText);

        applyFileText (values, getSettingsFile().loadFileAsString());
    }

    return values;
}

juce::String getValue (int index)
{
    const auto values = loadAll();

    if (! juce::isPositiveAndBelow (index, (int) numEntries))
        return {};

    return values[(size_t) index];
}

void setValue (int index, const juce::String& value)
{
    // Called only to fill the table; the returned copy is dropped.
    loadAll();

    if (! juce::isPositiveAndBelow (index, (int) numEntries))
        return;

    auto& values = table();
    values[(size_t) index] = value;

    juce::StringArray lines;

    for (int i = 0; i < numEntries; ++i)
        lines.add (juce::String (definitions[i].key) + ":" + values[(size_t) i]);

    // With no file to replace, the write could only fail.
    if (const auto file = getSettingsFile(); file.existsAsFile())
        file.replaceWithText (lines.joinIntoString ("\n"), false, false, "\r\n");
}

juce::File getFolder (const juce::String& subfolder)
{
    const auto makerFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Parlovane");

    if (subfolder.isEmpty())
        return makerFolder;

    const auto folder = makerFolder.getChildFile (subfolder);

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

#ifdef KESTRUM_TESTLIB
void resetForTesting()
{
    table().clear();
}
#endif
} // namespace parv::SettingsStore
