/*
 * Drives a level collector from both ends: pushSamples gathers each channel's peak, or its
 * smallest magnitude, over frames, and getNextLevels takes one finished frame per call from a
 * small ring. prepare sets the frame length and ring size, and each test that pushes samples calls
 * it first. When the ring is full, the open frame grows instead of overwriting unread ones. An
 * empty result means nothing new, until enough empty reads in a row bring the resting level.
 */
#include "core/LevelCollector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
struct Block
{
    explicit Block (int numChannels, int numSamples, float value = 0.0f) : buffer (numChannels, numSamples)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);
    }

    void push (parv::LevelCollector& collector) { collector.pushSamples (buffer.getArrayOfReadPointers(), buffer.getNumSamples(), 1); }

    juce::AudioBuffer<float> buffer;
};

TEST (LevelCollector, FrameAndRingSizesFollowRateAndBlockSize)
{
    struct Case
    {
        double rate;
        int block;
        int samplesPerFrame;
        int ringLength;
    };

    // The frame length is rate / 60, such as 44100 / 60 = 735. The ring lengths fit the block size
    // in frames, rounded up, plus one: 2048 / 800 is 2.56, so 3 + 1 = 4, and an exact 800 / 800
    // gives 1 + 1 = 2.
    for (auto c : { Case { 44100.0, 512, 735, 2 }, Case { 48000.0, 2048, 800, 4 }, Case { 48000.0, 800, 800, 2 },
                    Case { 96000.0, 64, 1600, 2 }, Case { 192000.0, 4096, 3200, 3 } })
    {
        parv::LevelCollector collector (0);
        collector.prepare (c.rate, c.block, 2, 60.0);
        EXPECT_EQ (collector.getSamplesPerFrame(), c.samplesPerFrame) << c.rate << " " << c.block;
        EXPECT_EQ (collector.getRingLength(), c.ringLength) << c.rate << " " << c.block;
    }
}

TEST (LevelCollector, ReadBeforePrepareGivesTwoZeroLevels)
{
    parv::LevelCollector collector (0);
    // Starts with one wrong value, so the test shows that the read both resizes and overwrites the
    // caller's vector.
    std::vector<float> levels { 5.0f };
    collector.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 0.0f, 0.0f }));
}

TEST (LevelCollector, PeaksPerFrameInOrder)
{
    parv::LevelCollector collector (0);
    collector.prepare (44100.0, 512, 2, 60.0);

    juce::AudioBuffer<float> buffer (2, 735);
    buffer.clear();
    // Levels are magnitudes, so -0.75 has to read as 0.75. The 735 samples fill one frame exactly,
    // and the peak at 700 still belongs to it.
    buffer.setSample (0, 100, -0.75f);
    buffer.setSample (1, 700, 0.25f);
    collector.pushSamples (buffer.getArrayOfReadPointers(), 735, 1);

    std::vector<float> levels;
    collector.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 0.75f, 0.25f }));

    // Nothing new: an empty read, the caller keeps its display.
    collector.getNextLevels (levels);
    EXPECT_TRUE (levels.empty());
}

TEST (LevelCollector, FullRingKeepsTheOpenFrameGrowingUntilARead)
{
    parv::LevelCollector collector (0);
    collector.prepare (44100.0, 512, 2, 60.0);

    // Three frames' worth with different peaks; the ring holds two, so the third stays open.
    Block (2, 735, 0.1f).push (collector);
    Block (2, 735, 0.2f).push (collector);
    Block (2, 735, 0.3f).push (collector);
    // The open frame now spans 735 + 200 = 935 samples and its peak rises from 0.3 to 0.9, while
    // 0.1 and 0.2 wait unread in the ring.
    Block (2, 200, 0.9f).push (collector);

    std::vector<float> levels;
    collector.getNextLevels (levels);
    EXPECT_FLOAT_EQ (levels[0], 0.1f);

    // The next sample closes the long frame at once; it spans everything since the second.
    Block (2, 1, 0.0f).push (collector);
    collector.getNextLevels (levels);
    EXPECT_FLOAT_EQ (levels[0], 0.2f);
    collector.getNextLevels (levels);
    EXPECT_FLOAT_EQ (levels[0], 0.9f);
    EXPECT_FLOAT_EQ (levels[1], 0.9f);
}

/** Frames from blocks of any size, with reads now and then (the ring full in between) and NaNs
    and infinities in the signal, against the collector's rule taken one sample at a time. */
TEST (LevelCollector, FramesDoNotDependOnHowTheSamplesAreSplitIntoBlocks)
{
    for (const int mode : { 0, 1 })
    {
        parv::LevelCollector collector (mode);
        collector.prepare (48000.0, 1000, 2, 60.0);
        const int frame = collector.getSamplesPerFrame();
        const int ring = collector.getRingLength();
        // The starting value must not win against real samples: 0 for the peak, 1e10 for the
        // minimum.
        const float reset = mode == 0 ? 0.0f : 1.0e10f;

        // The rule, sample by sample, for the model.
        std::vector<float> acc (2, reset), modelRing ((size_t) ring * 2, 0.0f);
        int counter = 0, available = 0, write = 0, read = 0;

        // Seeded inside the loop, so both modes get the same signal, splits and reads.
        juce::Random random (11);
        std::vector<std::vector<float>> signal (2, std::vector<float> (30000));

        for (auto& channel : signal)
            for (size_t i = 0; i < channel.size(); ++i)
            {
                const int pick = random.nextInt (400);
                channel[i] = pick == 0 ? std::nanf ("") : pick == 1 ? -INFINITY : random.nextFloat() * 2.0f - 1.0f;
            }

        int start = 0;

        while (start < (int) signal[0].size())
        {
            const int n = juce::jmin (1 + random.nextInt (1000), (int) signal[0].size() - start);
            const float* channels[] = { signal[0].data() + start, signal[1].data() + start };
            collector.pushSamples (channels, n, 1);

            for (int i = 0; i < n; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = std::abs (channels[ch][i]);
                    // Every comparison with NaN is false, so a NaN leaves the level as it was. An
                    // infinity wins in peak mode and cannot win in minimum mode.
                    if (mode == 0 ? (x > acc[(size_t) ch]) : (x < acc[(size_t) ch]))
                        acc[(size_t) ch] = x;
                }

                // The increment sits on the left of && so that samples count even while the ring
                // is full. A frame left open past its length then closes at the first sample after
                // a read frees a slot.
                if (++counter >= frame && available < ring)
                {
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        modelRing[(size_t) (ch * ring + write)] = acc[(size_t) ch];
                        acc[(size_t) ch] = reset;
                    }

                    write = (write + 1) % ring;
                    counter = 0;
                    ++available;
                }
            }

            start += n;

            // Reads come less often than frames, so that the ring fills up now and then.
            if (random.nextInt (3) == 0)
            {
                std::vector<float> levels;
                collector.getNextLevels (levels);

                // With no frame waiting, the result depends on how many reads came up empty
                // before; LevelsFallToZeroAfterMissedReads covers that.
                if (available > 0)
                {
                    ASSERT_EQ (levels.size(), 2u) << "mode " << mode << " at " << start;

                    for (int ch = 0; ch < 2; ++ch)
                    {
                        float expected = modelRing[(size_t) (ch * ring + read)];
                        // In peak mode an infinite level has to be reported as 0. The model stores
                        // it as it is and replaces it here.
                        if (mode == 0 && std::isinf (expected))
                            expected = reset;
                        EXPECT_EQ (levels[(size_t) ch], expected) << "mode " << mode << ", channel " << ch << " at " << start;
                    }

                    read = (read + 1) % ring;
                    --available;
                }
            }
        }
    }
}

TEST (LevelCollector, LevelsFallToZeroAfterMissedReads)
{
    parv::LevelCollector collector (0);
    collector.prepare (44100.0, 512, 2, 60.0); // ring of 2

    Block (2, 735, 0.5f).push (collector);
    std::vector<float> levels;
    collector.getNextLevels (levels);
    ASSERT_EQ (levels.size(), 2u);

    // The one frame is used up. Two reads in a row come back empty, as many as the ring has slots,
    // and the third reports zeros.
    collector.getNextLevels (levels);
    EXPECT_TRUE (levels.empty());
    collector.getNextLevels (levels);
    EXPECT_TRUE (levels.empty());
    collector.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 0.0f, 0.0f }));
}

TEST (LevelCollector, SilenceAndFullScaleSine)
{
    parv::LevelCollector collector (0);
    collector.prepare (48000.0, 800, 2, 60.0);
    std::vector<float> levels;

    Block (2, 800).push (collector);
    collector.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 0.0f, 0.0f }));

    juce::AudioBuffer<float> sine (2, 800);
    // 1 kHz at 48 kHz has 48 samples per period, so sample 12 falls on the crest and the frame's
    // peak is 1 within rounding.
    for (int i = 0; i < 800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0));

    collector.pushSamples (sine.getArrayOfReadPointers(), 800, 1);
    collector.getNextLevels (levels);
    EXPECT_NEAR (levels[0], 1.0f, 1.0e-3f);
    EXPECT_NEAR (levels[1], 1.0f, 1.0e-3f);
}

TEST (LevelCollector, MinimumModeAndMonoAndInfinities)
{
    parv::LevelCollector minimum (1);
    minimum.prepare (48000.0, 512, 1, 60.0);
    std::vector<float> levels;

    juce::AudioBuffer<float> buffer (1, 800);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, 800);
    // The smallest magnitude in the frame: 0.125 lies below the 0.5 around it, and the sign is
    // dropped.
    buffer.setSample (0, 10, -0.125f);
    minimum.pushSamples (buffer.getArrayOfReadPointers(), 800, 1);
    minimum.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 0.125f }));

    // An empty frame in minimum mode starts from 1e10, which is what a stopped stream shows.
    for (int i = 0; i < 3; ++i)
        minimum.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 1.0e10f }));

    parv::LevelCollector peak (0);
    peak.prepare (48000.0, 512, 1, 60.0);
    buffer.clear();
    buffer.setSample (0, 3, std::numeric_limits<float>::infinity());
    peak.pushSamples (buffer.getArrayOfReadPointers(), 800, 1);
    peak.getNextLevels (levels);
    EXPECT_EQ (levels, (std::vector<float> { 0.0f }));
}

TEST (LevelCollector, WriterAndReaderOnTwoThreads)
{
    parv::LevelCollector collector (0);
    collector.prepare (44100.0, 512, 2, 60.0);

    std::atomic<bool> done { false };
    std::thread writer ([&]
    {
        Block block (2, 512, 0.5f);
        for (int i = 0; i < 20000; ++i)
            block.push (collector);
        done = true;
    });

    std::vector<float> levels;
    int frames = 0;
    while (! done)
    {
        collector.getNextLevels (levels);
        if (! levels.empty())
        {
            ++frames;
            ASSERT_EQ (levels.size(), 2u);
            // Every pushed sample is 0.5, so a finished frame reads 0.5 whatever its length; 0
            // comes from reads that outran the writer. Another value would mean that the two
            // threads disturbed each other.
            EXPECT_TRUE (levels[0] == 0.5f || levels[0] == 0.0f) << levels[0];
        }
    }

    writer.join();
    EXPECT_GT (frames, 0);
}
} // namespace
