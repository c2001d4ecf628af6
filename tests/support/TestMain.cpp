#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every test program writes its per-user files below a private home, never the developer's.
    kestrum::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;

    return RUN_ALL_TESTS();
}
