#include "tests/support/TempHome.h"

#include <cstdlib>

namespace kestrum::test
{
TempHome::TempHome()
{
    if (auto* current = std::getenv ("HOME"))
    {
        previousHome = current;
        hadHome = true;
    }

    home = juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getNonexistentChildFile ("kestrum-test-home-" + juce::String (juce::Time::currentTimeMillis()), {}, false);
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
