/*
 * Checks the linear smoother and three blocks: gain stage, dry/wet mixer and latency delay line.
 * The smoother comes first because its rules explain the gain results: the first target after
 * prepare applies at once, and a later one starts a ramp of 15 ms. The gain and mixer tests share
 * a stereo fixture whose block is longer than that ramp. The delay tests feed signals through in
 * pieces and compare the joined output, so they also cover what the line keeps between calls.
 */
#include "core/dsp/DryWetMixer.h"
#include "core/dsp/GainStage.h"
#include "core/dsp/LatencyDelayLine.h"
#include "core/dsp/LinearSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
parv::LinearSmoother preparedSmoother (double sampleRate)
{
    parv::LinearSmoother smoother;
    parv::AudioSpec spec (sampleRate, 2, 512);
    smoother.prepare (spec);
    return smoother;
}

TEST (DspLinearSmoother, RampLastsFifteenMillisecondsRoundedDown)
{
    struct Case
    {
        double rate;
        int samples;
    };

    // Products that ought to be whole come out one lower: 48000 x 0.015 is 720, yet 719 is
    // expected, as happens when the factor is a float slightly below 0.015. At 44100 the product
    // 661.5 is simply cut to 661.
    for (auto c : { Case { 44100.0, 661 }, Case { 48000.0, 719 }, Case { 96000.0, 1439 }, Case { 176400.0, 2645 },
                    Case { 192000.0, 2879 } })
    {
        auto smoother = preparedSmoother (c.rate);
        // The first target applies at once and gives the ramp a known start at 0; the second
        // begins the ramp.
        smoother.setTargetValue (0.0f);
        smoother.setTargetValue (1.0f);

        EXPECT_EQ (smoother.getRampLengthInSamples(), c.samples) << c.rate;

        float value = 0.0f;

        // Stops one step short of the end, where the smoother must still report that it is
        // running.
        for (int i = 0; i < c.samples - 1; ++i)
            value = smoother.getNextValue();

        EXPECT_TRUE (smoother.isSmoothing()) << c.rate;
        EXPECT_LT (value, 1.0f) << c.rate;

        // The last step is reached by repeated addition and may be off by rounding. The value
        // after it is the target itself, hence the exact comparison.
        EXPECT_NEAR (smoother.getNextValue(), 1.0f, 1.0e-4f) << c.rate;
        EXPECT_FALSE (smoother.isSmoothing()) << c.rate;
        EXPECT_EQ (smoother.getNextValue(), 1.0f) << c.rate;
    }
}

TEST (DspLinearSmoother, FirstValueAfterPrepareOrResetAppliesAtOnce)
{
    auto smoother = preparedSmoother (44100.0);
    smoother.setTargetValue (0.5f);
    EXPECT_EQ (smoother.getNextValue(), 0.5f);

    smoother.setTargetValue (1.0f);
    EXPECT_LT (smoother.getNextValue(), 1.0f);

    // Drops the unfinished ramp to 1. Until a new target arrives the value is 0, and that target
    // is again taken without a ramp.
    smoother.reset();
    EXPECT_EQ (smoother.getNextValue(), 0.0f);
    smoother.setTargetValue (-2.0f);
    EXPECT_EQ (smoother.getNextValue(), -2.0f);
    EXPECT_FALSE (smoother.isSmoothing());
}

TEST (DspLinearSmoother, NewTargetDuringARampStartsAFullRampFromTheCurrentValue)
{
    auto smoother = preparedSmoother (44100.0);
    smoother.setTargetValue (0.0f);
    smoother.setTargetValue (1.0f);

    for (int i = 0; i < 100; ++i)
        smoother.getNextValue();

    // 100 of 661 steps bring the value to about 0.151.
    const float from = smoother.getCurrentValue();
    ASSERT_GT (from, 0.1f);
    smoother.setTargetValue (-1.0f);

    // A new target gets the full 661 steps whatever is left of the old ramp, so the step depends
    // on the distance from the current value.
    const float step = (-1.0f - from) / 661.0f;
    EXPECT_NEAR (smoother.getNextValue(), from + step, 1.0e-6f);

    // With the call above this makes 660 steps, one before the end.
    for (int i = 1; i < 660; ++i)
        smoother.getNextValue();

    EXPECT_TRUE (smoother.isSmoothing());
    EXPECT_NEAR (smoother.getNextValue(), -1.0f, 1.0e-4f);
    EXPECT_EQ (smoother.getNextValue(), -1.0f);
}

TEST (DspLinearSmoother, SameTargetAgainLeavesTheRampRunning)
{
    auto a = preparedSmoother (48000.0);
    auto b = preparedSmoother (48000.0);

    for (auto* s : { &a, &b })
    {
        s->setTargetValue (0.0f);
        s->setTargetValue (1.0f);
    }

    for (int i = 0; i < 800; ++i)
    {
        // Were the ramp restarted here, b would cover the remaining distance in another 719 steps
        // and fall behind a at once. The run goes on past step 719 to compare the settled values
        // too.
        if (i == 300)
            b.setTargetValue (1.0f);

        ASSERT_EQ (a.getNextValue(), b.getNextValue()) << i;
    }
}

//==============================================================================
struct DspSignalBlock : public ::testing::Test
{
    // Longer than the 661-sample ramp at 44.1 kHz, so one block holds a whole ramp and the settled
    // part after it.
    static constexpr int numSamples = 1024;

    DspSignalBlock() : context (1), buffer (2, numSamples) { context.numSamples = numSamples; }

    void fill (float left, float right)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }
    }

    parv::AudioSpec spec { 44100.0, 2, numSamples };
    parv::BlockContext context;
    juce::AudioBuffer<float> buffer;
};

using DspGainStageTest = DspSignalBlock;

TEST_F (DspGainStageTest, DecibelsToLinearGainWithASilenceFloor)
{
    struct Case
    {
        float decibels;
        float gain;
    };

    // From -100 dB down the gain is exactly 0, while -99 dB still gives a tiny one.
    for (auto c : { Case { 0.0f, 1.0f }, Case { -6.0f, 0.501187f }, Case { 6.0f, 1.995262f }, Case { -99.0f, 1.122018e-5f },
                    Case { -100.0f, 0.0f }, Case { -120.0f, 0.0f } })
    {
        parv::GainStage stage;
        stage.prepare (spec);
        stage.setParameter (parv::GainStage::Id::gainDecibels, c.decibels);
        // If this were taken as a gain, a ramp towards 12 dB would start and the last sample would
        // be wrong.
        stage.setParameter (7, 12.0f); // not a gain id: ignored

        fill (0.25f, -1.0f);
        stage.process (buffer, context);

        for (int i : { 0, numSamples - 1 })
        {
            // The tolerance scales with the gain, so for a gain of 0 it is 0 and the output must
            // be exactly silent.
            EXPECT_NEAR (buffer.getSample (0, i), 0.25f * c.gain, 0.25f * c.gain * 2.0e-6f) << c.decibels;
            EXPECT_NEAR (buffer.getSample (1, i), -c.gain, c.gain * 2.0e-6f) << c.decibels;
        }
    }
}

TEST_F (DspGainStageTest, ARampStepsOncePerSampleForAllChannels)
{
    parv::GainStage stage;
    stage.prepare (spec);
    stage.setParameter (0, 0.0f);
    stage.setParameter (0, -6.0f);

    fill (1.0f, 1.0f);
    stage.process (buffer, context);

    const float target = std::pow (10.0f, -0.3f);
    // The ramp is linear in gain, not in decibels: the first sample is 1 - 0.498813 / 661, about
    // 0.99925. Index 660 is the 661st step, the end of the ramp.
    EXPECT_NEAR (buffer.getSample (0, 0), 1.0f + (target - 1.0f) / 661.0f, 1.0e-6f);
    EXPECT_NEAR (buffer.getSample (0, 660), target, 1.0e-4f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, numSamples - 1), target);

    // Taking a fresh ramp value for each channel would make the two differ.
    for (int i = 0; i < numSamples; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
}

//==============================================================================
using DspDryWetMixerTest = DspSignalBlock;

TEST_F (DspDryWetMixerTest, SharesOfDryAndWet)
{
    juce::AudioBuffer<float> dry (2, numSamples), wet (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
        {
            dry.setSample (c, i, std::sin (0.01f * (float) (i + c)));
            wet.setSample (c, i, 0.3f * std::cos (0.02f * (float) i) - 0.1f * (float) c);
        }

    for (float share : { 0.0f, 1.0f, 0.25f })
    {
        parv::DryWetMixer mixer;
        mixer.prepare (spec);
        mixer.setParameter (3, share); // any id sets the share

        mixer.process (buffer, dry, wet, context);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                ASSERT_EQ (buffer.getSample (c, i), (1.0f - share) * dry.getSample (c, i) + share * wet.getSample (c, i))
                    << share << " " << c << " " << i;
    }
}

TEST_F (DspDryWetMixerTest, OutputMayBeTheWetBufferItself)
{
    juce::AudioBuffer<float> dry (2, numSamples);
    dry.clear();
    fill (0.8f, -0.4f);

    parv::DryWetMixer mixer;
    mixer.prepare (spec);
    mixer.setParameter (0, 0.5f);
    // Each wet sample must be read before the output is stored over it. Writing the silent dry
    // share into buffer first would lose the wet signal and give 0 instead of 0.4.
    mixer.process (buffer, dry, buffer, context);

    EXPECT_FLOAT_EQ (buffer.getSample (0, 100), 0.4f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 100), -0.2f);
}

//==============================================================================
struct DspLatencyDelayLineTest : public ::testing::Test
{
    DspLatencyDelayLineTest() : context (1) {}

    /** Runs input through the line in blocks of blockSize, returning channel 0. */
    std::vector<float> run (parv::LatencyDelayLine& line, const std::vector<float>& input, int blockSize)
    {
        std::vector<float> output;
        juce::AudioBuffer<float> block (2, blockSize);

        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            // The last piece may be shorter than blockSize, and the context then carries the
            // smaller count.
            const int n = juce::jmin (blockSize, (int) (input.size() - start));
            context.numSamples = n;

            for (int i = 0; i < n; ++i)
            {
                block.setSample (0, i, input[start + (size_t) i]);
                // The right channel carries the negated input, so channels that shared or swapped
                // their history would show up below.
                block.setSample (1, i, -input[start + (size_t) i]);
            }

            line.process (block, context);

            for (int i = 0; i < n; ++i)
            {
                EXPECT_EQ (block.getSample (1, i), -block.getSample (0, i));
                output.push_back (block.getSample (0, i));
            }
        }

        return output;
    }

    // All zeros but a 1 at index at, which must be less than length. It serves as input and, with
    // at set to the delay, as the expected output.
    static std::vector<float> impulse (int length, int at = 0)
    {
        std::vector<float> signal ((size_t) length, 0.0f);
        signal[(size_t) at] = 1.0f;
        return signal;
    }

    parv::AudioSpec spec { 44100.0, 2, 512 };
    parv::BlockContext context;
};

TEST_F (DspLatencyDelayLineTest, ImpulseComesOutAfterTheDelayAcrossBlocks)
{
    // The delay of 5 is longer than blocks of 1 and 3, so the impulse has to survive between
    // calls; at 16 it comes out within the same block.
    for (int blockSize : { 1, 3, 16 })
    {
        parv::LatencyDelayLine line (44100);
        line.prepare (spec);
        line.setDelay (5);

        const auto out = run (line, impulse (32), blockSize);
        EXPECT_EQ (out, impulse (32, 5)) << blockSize;
    }
}

TEST_F (DspLatencyDelayLineTest, ChangingTheDelayClearsTheRingButTheSameDelayDoesNot)
{
    parv::LatencyDelayLine line (44100);
    line.prepare (spec);
    line.setDelay (5);

    std::vector<float> ones (3, 1.0f);
    run (line, ones, 3);

    line.setDelay (5); // unchanged: the three samples are still on their way
    // The ones went in at times 0 to 2 and are due at 5 to 7. This run covers times 3 to 6, so it
    // sees two zeros and then two of them.
    auto out = run (line, std::vector<float> (4, 0.0f), 4);
    EXPECT_EQ (out, (std::vector<float> { 0.0f, 0.0f, 1.0f, 1.0f }));

    line.setDelay (7);
    // The one still due from before is gone: seven zeros come first, then the new input.
    out = run (line, std::vector<float> (10, 1.0f), 10);
    EXPECT_EQ (out, (std::vector<float> { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f }));
}

TEST_F (DspLatencyDelayLineTest, DelayIsClampedToZeroAndTheMaximum)
{
    parv::LatencyDelayLine line (44100);
    line.prepare (spec);

    line.setDelay (-3);
    EXPECT_EQ (line.getDelay(), 0);
    // With no delay each sample is written before it is read, so the input comes straight out.
    EXPECT_EQ (run (line, { 0.5f, -0.25f, 1.0f }, 3), (std::vector<float> { 0.5f, -0.25f, 1.0f }));

    line.setDelay (50000);
    EXPECT_EQ (line.getDelay(), 44100);
    // One sample longer than the delay, so the impulse arrives at the last index, 44100, and index
    // 44099 is still silent.
    const auto out = run (line, impulse (44101), 512);
    EXPECT_EQ (out.back(), 1.0f);
    EXPECT_EQ (out[44099], 0.0f);
}

TEST_F (DspLatencyDelayLineTest, RingIsAPowerOfTwoLongerThanTheLargestDelay)
{
    parv::LatencyDelayLine line (44100);
    // Before prepare the ring holds nothing. Afterwards it is the next power of two above 44100,
    // since 32768 would be too short.
    EXPECT_EQ (line.getRingLength(), 0);
    line.prepare (spec);
    EXPECT_EQ (line.getRingLength(), 65536);

    // A power-of-two maximum still gets its full delay rather than reading the slot just written.
    parv::LatencyDelayLine small (8);
    small.prepare (spec);
    small.setDelay (8);
    // With eight slots, a delay of 8 would wrap round to the slot just written and return the
    // impulse at index 0.
    EXPECT_EQ (run (small, impulse (12), 5), impulse (12, 8));
}

TEST_F (DspLatencyDelayLineTest, PrepareClearsWhatWasOnItsWay)
{
    parv::LatencyDelayLine line (44100);
    line.prepare (spec);
    line.setDelay (4);
    run (line, { 1.0f, 1.0f }, 2);

    // Without the clearing, the two ones would come out at indices 2 and 3 of the next run.
    line.prepare (spec);
    EXPECT_EQ (run (line, std::vector<float> (6, 0.0f), 6), std::vector<float> (6, 0.0f));
}
} // namespace
