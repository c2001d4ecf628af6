/*
 * Checks how a size record turns a stored scale index into a percentage and a factor, and how it
 * tells listeners about a change. Most cases work on a fresh record directly; the last one
 * attaches a listener and pumps the message loop, since change messages arrive only after the
 * setter has returned.
 */
#include "gui/controls/EditorInfo.h"
#include "tests/gui/support/MouseDriver.h"

#include <gtest/gtest.h>

namespace
{
// Registers for exactly its own lifetime, so the record must be declared first and outlive it.
struct ScaleListener : public juce::ChangeListener
{
    explicit ScaleListener (parv::EditorInfo& i) : info (i) { info.addChangeListener (this); }
    ~ScaleListener() override { info.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;
        // Read at delivery, not when the change was made, so merged changes show only the latest
        // index.
        lastIndex = info.scaleIndex;
    }

    parv::EditorInfo& info;
    int calls = 0;
    int lastIndex = -1;
};

TEST (EditorInfo, NewRecordHoldsBaseSizeAndIndexFive)
{
    parv::EditorInfo info (383.0f, 444.0f);

    EXPECT_FLOAT_EQ (info.width, 383.0f);
    EXPECT_FLOAT_EQ (info.height, 444.0f);
    EXPECT_EQ (info.scales, (std::vector<int> { 80, 100, 125, 150 }));
    EXPECT_EQ (info.scaleIndex, 5);
    // Index 5 lies past the last entry, 3, so the lookup gives 150.
    EXPECT_EQ (info.getScaleClamped (info.scaleIndex), 150);
    EXPECT_EQ (info.getScaleNames(), juce::StringArray ({ "80%", "100%", "125%", "150%" }));
}

TEST (EditorInfo, ScaleClampedLimitsTheIndexToTheList)
{
    parv::EditorInfo info (383.0f, 444.0f);

    for (auto [index, percent] : { std::pair { -1, 80 }, { -100, 80 }, { 0, 80 }, { 1, 100 }, { 2, 125 },
                                   { 3, 150 }, { 5, 150 }, { 7, 150 } })
        EXPECT_EQ (info.getScaleClamped (index), percent) << index;
}

TEST (EditorInfo, ScaleFactorFollowsTheIndex)
{
    parv::EditorInfo info (383.0f, 444.0f);

    for (auto [index, factor] : { std::pair { 0, 0.8f }, { 1, 1.0f }, { 2, 1.25f }, { 3, 1.5f } })
    {
        info.setScaleIndex (index);
        EXPECT_EQ (info.scaleIndex, index);
        EXPECT_FLOAT_EQ (info.getScaleFactor(), factor) << index;
    }
}

TEST (EditorInfo, IndexIsStoredUnclampedButNeverReadOutsideTheList)
{
    parv::EditorInfo info (383.0f, 444.0f);
    info.setScaleIndex (9);
    EXPECT_EQ (info.scaleIndex, 9);
    EXPECT_FLOAT_EQ (info.getScaleFactor(), 1.5f);

    // Below the list the first entry applies: -3 reads 80, giving 0.8.
    info.setScaleIndex (-3);
    EXPECT_FLOAT_EQ (info.getScaleFactor(), 0.8f);
}

TEST (EditorInfo, TwoChangesBeforeTheLoopRunsGiveOneCallbackWithTheSecondIndex)
{
    parv::EditorInfo info (383.0f, 444.0f);
    ScaleListener listener (info);

    info.setScaleIndex (1);
    info.setScaleIndex (3);
    EXPECT_EQ (listener.calls, 0) << "the change message is asynchronous";

    ASSERT_TRUE (kestrum::test::pumpUntil ([&] { return listener.calls > 0; }));
    // Drains what is still queued, so a second callback would be counted below.
    kestrum::test::pumpPending();

    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastIndex, 3);
}
} // namespace
