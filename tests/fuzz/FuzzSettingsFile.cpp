// The settings text file: whatever it holds, the table has its three entries, reading never
// writes the file, a plain text file is read by its line rules, and rewriting the table keeps
// every value it read.

#include "tests/fuzz/FuzzSupport.h"

#include "core/prefs/SettingsStore.h"

namespace
{
using namespace kestrum::fuzz;
namespace Store = parv::SettingsStore;

/** The line rules, on plain text: lines end at LF, CR LF or CR; lines shorter than two characters
    are skipped; a line of exactly two colon-separated tokens whose first is a key sets that entry. */
std::vector<std::string> readByTheRules (const std::string& text)
{
    const char* keys[] { "uiscale", "checkforupdates", "" };
    std::vector<std::string> values { "0.65", "1", "0" };
    std::vector<std::string> lines;
    std::string line;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == '\n' || c == '\r')
        {
            lines.push_back (line);
            line.clear();

            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
        {
            line += c;
        }
    }

    if (! line.empty())
        lines.push_back (line);

    for (const auto& l : lines)
    {
        if (l.size() < 2)
            continue;

        const auto colon = l.find (':');

        if (colon == std::string::npos || l.find (':', colon + 1) != std::string::npos)
            continue;

        for (size_t k = 0; k < values.size(); ++k)
            if (l.compare (0, colon, keys[k]) == 0 && colon == std::string (keys[k]).size())
                values[k] = l.substr (colon + 1);
    }

    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    startEnvironment();

    const auto file = Store::getFolder (Store::productFolderName).getChildFile (".settings");
    const juce::MemoryBlock written (data, size);
    check (writeFile (file, data, size), "the settings file is written");

    Store::resetForTesting();
    const auto values = Store::loadAll();
    check (values.size() == static_cast<size_t> (Store::numEntries), "the table has its three entries");

    juce::MemoryBlock afterReading;
    file.loadFileAsData (afterReading);
    check (sameBytes (afterReading, written), "reading the table leaves the file as it was");

    const std::string text (reinterpret_cast<const char*> (data), size);

    if (isPlainText (text))
    {
        const auto expected = readByTheRules (text);

        for (size_t k = 0; k < expected.size(); ++k)
            check (values[k].toStdString() == expected[k], "plain text is read by the line rules");
    }

    for (int k = 0; k < Store::numEntries; ++k)
        check (Store::getValue (k) == values[static_cast<size_t> (k)], "an entry reads as in the table");

    check (Store::getValue (-1).isEmpty() && Store::getValue (Store::numEntries).isEmpty(), "an index outside the table reads as empty");

    // Rewriting the table from what was read, then reading it as a new module load would.
    Store::setValue (Store::checkForUpdatesEntry, values[Store::checkForUpdatesEntry]);
    Store::resetForTesting();
    check (Store::loadAll() == values, "rewriting the table keeps every value it read");
    return 0;
}
