#pragma once

#include <juce_core/juce_core.h>

namespace kestrum::test
{
/** A file or folder below the system's temporary folder that no other process picks, named by
    the process and at random: the test programs of several builds run at the same time. */
juce::File uniqueTempFile (const juce::String& prefix, const juce::String& suffix = {});

/** Points HOME at a fresh temporary folder for as long as it lives, so that the per-user
    application-data folder of the framework resolves below it. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File getHome() const { return home; }
    /** The per-user application-data folder as the framework resolves it now. */
    static juce::File appData();
    /** Removes everything below the temporary home, keeping the folder itself. */
    void clear();

private:
    juce::File home;
    juce::String previousHome;
    bool hadHome = false;
};
} // namespace kestrum::test
