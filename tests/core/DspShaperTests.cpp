/*
 * Checks the attack and sustain shapers and the channel link. The shapers take the audio to change
 * and a detector signal, which may be the same buffer; they turn the ratio of two followed levels
 * into a gain in decibels, amount times ratio. The fixture prepares and configures one of each,
 * and a test that needs a different wet share from the first sample makes its own. Followers keep
 * their state from block to block, so tests that need a known start call reset first.
 */
#include "core/dsp/StereoLink.h"
#include "core/dsp/TransientShapers.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Turns decibels into the linear gain that the expected values are multiplied by: 22.5 dB gives
// about 13.34.
float decibels (float dB) { return std::pow (10.0f, dB / 20.0f); }

/** Both shapers with the module's settings at four times 44.1 kHz, stereo, 128-sample blocks. */
struct DspShaperTest : public ::testing::Test
{
    static constexpr int blockSize = 128;

    DspShaperTest() : context (1)
    {
        context.numSamples = blockSize;
        // Prepare comes before the settings, so that the wet share of 1 holds from the first
        // sample.
        attack.prepare (spec);
        sustain.prepare (spec);
        configure (1.5f, 1.0f);
    }

    /** The settings the module gives both shapers before every block. */
    static void configure (parv::AttackShaper& a, parv::SustainShaper& s, float amount, float wet)
    {
        a.setParameter (parv::AttackShaper::Id::time, 80.0f);
        a.setParameter (parv::AttackShaper::Id::amount, amount);
        a.setParameter (parv::AttackShaper::Id::stereoLink, 0.0f);
        a.setParameter (parv::AttackShaper::Id::wet, wet);

        s.setParameter (parv::SustainShaper::Id::release, 1000.0f);
        s.setParameter (parv::SustainShaper::Id::releaseRatio, 0.75f);
        s.setParameter (parv::SustainShaper::Id::amount, amount);
        s.setParameter (parv::SustainShaper::Id::stereoLink, 0.0f);
        s.setParameter (parv::SustainShaper::Id::wet, wet);
    }

    void configure (float amount, float wet) { configure (attack, sustain, amount, wet); }

    /** Silence, then a steady level from sample onset on, both channels. */
    static juce::AudioBuffer<float> onsetAfterSilence (int onset, float level)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        // A new AudioBuffer has undefined contents, so the part before the onset has to be
        // cleared.
        buffer.clear();

        for (int c = 0; c < 2; ++c)
            for (int i = onset; i < blockSize; ++i)
                buffer.setSample (c, i, level);

        return buffer;
    }

    parv::AudioSpec spec { 176400.0, 2, blockSize };
    parv::BlockContext context;
    parv::AttackShaper attack;
    parv::SustainShaper sustain;
};

TEST_F (DspShaperTest, AmountZeroLeavesEverySampleExactlyAlone)
{
    // Replaces the 1.5 set by the fixture and has to act without a ramp, as even the first sample
    // is compared. An amount of 0 means 0 dB whatever the ratio is, a gain of exactly 1.
    configure (0.0f, 1.0f);
    const auto input = kestrum::test::makeDrumLoop (176400.0, 0.05, 2);

    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, start, blockSize);

        // The sustain shaper detects on the block as it was before the attack shaper wrote to it.
        const auto detector = block;
        attack.process (block, block, context);
        sustain.process (block, detector, context);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (c, i), input.getSample (c, start + i)) << c << " " << start + i;
    }
}

TEST_F (DspShaperTest, OnsetAfterSilenceMeetsTheRatioClamp)
{
    // The slow envelope lags far behind the fast one at an onset: the ratio is clamped to
    // 10 x 1.5 = 15, so the gain is +-22.5 dB. The sustain shaper's followers attack alike,
    // so it sees a ratio of 1 and applies the amount itself, +-1.5 dB.
    for (float amount : { 1.5f, -1.5f })
    {
        // The second amount needs the same silent past as the first, or the followers would still
        // hold the level of the previous pass.
        attack.reset();
        sustain.reset();
        configure (amount, 1.0f);

        auto attacked = onsetAfterSilence (64, 0.1f);
        attack.process (attacked, attacked, context);

        auto sustained = onsetAfterSilence (64, 0.1f);
        sustain.process (sustained, sustained, context);

        // Eight samples are enough, and many more would not do: once the slow envelope catches up,
        // the ratio falls from the clamp towards 1.
        for (int i = 64; i < 72; ++i)
        {
            // 0.1 becomes about 1.3335 at +22.5 dB and about 0.0075 at -22.5 dB.
            EXPECT_NEAR (attacked.getSample (0, i), 0.1f * decibels (22.5f * (amount > 0 ? 1.0f : -1.0f)), 1.0e-5f) << amount << " " << i;
            EXPECT_EQ (attacked.getSample (1, i), attacked.getSample (0, i));
            EXPECT_NEAR (sustained.getSample (0, i), 0.1f * decibels (amount), 1.0e-6f) << amount << " " << i;
        }

        // The sample before the onset stays zero: the gain multiplies the audio, so a large gain
        // adds nothing to silence.
        EXPECT_EQ (attacked.getSample (0, 63), 0.0f);
    }
}

TEST_F (DspShaperTest, SilentDetectorGivesTheAmountInDecibels)
{
    struct Case
    {
        float amount;
        float gainDb;
    };

    // Both levels read -100 dB, a ratio of 1; below |amount| 0.1 the clamp 10 |amount| limits it.
    for (auto c : { Case { 1.5f, 1.5f }, Case { -0.5f, -0.5f }, Case { 0.05f, 0.025f } })
    {
        // No reset is needed between cases, since these detectors hear nothing but silence.
        configure (c.amount, 1.0f);
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();

        auto attacked = onsetAfterSilence (0, 0.5f);
        attack.process (attacked, silence, context);
        EXPECT_NEAR (attacked.getSample (1, 100), 0.5f * decibels (c.gainDb), 1.0e-6f) << c.amount;

        auto sustained = onsetAfterSilence (0, 0.5f);
        sustain.process (sustained, silence, context);
        EXPECT_NEAR (sustained.getSample (1, 100), 0.5f * decibels (c.gainDb), 1.0e-6f) << c.amount;

        // Silence in, silence out.
        auto quiet = silence;
        attack.process (quiet, quiet, context);
        EXPECT_EQ (kestrum::test::peakOf (quiet), 0.0f);
    }
}

TEST_F (DspShaperTest, WetShareBlendsShapedAndUnshaped)
{
    const auto input = onsetAfterSilence (10, 0.3f);

    auto full = input;
    attack.process (full, full, context);

    // New shapers rather than the fixture's, because a changed wet share would ramp there and the
    // half-way mix would not hold from sample 0.
    parv::AttackShaper half, none;
    parv::SustainShaper unused;

    for (auto* shaper : { &half, &none })
    {
        shaper->prepare (spec);
        configure (*shaper, unused, 1.5f, shaper == &half ? 0.5f : 0.0f);
    }

    auto halfOut = input;
    half.process (halfOut, halfOut, context);
    auto noneOut = input;
    none.process (noneOut, noneOut, context);

    for (int i = 0; i < blockSize; ++i)
    {
        // Exact, not near: at a wet share of 0 the shaped signal must leave no trace, not even a
        // rounding error.
        ASSERT_EQ (noneOut.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_NEAR (halfOut.getSample (0, i), 0.5f * (full.getSample (0, i) + input.getSample (0, i)), 1.0e-6f) << i;
    }
}

TEST_F (DspShaperTest, TwoBlocksOfSixtyFourEqualOneOfOneHundredTwentyEight)
{
    parv::AttackShaper attackSplit;
    parv::SustainShaper sustainSplit;
    attackSplit.prepare (spec);
    sustainSplit.prepare (spec);

    const auto input = kestrum::test::makeDrumLoop (176400.0, 0.02, 2);
    auto whole = input;
    auto split = input;
    parv::BlockContext halfContext (1);
    halfContext.numSamples = blockSize / 2;

    // Both pairs get their settings once per 128 samples, so the runs differ solely in how process
    // is divided. Samples after the last whole block stay untouched in both copies.
    for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
    {
        // A wet ramp running across the block boundary as well.
        const float wet = start == blockSize ? 0.25f : 1.0f;
        const float amount = start < 4 * blockSize ? 1.5f : -0.7f;
        configure (amount, wet);
        configure (attackSplit, sustainSplit, amount, wet);

        // Refers to the memory of whole, so the shapers write their result straight into it.
        juce::AudioBuffer<float> wholeBlock (whole.getArrayOfWritePointers(), 2, start, blockSize);
        const auto wholeDetector = wholeBlock;
        attack.process (wholeBlock, wholeBlock, context);
        sustain.process (wholeBlock, wholeDetector, context);

        for (int half = 0; half < 2; ++half)
        {
            juce::AudioBuffer<float> part (split.getArrayOfWritePointers(), 2, start + half * blockSize / 2, blockSize / 2);
            const auto partDetector = part;
            attackSplit.process (part, part, halfContext);
            sustainSplit.process (part, partDetector, halfContext);
        }
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (split.getSample (c, i), whole.getSample (c, i)) << c << " " << i;
}

TEST_F (DspShaperTest, StereoLinkDetectsBothChannelsOnTheLouderOne)
{
    // Left: silence, then a burst. Right: a steady quiet tone that has long settled.
    auto settle = [this] (bool link)
    {
        attack.reset();
        configure (1.5f, 1.0f);
        attack.setParameter (parv::AttackShaper::Id::stereoLink, link ? 1.0f : 0.0f);

        // 200 blocks are 25600 samples, about 145 ms, enough for both followers to settle on the
        // level of 0.05.
        for (int b = 0; b < 200; ++b)
        {
            auto steady = onsetAfterSilence (0, 0.05f);
            steady.clear (0, 0, blockSize);
            attack.process (steady, steady, context);
        }

        // In the last block the left channel jumps to 0.9 at sample 64, while the right keeps its
        // level.
        auto block = onsetAfterSilence (0, 0.05f);
        block.clear (0, 0, 64);

        for (int i = 64; i < blockSize; ++i)
            block.setSample (0, i, 0.9f);

        attack.process (block, block, context);
        // The right input is 0.05 throughout, so the quotient is the gain applied to that channel.
        return block.getSample (1, blockSize - 1) / 0.05f;
    };

    // Unlinked, the right channel sees a settled ratio of 1 and gets the amount itself, 1.5 dB.
    // Linked, it shares the gain caused by the jump on the left, for which 10 dB is a lower bound.
    EXPECT_NEAR (settle (false), decibels (1.5f), 1.0e-3f);
    EXPECT_GT (settle (true), decibels (10.0f));
}

//==============================================================================
TEST (DspLinkChannels, BothChannelsTakeTheLargerMagnitude)
{
    struct Case
    {
        float left, right, linked;
    };

    // The sign travels with the larger magnitude, and on a tie the right channel wins: 0.5 and
    // -0.5 give -0.5.
    for (auto c : { Case { 0.5f, -0.7f, -0.7f }, Case { 0.5f, -0.5f, -0.5f }, Case { -0.9f, 0.2f, -0.9f }, Case { 0.0f, 0.0f, 0.0f } })
    {
        juce::AudioBuffer<float> buffer (2, 2);
        buffer.setSample (0, 0, c.left);
        buffer.setSample (1, 0, c.right);
        buffer.setSample (0, 1, 0.125f);
        buffer.setSample (1, 1, 0.25f);

        parv::linkChannels (buffer, 1);

        EXPECT_EQ (buffer.getSample (0, 0), c.linked) << c.left << " " << c.right;
        EXPECT_EQ (buffer.getSample (1, 0), c.linked) << c.left << " " << c.right;
        EXPECT_EQ (buffer.getSample (0, 1), 0.125f); // beyond numSamples
    }

    // Linking applies to exactly two channels; mono and three-channel buffers come back unchanged.
    for (int channels : { 1, 3 })
    {
        juce::AudioBuffer<float> buffer (channels, 1);

        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, 0, 0.1f * (float) (ch + 1));

        parv::linkChannels (buffer, 1);

        for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ (buffer.getSample (ch, 0), 0.1f * (float) (ch + 1)) << channels;
    }
}
} // namespace
