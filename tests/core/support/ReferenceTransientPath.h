/*
 * Runs audio through a dry and a wet branch and joins them again, block by block. SignalPath owns
 * the outer stages and hands its wet copy to Module, which works at four times the host rate:
 * Crossover splits the signal, two Shapers reshape the middle band, then saturator, band sum and
 * clipper follow. Ramp smooths gains and mix shares at the rate its owner prepared it with.
 * Filters, envelopes, ramps and the delay ring keep state between blocks, so prepare must come
 * first, and blocks must arrive in order and stay within the prepared size.
 */
#pragma once

// A plain, literal transcription of the processor's signal path, kept as the yardstick for
// the product's optimised blocks: per-sample levels in decibels through 20 log10 with their
// -100 dB floors, powers of ten for every gain, and the framework's oversampler,
// Linkwitz-Riley filters and ballistics filters used sample by sample. It shares no code with
// core/dsp, so a fault in a fast path cannot hide in both. Nothing here is meant to be fast.

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace kestrum::test::reference
{
inline float gainOfDecibels (float decibels)
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

inline float decibelsOfLevel (float level)
{
    // The test keeps zero and negative input away from log10; both read as the floor. A tiny level
    // such as 0.000001 would be -120 dB and is raised to -100.
    if (level > 0.0f)
    {
        const float decibels = 20.0f * std::log10 (level);
        return decibels < -100.0f ? -100.0f : decibels;
    }

    return -100.0f;
}

/** A linear ramp over the integer part of 0.015 s: the first value after prepare applies at
    once, an equal target leaves a ramp alone, a new one starts a full ramp. */
struct Ramp
{
    void prepare (double rate)
    {
        sampleRate = rate;
        initialised = false;
        countdown = 0;
        current = step = target = 0.0f;
    }

    void setTarget (float x)
    {
        if (! initialised)
        {
            current = target = x;
            countdown = 0;
            initialised = true;
            return;
        }

        // Blocks repeat their targets, so without this return a call in mid-ramp would restart the
        // full count and stretch the ramp.
        if (x == target)
            return;

        target = x;
        // The float constant lies just under 0.015 and the cast truncates: 48000 Hz gives 719
        // steps, not 720. A rate too low for one step leaves the count at 0, and next() then jumps
        // to the target.
        countdown = (int) ((double) 0.015f * sampleRate);
        step = countdown > 0 ? (x - current) / (float) countdown : 0.0f;
    }

    // Call it once per sample and share the result between channels; a call per channel would run
    // the ramp too fast.
    float next()
    {
        if (countdown > 0)
        {
            current += step;
            --countdown;
        }
        else
        {
            // Added steps pick up rounding errors, so the call after the last step sets the target
            // exactly.
            current = target;
        }

        return current;
    }

    double sampleRate = 44100.0;
    bool initialised = false;
    int countdown = 0;
    float current = 0.0f, step = 0.0f, target = 0.0f;
};

/** One envelope-difference shaper: two peak followers on a copy of the detector, their level
    difference in dB turned back into a ratio, clamped, times the amount as the gain in dB. */
struct Shaper
{
    void prepare (double rate, int maxBlock, int channels)
    {
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) maxBlock, (juce::uint32) channels };

        for (auto* f : { &fastFollower, &slowFollower })
        {
            f->prepare (spec);
            f->setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
            f->reset();
        }

        fast.setSize (channels, maxBlock);
        slow.setSize (channels, maxBlock);
        wet.prepare (rate);
    }

    void setTimes (float fastAttack, float fastRelease, float slowAttack, float slowRelease)
    {
        fastFollower.setAttackTime (fastAttack);
        fastFollower.setReleaseTime (fastRelease);
        slowFollower.setAttackTime (slowAttack);
        slowFollower.setReleaseTime (slowRelease);
    }

    // The detector is copied before buffer is written, so both may be the same object, as in the
    // attack stage. n may not exceed the prepared block, and detector needs at least as many
    // channels as buffer.
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& detector, int n, bool fastMinusSlow)
    {
        const int c = buffer.getNumChannels();

        for (int j = 0; j < c; ++j)
            for (int i = 0; i < n; ++i)
                fast.setSample (j, i, detector.getSample (j, i));

        if (stereoLink && c == 2)
        {
            for (int i = 0; i < n; ++i)
            {
                const float l = fast.getSample (0, i), r = fast.getSample (1, i);
                const float v = std::abs (l) > std::abs (r) ? l : r;
                fast.setSample (0, i, v);
                fast.setSample (1, i, v);
            }
        }

        for (int j = 0; j < c; ++j)
            for (int i = 0; i < n; ++i)
                slow.setSample (j, i, fast.getSample (j, i));

        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < c; ++j)
            {
                fast.setSample (j, i, fastFollower.processSample (j, fast.getSample (j, i)));
                slow.setSample (j, i, slowFollower.processSample (j, slow.getSample (j, i)));
            }
        }

        for (int i = 0; i < n; ++i)
        {
            const float m = wet.next();

            for (int j = 0; j < c; ++j)
            {
                const float x = buffer.getSample (j, i);
                const float f = decibelsOfLevel (fast.getSample (j, i));
                const float s = decibelsOfLevel (slow.getSample (j, i));
                const float d = fastMinusSlow ? f - s : s - f;

                // The dB difference becomes a plain ratio, which then multiplies amount to give
                // the gain in dB. With amount 0.75 and a difference of 6 dB, r is about 2.0, under
                // its limit of 7.5, and the gain is about 1.5 dB. Equal levels, silence included,
                // give r = 1 and so a gain of amount dB, limit permitting. With amount 0 the gain
                // is exactly 1.
                float r = d > -100.0f ? std::pow (10.0f, d / 20.0f) : 0.0f;
                const float upper = 10.0f * std::abs (amount);
                if (r < 0.0f)
                    r = 0.0f;
                if (r > upper)
                    r = upper;

                const float gainDb = r * amount;
                const float g = gainDb > -100.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f;

                buffer.setSample (j, i, (float) ((double) (m * (g * x)) + (double) x * (1.0 - (double) m)));
            }
        }
    }

    float amount = 0.0f;
    bool stereoLink = false;
    juce::dsp::BallisticsFilter<float> fastFollower, slowFollower;
    juce::AudioBuffer<float> fast, slow;
    Ramp wet;
};

/** The framework's Linkwitz-Riley filters in the module's three bands, sample by sample: the
    lower split, the upper split of its high output, and on the low band an all-pass at the
    upper cutoff, which keeps it in phase with the other two. */
struct Crossover
{
    Crossover() { allPass.setType (juce::dsp::LinkwitzRileyFilterType::allpass); }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        for (auto* f : { &lower, &upper, &allPass })
            f->prepare (spec);
    }

    void setCutoffs (float lowHz, float highHz)
    {
        lower.setCutoffFrequency (lowHz);
        upper.setCutoffFrequency (highHz);
        allPass.setCutoffFrequency (highHz);
    }

    /** One sample of a channel into its three bands. */
    void process (int channel, float x, float& low, float& mid, float& high)
    {
        float low1 = 0.0f, high1 = 0.0f;
        lower.processSample (channel, x, low1, high1);
        // The middle and high bands pass through the upper split, whose outputs add up to an
        // all-pass at that cutoff. The same all-pass on the low band lets the three sum to a flat
        // magnitude; without it their phases would disagree where they overlap.
        low = allPass.processSample (channel, low1);
        upper.processSample (channel, high1, mid, high);
    }

    juce::dsp::LinkwitzRileyFilter<float> lower, upper, allPass;
};

/** The transient module: four times oversampled, 40 Hz / 20 kHz split, both shapers,
    saturator and trim on the middle band, summer and soft clipper. */
class Module
{
public:
    // The first 2 is the channel count, so a buffer may have at most two channels; the second is
    // the number of doubling stages, 2^2 = 4 times. The last flag asks for a whole-sample latency,
    // which the dry path can match with an integer delay.
    Module()
        : oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true)
    {
    }

    void prepare (double hostRate, int maxBlock, int channels)
    {
        oversampler.initProcessing ((size_t) maxBlock);
        latency = (int) oversampler.getLatencyInSamples();

        const double rate = hostRate * 4.0;
        const int big = maxBlock * 4;
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) big, (juce::uint32) channels };

        crossover.prepare (spec);

        attack.prepare (rate, big, channels);
        sustain.prepare (rate, big, channels);
        drive.prepare (rate);
        outputGain.prepare (rate);
        saturatorMix.prepare (rate);
        clipperWet.prepare (rate);

        for (auto& g : bandGain)
        {
            g.prepare (rate);
            // This uses up the ramp's first-value jump: a trim set by the first block is
            // approached from 1 over a full ramp instead of applying at once.
            g.setTarget (1.0f);
        }

        work.setSize (channels, big);
        detector.setSize (channels, big);

        for (auto& b : bands)
            b.setSize (channels, big);

        // The clipper's fixed knee: -6 dB up to a ceiling of 1 on both sides.
        threshold = gainOfDecibels (-6.0f);
        ceiling = 1.0f;
        k = 0.25f / (ceiling - threshold);
        // This equals threshold + 2 * (ceiling - threshold), about 1.499 for a threshold of 0.501.
        // There the parabola reaches the ceiling with slope zero, so the curve joins both straight
        // parts without a corner.
        kneeEnd = (2.0f * k * threshold + 1.0f) / (2.0f * k);
        negativeThreshold = -threshold;
        negativeCeiling = -1.0f;
        negativeK = 0.25f / (negativeCeiling - negativeThreshold);
        negativeKneeEnd = (2.0f * negativeK * negativeThreshold + 1.0f) / (2.0f * negativeK);
        clipperWet.setTarget (1.0f);
    }

    int getLatency() const { return latency; }

    /** n host samples of every channel, in place; n at most the prepared block. */
    void process (juce::AudioBuffer<float>& buffer, int n, float punch)
    {
        // Punch from 0 to 1 becomes -1 to 1. At 0.75, x is 0.5, both shapers get 0.75 and the trim
        // is -0.6 dB; below 0.5 the amounts turn negative and there is no trim.
        const float x = 2.0f * punch - 1.0f;
        const float a = 1.5f * x;
        const float trimDb = x > 0.0f ? -1.2f * x : 0.0f;

        attack.amount = a;
        attack.wet.setTarget (1.0f);
        // The two followers differ in attack alone, 2 ms against 80 ms, so their gap opens at
        // onsets.
        attack.setTimes (2.0f, 80.0f, 80.0f, 80.0f);
        sustain.amount = a;
        sustain.wet.setTarget (1.0f);
        // Here only the releases differ, 750 ms against 1000 ms, so the gap opens as a sound dies
        // away.
        sustain.setTimes (2.0f, 1000.0f * 0.75f, 2.0f, 1000.0f);
        bandGain[1].setTarget (gainOfDecibels (trimDb));
        drive.setTarget (gainOfDecibels (3.0f));
        compensation = std::tanh (3.0f * 0.5f / 10.0f) * (15.0f - 0.0f) + 0.0f;
        outputGain.setTarget (gainOfDecibels (0.0f));
        saturatorMix.setTarget (0.14f);
        clipperWet.setTarget (1.0f);

        const int c = buffer.getNumChannels();
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) c, (size_t) n);
        auto up = oversampler.processSamplesUp (block);
        const int big = 4 * n;

        for (int j = 0; j < c; ++j)
            for (int i = 0; i < big; ++i)
                work.setSample (j, i, up.getSample (j, i));

        crossover.setCutoffs (40.0f, 20000.0f);

        for (int i = 0; i < big; ++i)
        {
            for (int j = 0; j < c; ++j)
            {
                float low = 0.0f, mid = 0.0f, high = 0.0f;
                crossover.process (j, work.getSample (j, i), low, mid, high);
                bands[0].setSample (j, i, low);
                bands[1].setSample (j, i, mid);
                bands[2].setSample (j, i, high);
            }
        }

        for (int j = 0; j < c; ++j)
        {
            for (int i = 0; i < big; ++i)
            {
                work.setSample (j, i, bands[1].getSample (j, i));
                // An untouched copy of the middle band: the attack stage overwrites work, and the
                // sustain stage must measure the band as it was before that.
                detector.setSample (j, i, bands[1].getSample (j, i));
            }
        }

        attack.process (work, work, big, true);
        sustain.process (work, detector, big, false);

        const float makeup = gainOfDecibels (-compensation * 1.0f);

        for (int i = 0; i < big; ++i)
        {
            const float d = drive.next(), e = outputGain.next(), g = saturatorMix.next();

            for (int j = 0; j < c; ++j)
            {
                const float s = work.getSample (j, i);
                const float l = d * s;
                // Both halves bend towards 1 or -1 and meet at 0. For s = 0.5 and a drive of
                // 1.413, l is 0.706 and y about 0.507; the makeup of 0.773 lowers that to 0.392,
                // and with a share of 0.14 the result is about 0.485.
                const float y = l > 0.0f ? 1.0f - std::exp (-l) : std::exp (l) - 1.0f;
                work.setSample (j, i, (1.0f - g) * s + g * (y * (makeup * e)));
            }
        }

        for (int j = 0; j < c; ++j)
            for (int i = 0; i < big; ++i)
                bands[1].setSample (j, i, work.getSample (j, i));

        // work still holds the middle band, which is now in bands[1] too; without clearing it the
        // sum would count that band twice.
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < big; ++i)
                work.setSample (j, i, 0.0f);

        for (int b = 0; b < 3; ++b)
        {
            for (int i = 0; i < big; ++i)
            {
                const float g = bandGain[b].next();

                for (int j = 0; j < c; ++j)
                    work.setSample (j, i, work.getSample (j, i) + g * bands[b].getSample (j, i));
            }
        }

        for (int i = 0; i < big; ++i)
        {
            const float w = clipperWet.next();

            for (int j = 0; j < c; ++j)
            {
                const float s = work.getSample (j, i);
                float y = s;

                // Up to the threshold a sample passes unchanged. An input of 1.0 gives 1.0 - 0.501
                // * 0.499^2, about 0.875, and anything past the knee end gives the ceiling.
                if (y > threshold)
                    y = y > kneeEnd ? ceiling : y - k * ((y - threshold) * (y - threshold));

                if (y < negativeThreshold)
                    y = y < negativeKneeEnd ? negativeCeiling : y - negativeK * ((y - negativeThreshold) * (y - negativeThreshold));

                work.setSample (j, i, (float) ((double) (w * y) + (double) s * (1.0 - (double) w)));
            }
        }

        // up refers to the oversampler's own buffer, which processSamplesDown() reads, so the
        // result must be put back there first.
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < big; ++i)
                up.setSample (j, i, work.getSample (j, i));

        oversampler.processSamplesDown (block);
    }

private:
    juce::dsp::Oversampling<float> oversampler;
    Crossover crossover;
    Shaper attack, sustain;
    Ramp drive, outputGain, saturatorMix, clipperWet;
    Ramp bandGain[3];
    float compensation = 0.0f;
    float threshold = 0.0f, ceiling = 0.0f, k = 0.0f, kneeEnd = 0.0f;
    float negativeThreshold = 0.0f, negativeCeiling = 0.0f, negativeK = 0.0f, negativeKneeEnd = 0.0f;
    juce::AudioBuffer<float> work, detector, bands[3];
    int latency = 0;
};

/** The processor's whole path: dry copy, input gain, the module on a wet copy, the dry copy
    delayed by the latency, the mix (its wet share also bypass) and the output gain. */
class SignalPath
{
public:
    struct Controls
    {
        float punch = 0.5f;
        float bypass = 0.0f;
        float mix = 1.0f;
        float inputDb = 0.0f;
        float outputDb = 0.0f;
    };

    void prepare (double rate, int maxBlock, int channels)
    {
        module.prepare (rate, maxBlock, channels);
        inputGain.prepare (rate);
        outputGain.prepare (rate);
        wetShare.prepare (rate);
        ring.setSize (channels, ringLength);
        ring.clear();
        writeIndex = 0;
        delay = 0;
        dry.setSize (channels, maxBlock);
        wet.setSize (channels, maxBlock);
    }

    int getLatency() const { return module.getLatency(); }

    void process (juce::AudioBuffer<float>& buffer, const Controls& controls)
    {
        // The processor runs its blocks with denormals flushed; so must the yardstick.
        juce::ScopedNoDenormals noDenormals;

        const int c = buffer.getNumChannels();
        const int n = buffer.getNumSamples();
        // Any bypass other than exactly 0 sends both gains to 0 dB, by ramp, even while wetShare
        // still lets some of the module through.
        const float inputDb = controls.bypass == 0.0f ? controls.inputDb : 0.0f;
        const float outputDb = controls.bypass == 0.0f ? controls.outputDb : 0.0f;

        juce::AudioBuffer<float> dryView (dry.getArrayOfWritePointers(), c, n);
        juce::AudioBuffer<float> wetView (wet.getArrayOfWritePointers(), c, n);

        // Taken before the input gain, so that gain reaches the wet branch only.
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < n; ++i)
                dryView.setSample (j, i, buffer.getSample (j, i));

        inputGain.setTarget (gainOfDecibels (inputDb));
        for (int i = 0; i < n; ++i)
        {
            const float g = inputGain.next();
            for (int j = 0; j < c; ++j)
                buffer.setSample (j, i, buffer.getSample (j, i) * g);
        }

        for (int j = 0; j < c; ++j)
            for (int i = 0; i < n; ++i)
                wetView.setSample (j, i, buffer.getSample (j, i));

        // Runs during bypass too, which keeps its filters, envelopes and ramps going for the
        // return.
        module.process (wetView, n, controls.punch);

        const int newDelay = juce::jlimit (0, 44100, module.getLatency());
        // Samples stored for another delay would come out at the wrong time, so a change empties
        // the ring and the dry branch starts with silence.
        if (newDelay != delay)
        {
            delay = newDelay;
            ring.clear();
            writeIndex = 0;
        }

        for (int i = 0; i < n; ++i)
        {
            // With writeIndex 10 and a delay of 60, -50 wraps to 65486. One addition is enough, as
            // the delay is capped at 44100, below the ring's length.
            int r = writeIndex - delay;
            if (r < 0)
                r += ringLength;
            r &= ringLength - 1;

            for (int j = 0; j < c; ++j)
            {
                // Write before read: with a delay of 0 both indices are the same and the current
                // sample must come straight out.
                ring.setSample (j, writeIndex, dryView.getSample (j, i));
                dryView.setSample (j, i, ring.getSample (j, r));
                ring.setSample (j, r, 0.0f);
            }

            writeIndex = (writeIndex + 1) & (ringLength - 1);
        }

        // A mix of 0.5 with bypass 0 gives equal shares; bypass 1 gives the dry copy alone, still
        // delayed, so the latency doesn't change.
        wetShare.setTarget (controls.mix * (1.0f - controls.bypass));
        for (int i = 0; i < n; ++i)
        {
            const float m = wetShare.next();
            for (int j = 0; j < c; ++j)
                buffer.setSample (j, i, (1.0f - m) * dryView.getSample (j, i) + m * wetView.getSample (j, i));
        }

        outputGain.setTarget (gainOfDecibels (outputDb));
        for (int i = 0; i < n; ++i)
        {
            const float g = outputGain.next();
            for (int j = 0; j < c; ++j)
                buffer.setSample (j, i, buffer.getSample (j, i) * g);
        }
    }

private:
    // Must stay a power of two, since the index masks rely on it, and above the delay cap.
    static constexpr int ringLength = 65536;

    Module module;
    Ramp inputGain, outputGain, wetShare;
    juce::AudioBuffer<float> ring, dry, wet;
    int writeIndex = 0;
    int delay = 0;
};
} // namespace kestrum::test::reference
