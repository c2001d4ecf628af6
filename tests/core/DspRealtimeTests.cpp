/*
 * Runs the chain of DSP blocks for eight audio blocks and expects the guard to count no allocation
 * and no lock. The blocks are prepared and the buffers made before the guard exists; inside its
 * scope each pass copies audio in, applies the settings and runs the chain from gain to dry/wet
 * mix. BandSplitter leaves its bands in the context's pool, from which the shapers' input is
 * copied and which the summer reads later. The counts leave the scope in two plain variables and
 * are checked after it.
 */
#include "core/dsp/BandSplitter.h"
#include "core/dsp/BandSummer.h"
#include "core/dsp/DryWetMixer.h"
#include "core/dsp/GainStage.h"
#include "core/dsp/LatencyDelayLine.h"
#include "core/dsp/Saturator.h"
#include "core/dsp/SoftClipper.h"
#include "core/dsp/StereoLink.h"
#include "core/dsp/TransientShapers.h"

#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
/** Every block prepared as the module and the core prepare them, then driven through a few
    blocks, setters included, while the guard counts. Mono blocks on stereo-prepared blocks
    are part of the run. */
TEST (DspRealtime, ProcessAndSettersAllocateAndLockNothing)
{
    constexpr int blockSize = 512;
    parv::AudioSpec spec (176400.0, 2, blockSize);
    parv::BlockContext context (1);

    parv::GainStage gain;
    parv::DryWetMixer mixer;
    parv::LatencyDelayLine delay (44100);
    parv::BandSplitter splitter;
    parv::BandSummer summer;
    parv::AttackShaper attack;
    parv::SustainShaper sustain;
    parv::Saturator saturator;
    parv::SoftClipper clipper;

    // Memory belongs to this stage: LatencyDelayLine, for one, has no ring until it is prepared. A
    // prepare call moved below the guard would be counted.
    gain.prepare (spec);
    mixer.prepare (spec);
    delay.prepare (spec);
    splitter.prepare (spec);
    summer.prepare (spec);
    attack.prepare (spec);
    sustain.prepare (spec);
    saturator.prepare (spec);
    clipper.prepare (spec);

    auto stereo = kestrum::test::makeDrumLoop (176400.0, 0.05, 2);
    juce::AudioBuffer<float> work (2, blockSize), dry (2, blockSize), detector (2, blockSize);
    juce::AudioBuffer<float> mono (1, blockSize);
    size_t allocations = 0, locks = 0;

    {
        kestrum::test::RealtimeGuard guard;

        for (int b = 0; b < 8; ++b)
        {
            // Runs from -1 at b = 0 to 1 at b = 7 and changes sign between blocks 3 and 4, so the
            // shapers get negative and positive amounts.
            const float punch = (float) b / 7.0f * 2.0f - 1.0f;
            auto& buffer = (b % 3 == 2) ? mono : work;
            // Block 5 is mono and short at once: 512 / 3 = 170 samples in a buffer that still
            // holds 512.
            context.numSamples = b == 5 ? blockSize / 3 : blockSize;

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.copyFrom (c, 0, stereo, c, b * blockSize, blockSize);

            gain.setParameter (0, -3.0f * punch);
            // The change at block 4 makes the line clear its ring while the guard counts.
            delay.setDelay (b < 4 ? 100 : 37);
            splitter.setFrequency (0, 40.0f);
            splitter.setFrequency (1, 20000.0f);
            attack.setParameter (parv::AttackShaper::Id::time, 80.0f);
            attack.setParameter (parv::AttackShaper::Id::amount, 1.5f * punch);
            attack.setParameter (parv::AttackShaper::Id::stereoLink, (float) (b % 2));
            attack.setParameter (parv::AttackShaper::Id::wet, 1.0f);
            sustain.setParameter (parv::SustainShaper::Id::release, 1000.0f);
            sustain.setParameter (parv::SustainShaper::Id::releaseRatio, 0.75f);
            sustain.setParameter (parv::SustainShaper::Id::amount, 1.5f * punch);
            sustain.setParameter (parv::SustainShaper::Id::wet, 1.0f);
            summer.setBandGain (0, 1.0f);
            // Above zero, punch lowers the middle band by up to 1.2 dB: at punch 1 the gain is
            // 10^-0.06, about 0.871.
            summer.setBandGain (1, punch > 0.0f ? std::pow (10.0f, -1.2f * punch / 20.0f) : 1.0f);
            summer.setBandGain (2, 1.0f);
            saturator.setParameter (parv::Saturator::Id::curve, 0.0f);
            saturator.setParameter (parv::Saturator::Id::drive, 3.0f);
            saturator.setParameter (parv::Saturator::Id::mix, 0.14f);
            clipper.setThresholdDecibels (-6.0f);
            clipper.setWet (1.0f);
            mixer.setParameter (0, 0.5f);

            // Taken before the gain stage overwrites buffer, since the mixer needs the unprocessed
            // input.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                dry.copyFrom (c, 0, buffer, c, 0, context.numSamples);

            gain.process (buffer, context);
            splitter.process (context.pool, buffer, context.numSamples);

            // The attack shaper writes over buffer, so the sustain shaper gets its own copy of the
            // unshaped band to detect on.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
            {
                buffer.copyFrom (c, 0, context.pool.getView (1), c, 0, context.numSamples);
                detector.copyFrom (c, 0, context.pool.getView (1), c, 0, context.numSamples);
            }

            attack.process (buffer, buffer, context);
            sustain.process (buffer, detector, context);
            saturator.process (buffer, context);
            summer.process (buffer, context.pool, context.numSamples);
            clipper.process (buffer, context);
            parv::linkChannels (buffer, context.numSamples);
            delay.process (dry, context);
            mixer.process (buffer, dry, buffer, context);
        }

        allocations = guard.getAllocations();
        locks = guard.getLocks();
    }

    // Checked outside the guarded scope, as the test framework may itself allocate.
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    // Block 7 is stereo, so work holds the output of the last pass. The peak check keeps a silent
    // chain from passing.
    EXPECT_TRUE (kestrum::test::allFinite (work));
    EXPECT_GT (kestrum::test::peakOf (work), 0.0f);
}
} // namespace
