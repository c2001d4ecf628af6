/*
 * Checks the buffer pool that a BlockContext carries: its dimensions for a given factor, and that
 * its views do not share samples.
 */
#include "core/dsp/BlockContext.h"

#include <gtest/gtest.h>

namespace
{
TEST (DspBlockContext, PoolHasSixStereoViewsOfTheFactorTimes16384)
{
    parv::BlockContext context (8);
    EXPECT_EQ (context.numSamples, 0);
    EXPECT_FALSE (context.nonRealtime);
    // Stops the test here on a mismatch, as the loop below indexes six views.
    ASSERT_EQ (context.pool.getNumViews(), 6);
    // 8 * 16384 = 131072.
    EXPECT_EQ (context.pool.getViewLength(), 131072);

    for (int v = 0; v < 6; ++v)
    {
        EXPECT_EQ (context.pool.getView (v).getNumChannels(), 2) << v;
        EXPECT_EQ (context.pool.getView (v).getNumSamples(), 131072) << v;
    }
}

TEST (DspBlockContext, WritingOneViewLeavesTheOthersUnchanged)
{
    parv::BlockContext context (1);
    auto& pool = context.pool;

    // Every view and channel gets its own value, such as 31 for view 3, channel 1, so a mix-up
    // shows.
    for (int v = 0; v < pool.getNumViews(); ++v)
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (pool.getView (v).getWritePointer (c), (float) (v * 10 + c), pool.getViewLength());

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (pool.getView (2).getWritePointer (c), -1.0f, pool.getViewLength());

    // The end samples of both neighbours would reveal a write running past either end of view 2.
    for (int v : { 1, 3 })
        for (int c = 0; c < 2; ++c)
            for (int i : { 0, pool.getViewLength() - 1 })
                EXPECT_EQ (pool.getView (v).getSample (c, i), (float) (v * 10 + c)) << v << " " << c << " " << i;

    EXPECT_EQ (pool.getView (2).getSample (1, pool.getViewLength() - 1), -1.0f);
}
} // namespace
