/*
 * Checks the transfer curves of Saturator and SoftClipper against worked-out values, along with
 * their level compensation, clamps and wet/dry ramps. Most tests build a block, apply settings and
 * send a short list of values through processValues, which returns one output per input. Order
 * matters throughout: the first value of a smoothed setting after prepare applies at once, while a
 * later, different one ramps over 2645 samples at the 176.4 kHz used here.
 */
#include "core/dsp/Saturator.h"
#include "core/dsp/SoftClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** Runs each value through the block as one sample of both channels. */
template <typename Block>
std::vector<float> processValues (Block& block, const std::vector<float>& values)
{
    // The block is taken by reference and keeps its state, so a ramp that is under way carries on
    // into the next call.
    parv::BlockContext context (1);
    context.numSamples = (int) values.size();
    juce::AudioBuffer<float> buffer (2, context.numSamples);

    for (int i = 0; i < context.numSamples; ++i)
    {
        buffer.setSample (0, i, values[(size_t) i]);
        buffer.setSample (1, i, values[(size_t) i]);
    }

    block.process (buffer, context);

    std::vector<float> out;

    for (int i = 0; i < context.numSamples; ++i)
    {
        // Both channels got the same input, so they must agree to the last bit; a ramp stepped
        // separately for each channel would show here.
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
        out.push_back (buffer.getSample (0, i));
    }

    return out;
}

const parv::AudioSpec spec { 176400.0, 2, 512 };

/** Prepared, with every setting applied at once. The curve comes first: the drive setting
    computes the compensation for the curve in place. */
parv::Saturator makeSaturator (int curve, float driveDb, float outputDb, float mix)
{
    parv::Saturator saturator;
    // Has to precede the settings, so that each one is the first after prepare and holds from
    // sample 0 instead of ramping.
    saturator.prepare (spec);
    saturator.setParameter (parv::Saturator::Id::curve, (float) curve);
    saturator.setParameter (parv::Saturator::Id::compensationScale, 1.0f);
    saturator.setParameter (parv::Saturator::Id::drive, driveDb);
    saturator.setParameter (parv::Saturator::Id::output, outputDb);
    saturator.setParameter (parv::Saturator::Id::mix, mix);
    return saturator;
}

TEST (DspSaturator, CurvesAtNoDriveFullyMixed)
{
    struct Case
    {
        int curve;
        float in;
        float out;
    };

    // At 0 dB of drive each curve's compensation is its lower bound: 0, 0, 4 and 6 dB.
    const Case cases[] = {
        { 0, 1.0f, 1.0f - std::exp (-1.0f) },
        { 0, -1.0f, std::exp (-1.0f) - 1.0f },
        { 0, 0.0f, 0.0f },
        { 1, 0.2f, 0.2f },
        { 1, 0.5f, 0.458333f },
        { 1, -0.5f, -0.458333f },
        { 1, 1.0f, 0.5f },
        { 1, -1.0f, -0.5f },
        { 2, 1.0f, 0.997259f * 0.630957f },
        { 3, 1.0f, 0.501187f },
        { 3, 0.5f, 0.8f * 0.501187f },
    };

    for (const auto& c : cases)
    {
        auto saturator = makeSaturator (c.curve, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR (processValues (saturator, { c.in })[0], c.out, 2.0e-6f) << "curve " << c.curve << " in " << c.in;
    }
}

TEST (DspSaturator, UnknownCurvePassesTheUndrivenInputThroughMakeupAndOutput)
{
    auto saturator = makeSaturator (7, 3.0f, -2.0f, 1.0f);

    // The compensation of an unknown curve spans 0 ... 20 dB.
    const float compensation = std::tanh (0.15f) * 20.0f;
    EXPECT_FLOAT_EQ (saturator.getCompensation(), compensation);

    // The 3 dB of drive raises the compensation to about 2.98 dB but does not multiply the input:
    // 0.4 x 0.7098 x 0.7943 is about 0.2255.
    const float expected = 0.4f * std::pow (10.0f, -compensation * 0.05f) * std::pow (10.0f, -0.1f);
    EXPECT_NEAR (processValues (saturator, { 0.4f })[0], expected, 1.0e-6f);
}

TEST (DspSaturator, CompensationFollowsTheCurveInPlaceWhenTheDriveIsSet)
{
    parv::Saturator saturator;
    saturator.setParameter (parv::Saturator::Id::drive, 3.0f);
    EXPECT_NEAR (saturator.getCompensation(), 2.2333f, 1.0e-4f); // curve 0 until set

    // The fraction is cut off, not rounded. Setting the curve alone leaves the old compensation
    // standing, and setting the drive again renews it even though its value is the same.
    saturator.setParameter (parv::Saturator::Id::curve, 2.9f); // curve 2
    EXPECT_NEAR (saturator.getCompensation(), 2.2333f, 1.0e-4f);

    saturator.setParameter (parv::Saturator::Id::drive, 3.0f);
    EXPECT_NEAR (saturator.getCompensation(), std::tanh (0.15f) * 10.0f + 4.0f, 1.0e-5f);
}

TEST (DspSaturator, ModuleSettingsAddAboutOnePercentToSmallSignals)
{
    auto saturator = makeSaturator (0, 3.0f, 0.0f, 0.14f);
    EXPECT_NEAR (saturator.getCompensation(), 2.2333f, 1.0e-4f);

    const auto out = processValues (saturator, { 1.0e-4f, 0.5f, -0.5f });
    // The driven path has a small-signal gain of 3 - 2.2333 = 0.7667 dB, or 1.0923. At a mix of
    // 0.14 that gives 0.86 + 0.14 x 1.0923 = 1.0129.
    EXPECT_NEAR (out[0] / 1.0e-4f, 1.0129f, 1.0e-4f);
    // 0.5 driven by 3 dB is 0.70627, the curve makes it 0.50652 and the compensation 0.39168; the
    // mix is 0.43 + 0.14 x 0.39168 = 0.48484.
    EXPECT_NEAR (out[1], 0.48484f, 1.0e-5f);
    EXPECT_NEAR (out[2], -0.48484f, 1.0e-5f);
}

TEST (DspSaturator, MixZeroReturnsTheInputExactly)
{
    const std::vector<float> input { 0.9f, -0.31f, 1.0e-5f, 2.5f };

    // Drive and output gain are set high so that a trace of either in the dry path would show. The
    // input 2.5 must also pass without being clipped.
    for (int curve : { 0, 1, 2, 3, 7 })
    {
        auto saturator = makeSaturator (curve, 12.0f, 6.0f, 0.0f);
        EXPECT_EQ (processValues (saturator, input), input) << curve;
    }
}

TEST (DspSaturator, SettingsRampAfterTheFirst)
{
    auto saturator = makeSaturator (0, 0.0f, 0.0f, 0.0f);
    saturator.setParameter (parv::Saturator::Id::mix, 1.0f);
    saturator.setParameter (parv::Saturator::Id::mix, 5.0f); // clamped to 1: the same target

    // One sample more than the ramp is long: index 0 has taken the first of 2645 steps, and index
    // 2645 is the first sample after the ramp.
    const auto out = processValues (saturator, std::vector<float> (2646, 1.0f));
    EXPECT_NEAR (out[0], 1.0f - (1.0f - (1.0f - std::exp (-1.0f))) / 2645.0f, 1.0e-6f);
    EXPECT_NEAR (out[2645], 1.0f - std::exp (-1.0f), 1.0e-6f);
}

//==============================================================================
TEST (DspSoftClipper, ModuleSettingsKneeFromMinusSixDecibels)
{
    parv::SoftClipper clipper;
    clipper.prepare (spec);
    // Also sets the wet share to 1, at once because it is the first value after prepare, so no
    // setWet is needed.
    clipper.setThresholdDecibels (-6.0f);

    EXPECT_NEAR (clipper.getThreshold(), 0.501187f, 1.0e-6f);
    // The knee ends as far above the ceiling of 1 as the threshold lies below it: 2 - 0.501187.
    // Between the two, the expected values follow x - (x - t)^2 / (4 (1 - t)), so 1.0 gives 1 -
    // 0.124703 = 0.875297.
    EXPECT_NEAR (clipper.getKneeEnd(), 1.498813f, 1.0e-6f);

    const std::vector<float> in { 0.5f, 0.8f, 1.0f, 1.2f, 1.5f, 2.0f, -1.0f, -2.0f, 0.0f };
    const std::vector<float> expected { 0.5f, 0.755249f, 0.875297f, 0.955249f, 1.0f, 1.0f, -0.875297f, -1.0f, 0.0f };
    const auto out = processValues (clipper, in);

    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR (out[i], expected[i], 1.0e-6f) << in[i];

    // Past the knee the output has to be the ceiling itself, not merely close to it.
    EXPECT_EQ (out[5], 1.0f);
    EXPECT_EQ (out[7], -1.0f);
}

TEST (DspSoftClipper, ThresholdStaysBelowTheCeiling)
{
    // All three land on -0.1 dB, about 0.98855. A threshold equal to the ceiling would leave a
    // knee of no width.
    for (float dB : { 0.0f, 3.0f, -0.05f })
    {
        parv::SoftClipper clipper;
        clipper.setThresholdDecibels (dB);
        EXPECT_FLOAT_EQ (clipper.getThreshold(), std::pow (10.0f, -0.1f * 0.05f)) << dB;
    }
}

TEST (DspSoftClipper, EachPolarityHasItsOwnKnee)
{
    parv::SoftClipper clipper;
    clipper.prepare (spec);
    // Ceiling and threshold for the positive side, then for the negative side. The negative knee
    // runs from -0.25 to -0.75, so -0.5 loses 0.25^2 / (4 x 0.25) = 0.0625 and -1.0 sits at the
    // ceiling of -0.5.
    clipper.configure (1.0f, 0.5f, -0.5f, -0.25f);

    const auto out = processValues (clipper, { 0.75f, 2.0f, -0.5f, -1.0f });
    EXPECT_FLOAT_EQ (out[0], 0.75f - 0.5f * 0.0625f);
    EXPECT_EQ (out[1], 1.0f);
    EXPECT_FLOAT_EQ (out[2], -0.4375f);
    EXPECT_EQ (out[3], -0.5f);
}

TEST (DspSoftClipper, WetZeroReturnsTheInputExactly)
{
    parv::SoftClipper clipper;
    clipper.prepare (spec);
    clipper.setWet (0.0f);
    clipper.setThresholdDecibels (-12.0f); // also asks for wet 1, which now ramps

    const std::vector<float> input { 3.0f, -0.9f, 0.7f };
    EXPECT_NEAR (processValues (clipper, input)[0], 3.0f - (3.0f - 1.0f) / 2645.0f, 1.0e-6f);

    parv::SoftClipper dry;
    dry.prepare (spec);
    dry.setWet (0.0f);
    EXPECT_EQ (processValues (dry, input), input);
}
} // namespace
