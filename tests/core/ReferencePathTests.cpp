// The product's signal path against a plain transcription of its arithmetic
// (tests/core/support/ReferenceTransientPath.h). The optimised blocks may differ from it only
// by the rounding of algebraically equal forms: at most -100 dB of the signal's peak
// (1e-5). Where the path is exact by construction (shaper amount 0, shaper wet 0, mixer share
// 0 or 1, bypass) and where a block runs the framework's recurrences, it must be bit-identical.
// With KESTRUM_REFERENCE_MARGINS set, the processor comparison prints each case's margin.

#include "processor/KestrumAudioProcessor.h"
#include "core/dsp/BandSplitter.h"
#include "core/dsp/DryWetMixer.h"
#include "core/dsp/EnvelopeFollower.h"
#include "core/dsp/Float4.h"
#include "core/dsp/LatencyDelayLine.h"
#include "core/dsp/TransientShapers.h"

#include "tests/core/support/ReferenceTransientPath.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
using namespace kestrum::test;

// The bound is relative: it is multiplied by the reference's peak, so a peak of 0.5 lets a sample
// differ by 5e-6.
constexpr double tolerance = 1.0e-5;

// What compare() found. Channel and sample stay at -1 while no sample differs, since only a
// difference above the current largest sets them.
struct Difference
{
    double largest = 0.0; // largest absolute sample difference
    double peak = 0.0;    // peak of the reference
    int channel = -1, sample = -1;

    bool identical() const { return largest == 0.0; }
    // With a silent reference the peak is 0 and only an exact match passes. A NaN in the product
    // makes largest infinite, which fails against a finite peak.
    bool withinTolerance() const { return largest <= tolerance * peak; }
    double decibelsBelowPeak() const
    {
        // The guards keep the logarithm away from 0 and the division away from a zero peak. A
        // largest difference of 5e-7 against a peak of 0.5 gives a ratio of 1e-6, so -120 dB. A
        // silent reference gives minus infinity even when samples differ, so this figure serves
        // the messages and not the verdict.
        return largest > 0.0 && peak > 0.0 ? 20.0 * std::log10 (largest / peak) : -std::numeric_limits<double>::infinity();
    }
};

::testing::AssertionResult bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Must come first: the loop below indexes b with a's channel and sample counts.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << "shapes differ";

    // memcmp looks at the bits, so -0.0 and 0.0 count as different while two NaNs with the same
    // pattern count as equal. An == would decide both the other way.
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (c, i), b.getReadPointer (c, i), sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "first difference at " << c << ":" << i << ": "
                                                     << a.getSample (c, i) << " against " << b.getSample (c, i);

    return ::testing::AssertionSuccess();
}

/** A copy with its own samples. (Copy-constructing a buffer that refers to other memory
    would only copy the pointers.) */
juce::AudioBuffer<float> deepCopy (const juce::AudioBuffer<float>& source)
{
    juce::AudioBuffer<float> copy;
    copy.makeCopyOf (source);
    return copy;
}

// Walks the reference's shape, so the product must have at least as many channels and samples.
// Peak and largest difference are taken over all channels together, which means a quiet channel is
// judged by the peak of the loudest one.
Difference compare (const juce::AudioBuffer<float>& product, const juce::AudioBuffer<float>& reference)
{
    Difference d;

    for (int c = 0; c < reference.getNumChannels(); ++c)
    {
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const double r = reference.getSample (c, i);
            const double e = std::abs ((double) product.getSample (c, i) - r);
            // std::max keeps its first argument when the comparison with a NaN is false, so a NaN
            // in the reference leaves the peak as it was.
            d.peak = std::max (d.peak, std::abs (r));

            // A NaN anywhere counts as the largest possible difference.
            if (! (e <= d.largest))
            {
                // For finite differences the first sample with the largest value is recorded, as
                // equal ones do not enter. After an infinity only another NaN gets here, and it
                // moves the recorded position to itself.
                d.largest = std::isnan (e) ? std::numeric_limits<double>::infinity() : e;
                d.channel = c;
                d.sample = i;
            }
        }
    }

    return d;
}

//==============================================================================
/** The controls of one block: what the product reads from its parameters. */
using Schedule = std::function<reference::SignalPath::Controls (int block)>;

// A schedule that ignores the block number: only punch is set, the other controls keep the
// defaults of Controls.
Schedule constantPunch (float punch)
{
    return [punch] (int) { reference::SignalPath::Controls c; c.punch = punch; return c; };
}

struct Case
{
    const char* name;
    // Called with the case's rate, so a length given in seconds lasts equally long at 44.1 and 96
    // kHz.
    std::function<juce::AudioBuffer<float> (double rate)> signal;
    Schedule schedule;
    double rate = 48000.0;
    int blockSize = 512;
};

// The parameter is set through its host interface, which takes values from 0 to 1, so the plain
// value goes through the parameter's own range first. The id must belong to an existing parameter,
// because the pointer is used directly.
void setPlain (KestrumAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = p.getPluginCore().getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Reads the parameter in plain units, after whatever the trip through 0 to 1 did to it.
float raw (KestrumAudioProcessor& p, const juce::String& id)
{
    return p.getPluginCore().getValueTreeState().getRawParameterValue (id)->load();
}

// Both buffers start as copies of the input and are overwritten block by block, so they line up
// sample for sample.
struct Rendered
{
    juce::AudioBuffer<float> product, reference;
    int latency = 0;
};

/** Runs the input through a fresh processor and a fresh reference, block by block with the
    same controls. The reference takes the values the processor's parameters actually hold. */
Rendered render (const juce::AudioBuffer<float>& input, const Schedule& schedule, double rate, int blockSize)
{
    const int channels = input.getNumChannels();
    KestrumAudioProcessor processor;

    // Two-channel input relies on the processor's default layout. Mono has to be requested, and
    // before prepareToPlay, which prepares for the layout in force.
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (processor.setBusesLayout (mono));
    }

    processor.prepareToPlay (rate, blockSize);

    reference::SignalPath path;
    path.prepare (rate, blockSize, channels);
    // Unequal latencies would shift one output against the other and make the sample comparison
    // meaningless.
    EXPECT_EQ (path.getLatency(), processor.getLatencySamples());

    Rendered out { input, input, processor.getLatencySamples() };
    juce::MidiBuffer midi;

    for (int start = 0, block = 0; start < input.getNumSamples(); start += blockSize, ++block)
    {
        // The last block may be shorter: 14400 samples in blocks of 512 give 28 full blocks and
        // one of 64.
        const int n = juce::jmin (blockSize, input.getNumSamples() - start);
        const auto wanted = schedule (block);

        setPlain (processor, "KesmPunch", wanted.punch);
        setPlain (processor, "GlobalBypass", wanted.bypass);
        setPlain (processor, "InputGain", wanted.inputDb);
        setPlain (processor, "GlobalOutputVolume", wanted.outputDb);

        reference::SignalPath::Controls held;
        // Converting to 0 to 1 and back can change the last bits of a float, or more where a range
        // has steps. Feeding the wanted values to the reference would make that look like a
        // difference in the signal path.
        held.punch = raw (processor, "KesmPunch");
        held.bypass = raw (processor, "GlobalBypass");
        held.inputDb = raw (processor, "InputGain");
        held.outputDb = raw (processor, "GlobalOutputVolume");
        held.mix = 1.0f; // the free edition has no mix control

        // Refers to out.product's memory from start on, so the processor writes its result
        // straight into the full-length buffer. The reference block below does the same with its
        // own.
        juce::AudioBuffer<float> productBlock (out.product.getArrayOfWritePointers(), channels, start, n);
        processor.processBlock (productBlock, midi);

        juce::AudioBuffer<float> referenceBlock (out.reference.getArrayOfWritePointers(), channels, start, n);
        path.process (referenceBlock, held);
    }

    return out;
}

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> b (channels, samples);
    // A buffer allocated by size has undefined contents until it is cleared.
    b.clear();
    return b;
}

// The signals take only the rate, which lets a Case store them as functions and the test create
// the input when the case runs.
const auto drums = [] (double rate) { return makeDrumLoop (rate, 1.0); };
const auto loudDrums = [] (double rate)
{
    auto b = makeDrumLoop (rate, 0.5);
    // A factor of 3 is about +9.5 dB; the case that uses this signal asks for 12 dB of input gain
    // on top.
    b.applyGain (3.0f);
    return b;
};
const auto sine = [] (double rate) { return makeSine (rate, 1000.0, 0.5f, (int) (rate * 0.3)); };
const auto lowSine = [] (double rate) { return makeSine (rate, 30.0, 0.9f, (int) (rate * 0.3)); };
const auto noise = [] (double rate) { return makeNoise ((int) (rate * 0.3), 0.3f); };
const auto quiet = [] (double rate) { return silence (2, (int) (rate * 0.2)); };
// The third argument asks for one channel, which sends render() through its mono layout.
const auto monoDrums = [] (double rate) { return makeDrumLoop (rate, 0.5, 1); };

/** Punch moved by automation: jumps every few blocks, so ramps start from inside others. */
reference::SignalPath::Controls automatedPunch (int block)
{
    static const float steps[] = { 0.5f, 1.0f, 1.0f, 0.0f, 0.8f, 0.3f, 0.3f, 0.95f, 0.05f, 0.6f };
    reference::SignalPath::Controls c;
    // Integer division holds each step for three blocks, and the pattern repeats after 30. Block
    // 10 gives 10 / 3 = 3, so punch 0.0. Neighbouring equal entries, such as the two 1.0s, make a
    // hold of six blocks, which gives a ramp more time to finish.
    c.punch = steps[(block / 3) % 10];
    return c;
}

/** Punch swept a little every block, with the input and output gains moving too. */
reference::SignalPath::Controls sweptPunchAndGains (int block)
{
    reference::SignalPath::Controls c;
    // Rises from 0 / 39 = 0 to 39 / 39 = 1 over 40 blocks, then drops back to 0 in one jump.
    c.punch = (float) (block % 40) / 39.0f;
    // The gains repeat after 25 and 17 blocks against punch's 40, so their switches meet different
    // punch values as the signal goes on.
    c.inputDb = block % 25 < 12 ? 6.0f : -3.0f;
    c.outputDb = block % 17 < 8 ? -2.0f : 1.5f;
    return c;
}

std::vector<Case> cases()
{
    // Five punch settings times three signals, then eleven single cases: 26 in all. Entries that
    // stop after the schedule use the defaults of 48 kHz and 512 samples.
    std::vector<Case> list;

    for (float punch : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        list.push_back ({ "drums", drums, constantPunch (punch) });
        list.push_back ({ "sine 1 kHz", sine, constantPunch (punch) });
        list.push_back ({ "noise", noise, constantPunch (punch) });
    }

    list.push_back ({ "silence, punch 1", quiet, constantPunch (1.0f) });
    list.push_back ({ "silence, automated", quiet, automatedPunch });
    list.push_back ({ "drums, automated", drums, automatedPunch });
    list.push_back ({ "noise, automated", noise, automatedPunch });
    list.push_back ({ "sine 30 Hz, automated", lowSine, automatedPunch });
    list.push_back ({ "drums, swept with gains", drums, sweptPunchAndGains });
    list.push_back ({ "loud drums into the clipper", loudDrums, [] (int b) { auto c = automatedPunch (b); c.inputDb = 12.0f; return c; } });
    // The punch pattern counts blocks, so with 64 samples its jumps come eight times closer
    // together than with 512.
    list.push_back ({ "drums, 44.1 kHz, blocks of 64", drums, automatedPunch, 44100.0, 64 });
    list.push_back ({ "drums, 96 kHz, blocks of 2048", drums, constantPunch (0.9f), 96000.0, 2048 });
    list.push_back ({ "drums, odd blocks of 100", drums, constantPunch (0.2f), 48000.0, 100 });
    list.push_back ({ "mono drums", monoDrums, automatedPunch, 44100.0, 256 });

    return list;
}

TEST (ReferencePath, ProcessorMatchesTheReferenceWithinAHundredDecibels)
{
    // render() builds a new processor and reference for each case, so no filter or ramp state
    // passes from one case to the next. EXPECT lets the remaining cases run after a failure.
    for (const auto& c : cases())
    {
        const auto input = c.signal (c.rate);
        const auto out = render (input, c.schedule, c.rate, c.blockSize);
        const auto d = compare (out.product, out.reference);

        // Needed beside the comparison: a reference full of NaNs leaves the peak at 0, and the
        // bitwise branch below would accept a product with the same NaNs.
        EXPECT_TRUE (allFinite (out.product)) << c.name;

        if (std::getenv ("KESTRUM_REFERENCE_MARGINS") != nullptr)
            std::printf ("%-36s peak %.4f, largest difference %.3g (%.1f dB)\n", c.name, d.peak, d.largest, d.decibelsBelowPeak());

        // A limit relative to a peak of 0 allows nothing, so a silent reference gets the bitwise
        // check, which also names the first differing sample and tells -0.0 from 0.0.
        if (d.peak == 0.0)
            EXPECT_TRUE (bitIdentical (out.product, out.reference)) << c.name;
        else
            EXPECT_TRUE (d.withinTolerance()) << c.name << ": " << d.decibelsBelowPeak() << " dB below the peak "
                                              << d.peak << " at " << d.channel << ":" << d.sample;
    }
}

TEST (ReferencePath, BypassIsTheDelayedInputBitForBit)
{
    const auto input = makeDrumLoop (48000.0, 0.5);
    // Punch keeps jumping and both gains are far from 0 dB, so a control that leaks into the
    // bypassed signal breaks the match.
    const auto bypassed = [] (int block)
    {
        auto c = automatedPunch (block);
        c.bypass = 1.0f;
        c.inputDb = 9.0f;
        c.outputDb = -4.0f;
        return c;
    };

    // Two checks follow: against the reference, and against the input itself, which also catches a
    // mistake shared by product and reference. With a latency of 186, samples 0 to 185 must be 0
    // and sample 186 must equal input sample 0.
    const auto out = render (input, bypassed, 48000.0, 512);
    EXPECT_TRUE (bitIdentical (out.product, out.reference));

    // Bypassed from the first block on: no ramp, the gains at 0 dB and the latency exact.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (out.product.getSample (c, i), i < out.latency ? 0.0f : input.getSample (c, i - out.latency)) << c << ":" << i;
}

//==============================================================================
/** The shapers with the module's times at four times 48 kHz, against the reference shaper. */
struct ShaperRun
{
    float amount;
    std::function<float (int block)> wet;
    // Selects the bitwise comparison with the reference instead of the one with a tolerance.
    bool identicalToReference;
    bool leavesInputAlone;
};

// Runs attack and sustain as two separate process() calls on the same buffer, mirrored by two
// reference shapers. All four objects live through the whole loop, so their state carries over
// from block to block.
void runShapers (const ShaperRun& run)
{
    constexpr double rate = 192000.0;
    constexpr int blockSize = 512;
    const parv::AudioSpec spec (rate, 2, blockSize);
    parv::BlockContext context (1);
    parv::AttackShaper attack;
    parv::SustainShaper sustain;
    attack.prepare (spec);
    sustain.prepare (spec);

    reference::Shaper refAttack, refSustain;
    refAttack.prepare (rate, blockSize, 2);
    refSustain.prepare (rate, blockSize, 2);

    const auto input = makeDrumLoop (rate, 0.3);
    juce::AudioBuffer<float> product (input), expected (input);

    // Only full blocks run. A shorter rest keeps the input's samples in both buffers, so it cannot
    // cause a mismatch.
    for (int start = 0, block = 0; start + blockSize <= input.getNumSamples(); start += blockSize, ++block)
    {
        const float wet = run.wet (block);
        attack.setParameter (parv::AttackShaper::Id::time, 80.0f);
        attack.setParameter (parv::AttackShaper::Id::amount, run.amount);
        attack.setParameter (parv::AttackShaper::Id::stereoLink, 0.0f);
        attack.setParameter (parv::AttackShaper::Id::wet, wet);
        // The shorter release is given as a share of the longer one: 0.75 of 1000 is the 750
        // passed to refSustain.setTimes below.
        sustain.setParameter (parv::SustainShaper::Id::release, 1000.0f);
        sustain.setParameter (parv::SustainShaper::Id::releaseRatio, 0.75f);
        sustain.setParameter (parv::SustainShaper::Id::amount, run.amount);
        sustain.setParameter (parv::SustainShaper::Id::stereoLink, 0.0f);
        sustain.setParameter (parv::SustainShaper::Id::wet, wet);

        refAttack.amount = refSustain.amount = run.amount;
        refAttack.wet.setTarget (wet);
        refSustain.wet.setTarget (wet);
        refAttack.setTimes (2.0f, 80.0f, 80.0f, 80.0f);
        refSustain.setTimes (2.0f, 750.0f, 2.0f, 1000.0f);

        context.numSamples = blockSize;
        juce::AudioBuffer<float> p (product.getArrayOfWritePointers(), 2, start, blockSize);
        juce::AudioBuffer<float> e (expected.getArrayOfWritePointers(), 2, start, blockSize);
        // Taken before the attack shaper overwrites p, so sustain detects on the unshaped signal.
        // A plain copy of p would share its memory and see the attack's result.
        const auto detector = deepCopy (p);
        attack.process (p, p, context);
        sustain.process (p, detector, context);

        const auto refDetector = deepCopy (e);
        refAttack.process (e, e, blockSize, true);
        refSustain.process (e, refDetector, blockSize, false);
    }

    if (run.identicalToReference)
    {
        EXPECT_TRUE (bitIdentical (product, expected)) << run.amount;
    }
    else
    {
        const auto d = compare (product, expected);
        EXPECT_TRUE (d.withinTolerance()) << run.amount << ": " << d.decibelsBelowPeak() << " dB at " << d.channel << ":" << d.sample;
    }

    // Checked against the input as well, since product and reference could agree on a signal that
    // both have altered.
    if (run.leavesInputAlone)
    {
        EXPECT_TRUE (bitIdentical (product, input)) << "an amount or a wet share of 0 leaves the signal alone";
    }
}

TEST (ReferencePath, ShapersMatchAndAreExactWhereNothingIsShaped)
{
    const auto wetOne = [] (int) { return 1.0f; };
    const auto wetZero = [] (int) { return 0.0f; };
    const auto wetMoving = [] (int block) { return block % 6 < 3 ? 1.0f : 0.35f; };

    // Amount 0 with a moving wet share must match the reference but need not match the input:
    // blending a sample with itself at shares such as 0.35 and 0.65 may round.
    const ShaperRun runs[] = {
        { 0.0f, wetOne, true, true },     // amount 0: a gain of exactly 0 dB
        { 0.0f, wetMoving, true, false }, // ... and the same blend as the reference while wet moves
        { 1.5f, wetZero, true, true },    // wet 0: the dry sample only
        { -1.5f, wetZero, true, true },
        { 1.5f, wetOne, false, false },
        { -1.5f, wetOne, false, false },
        { 0.6f, wetMoving, false, false },
        { -0.05f, wetOne, false, false }, // below 0.1 the clamp limits the ratio
    };

    for (const auto& run : runs)
        runShapers (run);
}

/** The module's one-pass order (attack shaping the middle band on itself, then sustain on the
    band as it was) against the reference shapers run one after the other. */
TEST (ReferencePath, ShapersInOnePassMatchTheReferenceInSeries)
{
    struct Run
    {
        int channels;
        int blockSize;
        float amount;
        float wet;
        bool link;
    };

    // The block sizes cover the remainders after groups of four: 512 and 64 leave 0, 701 and 513
    // leave 1, 702 leaves 2, and 3 never fills a group.
    const Run runs[] = {
        { 2, 512, 1.5f, 1.0f, false },  { 2, 701, -1.5f, 1.0f, false }, { 1, 702, 0.9f, 1.0f, false },
        { 2, 3, 1.2f, 1.0f, false },    { 2, 512, 0.0f, 1.0f, false },  { 2, 512, 1.5f, 0.0f, false },
        { 2, 512, 0.7f, 0.5f, false },  { 2, 513, 1.5f, 1.0f, true },   { 1, 64, -0.05f, 1.0f, false },
    };

    for (const auto& run : runs)
    {
        constexpr double rate = 192000.0;
        // Prepared for two channels even in the mono runs, which then process fewer channels than
        // announced.
        const parv::AudioSpec spec (rate, 2, run.blockSize);
        parv::BlockContext context (1);
        parv::AttackShaper attack;
        parv::SustainShaper sustain;
        attack.prepare (spec);
        sustain.prepare (spec);

        reference::Shaper refAttack, refSustain;
        refAttack.prepare (rate, run.blockSize, 2);
        refSustain.prepare (rate, run.blockSize, 2);

        const auto loop = makeDrumLoop (rate, 0.1, run.channels);
        // The input is cut to whole blocks so that the loop processes every sample of it: 19200
        // samples in blocks of 701 would give 27 blocks and 18927 samples.
        const int blocks = loop.getNumSamples() / run.blockSize;
        juce::AudioBuffer<float> input (run.channels, blocks * run.blockSize);
        for (int c = 0; c < run.channels; ++c)
            input.copyFrom (c, 0, loop, c, 0, input.getNumSamples());

        juce::AudioBuffer<float> product (input), expected (input);

        for (int b = 0; b < blocks; ++b)
        {
            const int start = b * run.blockSize, n = run.blockSize;
            attack.setParameter (parv::AttackShaper::Id::time, 80.0f);
            attack.setParameter (parv::AttackShaper::Id::amount, run.amount);
            attack.setParameter (parv::AttackShaper::Id::stereoLink, run.link ? 1.0f : 0.0f);
            attack.setParameter (parv::AttackShaper::Id::wet, run.wet);
            sustain.setParameter (parv::SustainShaper::Id::release, 1000.0f);
            sustain.setParameter (parv::SustainShaper::Id::releaseRatio, 0.75f);
            sustain.setParameter (parv::SustainShaper::Id::amount, run.amount);
            sustain.setParameter (parv::SustainShaper::Id::stereoLink, 0.0f);
            sustain.setParameter (parv::SustainShaper::Id::wet, run.wet);

            refAttack.amount = refSustain.amount = run.amount;
            refAttack.stereoLink = run.link;
            refAttack.wet.setTarget (run.wet);
            refSustain.wet.setTarget (run.wet);
            refAttack.setTimes (2.0f, 80.0f, 80.0f, 80.0f);
            refSustain.setTimes (2.0f, 750.0f, 2.0f, 1000.0f);

            juce::AudioBuffer<float> p (product.getArrayOfWritePointers(), run.channels, start, n);
            // One call does both stages in place and is given no separate detector buffer, whereas
            // the reference below is handed a copy taken before its attack stage.
            parv::EnvelopeDifferenceShaper::processInSeries (attack, sustain, p, n);

            juce::AudioBuffer<float> e (expected.getArrayOfWritePointers(), run.channels, start, n);
            const auto unshaped = deepCopy (e);
            refAttack.process (e, e, n, true);
            refSustain.process (e, unshaped, n, false);
        }

        const auto d = compare (product, expected);
        EXPECT_TRUE (d.withinTolerance()) << run.channels << " channels, blocks of " << run.blockSize << ", amount " << run.amount
                                          << ": " << d.decibelsBelowPeak() << " dB at " << d.channel << ":" << d.sample;

        // Amount 0 or wet 0 must leave the samples untouched, which is stricter than the tolerance
        // above.
        if (run.amount == 0.0f || run.wet == 0.0f)
        {
            EXPECT_TRUE (bitIdentical (product, input)) << "nothing to shape";
        }
    }
}

TEST (ReferencePath, MixerSharesZeroAndOneAreTheDryAndWetSignals)
{
    const parv::AudioSpec spec (48000.0, 2, 512);
    parv::BlockContext context (1);
    context.numSamples = 512;
    const auto loop = makeDrumLoop (48000.0, 0.1);
    // Only the loop's first 512 samples are used, because the bitwise check needs buffers of equal
    // shape.
    juce::AudioBuffer<float> dry (2, 512);
    for (int c = 0; c < 2; ++c)
        dry.copyFrom (c, 0, loop, c, 0, 512);
    // Noise against drums: the two inputs differ, so swapped shares would fail.
    const auto wet = makeNoise (512, 0.7f);

    for (float share : { 0.0f, 1.0f })
    {
        // A new mixer for each share, so the second cannot start by ramping from the first. The
        // share set after prepare has to hold from the first sample of the block.
        parv::DryWetMixer mixer;
        mixer.prepare (spec);
        mixer.setParameter (0, share);
        juce::AudioBuffer<float> out (2, 512);
        mixer.process (out, dry, wet, context);
        EXPECT_TRUE (bitIdentical (out, share == 0.0f ? dry : wet)) << share;
    }
}

TEST (ReferencePath, SplitterAndFollowersRunTheFrameworksRecurrencesExactly)
{
    // Four times 44.1 kHz, which puts the upper cutoff of 20 kHz well below half the rate, 88.2
    // kHz.
    constexpr double rate = 176400.0;
    constexpr int blockSize = 701; // not a multiple of four: the partial groups run too
    const parv::AudioSpec spec (rate, 2, blockSize);
    const juce::dsp::ProcessSpec frameworkSpec { rate, (juce::uint32) blockSize, 2 };
    const auto input = makeDrumLoop (rate, 0.2);
    // Covers both halves of the test, so tiny decaying filter states are flushed to zero for
    // product and framework alike. Different handling of denormals could break bitwise equality.
    juce::ScopedNoDenormals noDenormals;

    // The crossover against the framework's filters, sample by sample.
    {
        parv::BandSplitter splitter;
        splitter.setFrequency (0, 40.0f);
        splitter.setFrequency (1, 20000.0f);
        splitter.prepare (spec);
        parv::BufferPool pool (4, 2, blockSize);

        reference::Crossover framework;
        framework.prepare (frameworkSpec);
        framework.setCutoffs (40.0f, 20000.0f);

        // The framework's results are collected for a whole block, because the splitter leaves its
        // bands in the pool as separate block-long views.
        juce::AudioBuffer<float> bands[3];
        for (auto& b : bands)
            b.setSize (2, blockSize);

        juce::AudioBuffer<float> block (2, blockSize);

        for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, blockSize);

            splitter.process (pool, block, blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                for (int c = 0; c < 2; ++c)
                {
                    float low = 0.0f, mid = 0.0f, high = 0.0f;
                    framework.process (c, block.getSample (c, i), low, mid, high);
                    bands[0].setSample (c, i, low);
                    bands[1].setSample (c, i, mid);
                    bands[2].setSample (c, i, high);
                }
            }

            for (int b = 0; b < 3; ++b)
            {
                // Wraps the pool's memory without copying and limits it to this block's shape.
                // ASSERT ends the test at the first bad block, since a recursive filter would
                // carry the error into the following ones.
                const juce::AudioBuffer<float> view (pool.getView (b).getArrayOfWritePointers(), 2, blockSize);
                ASSERT_TRUE (bitIdentical (view, bands[b])) << "band " << b << ", block at " << start;
            }
        }
    }

    // A follower against the framework's ballistics filter, with times changed between blocks.
    {
        parv::EnvelopeFollower follower;
        follower.prepare (spec);
        juce::dsp::BallisticsFilter<float> framework;
        framework.prepare (frameworkSpec);
        // Peak mode follows the absolute value of the sample; RMS mode would square it first.
        framework.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);

        // Attack and release in milliseconds, one pair per block in turn. The times 0 and 0.0005
        // ms test the very short end, far below the sample period of about 0.0057 ms. The filters
        // are not reset, so each change starts from the envelope reached so far.
        const float times[][2] = { { 2.0f, 80.0f }, { 80.0f, 80.0f }, { 2.0f, 750.0f }, { 0.0f, 1000.0f }, { 30.0f, 0.0005f } };
        int block = 0;

        for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize, ++block)
        {
            const auto& t = times[block % 5];
            follower.setParameter (parv::EnvelopeFollower::Id::attack, t[0]);
            follower.setParameter (parv::EnvelopeFollower::Id::release, t[1]);
            framework.setAttackTime (t[0]);
            framework.setReleaseTime (t[1]);

            juce::AudioBuffer<float> product (2, blockSize), expected (2, blockSize);
            for (int c = 0; c < 2; ++c)
            {
                product.copyFrom (c, 0, input, c, start, blockSize);
                expected.copyFrom (c, 0, input, c, start, blockSize);
            }

            follower.process (product, blockSize);

            for (int i = 0; i < blockSize; ++i)
                for (int c = 0; c < 2; ++c)
                    expected.setSample (c, i, framework.processSample (c, expected.getSample (c, i)));

            ASSERT_TRUE (bitIdentical (product, expected)) << "block at " << start;
        }
    }
}
//==============================================================================
TEST (ReferencePath, DelayLineMatchesTheSampleBySampleRing)
{
    struct Run
    {
        int delay;
        std::vector<int> blockSizes;
    };

    const Run runs[] = {
        { 0, { 512, 1, 3 } },
        { 5, { 1, 2, 3, 4, 5, 6, 7 } },
        { 186, { 512, 100, 4097, 10000, 64 } }, // the module's latency at 48 kHz, stretches longer than 4096
        { 44100, { 30000, 30000, 30000 } },     // the largest delay, wrapping the ring
        { 50000, { 20000, 40000 } },            // clamped to the largest
    };

    for (const auto& run : runs)
    {
        // The 512 announced here does not limit the blocks below, which go up to 40000 samples.
        const parv::AudioSpec spec (48000.0, 2, 512);
        parv::LatencyDelayLine line (44100);
        line.prepare (spec);
        line.setDelay (run.delay);

        const int delay = juce::jlimit (0, 44100, run.delay);
        // A power of two, so the mask ringLength - 1 wraps the index, and larger than the longest
        // delay of 44100, so a sample is read before its slot is written again.
        constexpr int ringLength = 65536;
        juce::AudioBuffer<float> ring (2, ringLength);
        // The first samples out come from slots not yet written and must be 0.
        ring.clear();
        int writeIndex = 0;

        int total = 0;
        for (int n : run.blockSizes)
            total += n;

        const auto input = makeNoise (total, 0.5f, 2, 7);
        juce::AudioBuffer<float> product (input), expected (input);
        parv::BlockContext context (1);

        // The comma runs left to right: start advances by the size of the block just done before b
        // moves on. The other order would add the wrong size.
        for (int start = 0, b = 0; b < (int) run.blockSizes.size(); start += run.blockSizes[(size_t) b], ++b)
        {
            const int n = run.blockSizes[(size_t) b];
            juce::AudioBuffer<float> block (product.getArrayOfWritePointers(), 2, start, n);
            context.numSamples = n;
            line.process (block, context);

            for (int i = start; i < start + n; ++i)
            {
                // Adding ringLength keeps the index from going negative: writeIndex 0 and delay 5
                // give 65531.
                const int r = (writeIndex - delay + ringLength) & (ringLength - 1);

                for (int c = 0; c < 2; ++c)
                {
                    // Write before read: with delay 0 both indices are equal, and the sample just
                    // stored must come straight out.
                    ring.setSample (c, writeIndex, expected.getSample (c, i));
                    expected.setSample (c, i, ring.getSample (c, r));
                    ring.setSample (c, r, 0.0f);
                }

                writeIndex = (writeIndex + 1) & (ringLength - 1);
            }
        }

        EXPECT_TRUE (bitIdentical (product, expected)) << "delay " << run.delay;
    }
}
//==============================================================================
/** The exponential behind every gain of the fast paths, against the correctly rounded value. */
TEST (ReferencePath, FastExponentialIsWithinOneUlp)
{
    // Floats of the same sign are ordered like their bit patterns, so the difference of the
    // patterns counts the steps between them: 1.0f and the next float give 1. That is enough here
    // because the results of exp are positive.
    const auto ulpsBetween = [] (float a, float b)
    {
        std::int32_t ia = 0, ib = 0;
        std::memcpy (&ia, &a, sizeof (float));
        std::memcpy (&ib, &b, sizeof (float));
        return std::abs ((long long) ia - (long long) ib);
    };

    long long worst = 0;
    float worstAt = 0.0f;

    // Both ends keep the results within normal floats: exp (-87) is about 1.6e-38 and exp (88)
    // about 1.7e38.
    for (double x = -87.0; x <= 88.0; x += 0.37e-3)
    {
        float lanes[4];
        // The other lanes shrink x to at most about 0.88, 0.088 and 0.00088 in size, which samples
        // the range around 0 densely. Different values in the lanes also reveal a mix-up between
        // them.
        const float xs[4] = { (float) x, (float) (x * 0.01), (float) (-x * 0.001), (float) (x * 1.0e-5) };
        parv::Float4::exp (parv::Float4::load (xs)).store (lanes);

        for (int k = 0; k < 4; ++k)
        {
            // The expected value is computed from xs[k], the float handed to the lane. Using x
            // would add the rounding of the argument, which can cost dozens of steps near 88.
            const auto d = ulpsBetween (lanes[k], (float) std::exp ((double) xs[k]));

            if (d > worst)
            {
                worst = d;
                worstAt = xs[k];
            }
        }
    }

    EXPECT_LE (worst, 1) << "at " << worstAt;

    float special[4];
    parv::Float4::exp (parv::Float4::fromLanes (0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN (), 1000.0f)).store (special);
    EXPECT_EQ (special[0], 1.0f); // a gain of 0 dB stays exactly 1
    EXPECT_EQ (special[1], 1.0f);
    EXPECT_TRUE (std::isnan (special[2]));
    EXPECT_TRUE (std::isfinite (special[3])); // beyond the range: the bound's value
}
} // namespace
