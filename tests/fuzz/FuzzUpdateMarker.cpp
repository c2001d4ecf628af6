// The update check's marker file, as another instance, an older version or a damaged disk may
// have left it: within half a day it answers without a request, and whatever it holds gives a
// version number by the rules of the version text, or 0 where those rules give none.

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/VersionModel.h"

#include "gui/editor/UpdateCheck.h"

#include <algorithm>

namespace
{
using namespace kestrum::fuzz;

struct Fixture
{
    Fixture()
    {
        // Nothing answers here: a request would empty the marker, which the check below sees.
        parv::UpdateCheckTesting::setEndpointBase ("file:///nonexistent/kestrum-update-endpoint#");
    }
};

/** Plain text split as the marker is read: at LF, CR LF or a lone CR. */
std::vector<std::string> linesOf (const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;

    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' || text[i] == '\r')
        {
            lines.push_back (line);
            line.clear();

            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
        {
            line += text[i];
        }
    }

    if (! line.empty())
        lines.push_back (line);

    lines.resize (std::max<size_t> (lines.size(), 3));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    startEnvironment();
    static Fixture fixture;

    const std::string text (reinterpret_cast<const char*> (data), size);

    // The version text on its own, as the check parses its first line.
    const auto number = parv::parseVersionNumber (text);

    if (const auto expected = modelVersionNumber (text))
        check (number == *expected, "the version number follows its rules");

    (void) parv::versionNumberToString (number);

    // A marker written just now is fresh: the check answers from it.
    const auto marker = parv::getVersionCheckFile();
    check (writeFile (marker, data, size), "the marker is written");

    const auto result = parv::checkForUpdates();

    juce::MemoryBlock afterwards;
    marker.loadFileAsData (afterwards);
    check (sameBytes (afterwards, juce::MemoryBlock (data, size)), "a fresh marker answers without a request");

    if (isPlainText (text))
    {
        const auto lines = linesOf (text);
        check (std::get<0> (result) == parv::parseVersionNumber (lines[0]), "the first line gives the version");
        check (std::get<1> (result) == lines[1], "the second line is the first notice");
        check (std::get<2> (result) == lines[2], "the third line is the second notice");
    }

    return 0;
}
