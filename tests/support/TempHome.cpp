/*
 * Builds random temporary paths and swaps HOME for one of them between the construction and the
 * destruction of a TempHome.
 */
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <unistd.h>

namespace kestrum::test
{
juce::File uniqueTempFile (const juce::String& prefix, const juce::String& suffix)
{
    // Only composes a path: the caller creates the file or folder.
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-"
                       + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + suffix);
}

TempHome::TempHome()
{
    if (auto* current = std::getenv ("HOME"))
    {
        // Copied at once, because the setenv below may invalidate the pointer from getenv.
        previousHome = current;
        hadHome = true;
    }

    home = uniqueTempFile ("kestrum-test-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

TempHome::~TempHome()
{
    if (hadHome)
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);

    home.deleteRecursively();
}

juce::File TempHome::appData()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

void TempHome::clear()
{
    // Lists direct children only, as deleteRecursively takes whatever lies below each of them.
    for (auto& child : home.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        child.deleteRecursively();
}
} // namespace kestrum::test
