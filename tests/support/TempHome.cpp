#include "tests/support/TempHome.h"

#include <cstdlib>
#include <unistd.h>

namespace kestrum::test
{
TempHome::TempHome()
{
    if (auto* current = std::getenv ("HOME"))
    {
        previousHome = current;
        hadHome = true;
    }

    // Test programs run in parallel: the process id keeps their homes apart.
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto name = "kestrum-test-home-" + juce::String ((int) ::getpid()) + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    home = base.getChildFile (name);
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
    for (auto& child : home.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        child.deleteRecursively();
}
} // namespace kestrum::test
