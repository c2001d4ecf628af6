#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace parv
{
/** A few per-user settings of the free edition, kept as "key:value" lines in a small text file.

    There is one table per loaded module, shared by every plug-in instance in the process. The file
    is read on the first access only; every change rewrites it whole. Nobody is notified of changes.
    Message thread only: the table has no lock.
*/
namespace SettingsStore
{
    /** Indices of the table's entries. */
    enum Entry
    {
        uiScaleEntry = 0,
        checkForUpdatesEntry = 1,
        unnamedEntry = 2,
        numEntries = 3
    };

    /** The free edition's own folder below the maker's, where the settings file and the update
        marker live. */
    inline constexpr const char* productFolderName = "Kestrum-Free";

    /** A copy of the table. The first call in the module fills it from the defaults and the file. */
    std::vector<juce::String> loadAll();

    /** The entry's text, or empty text for an index outside the table. */
    juce::String getValue (int index);

    /** Replaces the entry and rewrites the file from the whole table. An index outside the table
        is ignored. A failed write is not reported; the value stays in the table. */
    void setValue (int index, const juce::String& value);

    /** The maker's folder in the user's application data, with subfolder as its child when not
        empty. A named subfolder is created when missing; the maker's folder alone is not. */
    juce::File getFolder (const juce::String& subfolder);

   #ifdef KESTRUM_TESTLIB
    /** Forgets the table as a module unload would, so the next access reads the file again. */
    void resetForTesting();
   #endif
} // namespace SettingsStore
} // namespace parv
