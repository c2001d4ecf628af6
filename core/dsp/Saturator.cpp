/*
 * Distorts samples along a selectable curve, lowers the result by a level compensation and blends
 * it with the dry signal. setParameter turns values into targets for three smoothers, plus a curve
 * number and compensation figures that process reads as plain values. With curve 0 and the
 * smoothers at rest, process uses constants and handles several samples at once; otherwise it
 * steps the smoothers and calls saturate sample by sample. The compensation is worked out in the
 * drive case for the curve then in force, so a new curve has to be set before the drive.
 */
#include "core/dsp/Saturator.h"

#include "core/dsp/Decibels.h"
#include "core/dsp/Float4.h"
#include "core/dsp/WideLanes.h"

#include <cmath>

namespace parv
{
namespace
{
/** The compensation range (dB at no drive, dB at full drive) of each curve. */
void compensationRange (int curve, float& low, float& high)
{
    switch (curve)
    {
        case 0:  low = 0.0f; high = 15.0f; break;
        case 1:  low = 0.0f; high = 10.0f; break;
        case 2:  low = 4.0f; high = 14.0f; break;
        case 3:  low = 6.0f; high = 14.0f; break;
        default: low = 0.0f; high = 20.0f; break;
    }
}

float clampBetween (float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

float saturate (int curve, float x, float l)
{
    switch (curve)
    {
        case 0:
            return l > 0.0f ? 1.0f - std::exp (-l) : std::exp (l) - 1.0f;

        case 1:
        {
            // The outer piece leaves the line at l = 1/3 with slope 1 (a = 1 gives 1/3) and
            // flattens to 0.5 at l = 2/3 (a = 0). In between, l = 0.5 gives a = 0.5 and (3 - 0.25)
            // / 6, about 0.458.
            constexpr float third = 0.33333334f;
            constexpr float twoThirds = 0.6666667f;

            if (l > third)
            {
                const float a = 2.0f - 3.0f * l;
                return l > twoThirds ? 0.5f : (3.0f - a * a) / 3.0f * 0.5f;
            }

            if (l < -third)
            {
                const float a = 3.0f * l + 2.0f;
                return l < -twoThirds ? -0.5f : -(3.0f - a * a) / 3.0f * 0.5f;
            }

            return l;
        }

        case 2:
        {
            // The difference peaks at about 0.300 near l = 1.06, so 3.33 brings the peak to about
            // 1; larger values fall back towards 0 as both tanh near 1.
            const double wide = (double) l;
            return (float) ((std::tanh (wide) - std::tanh (wide * 0.5)) * 3.33);
        }

        case 3:
        {
            // Peaks at 1 for l = 1 and falls again beyond: l = 3 gives 6 / 10 = 0.6. In double the
            // square of a finite float cannot overflow.
            const double wide = (double) l;
            return (float) (2.0 * wide / (wide * wide + 1.0));
        }

        default:
            return x;
    }
}
} // namespace

void Saturator::prepare (const AudioSpec& spec)
{
    drive.prepare (spec);
    output.prepare (spec);
    mix.prepare (spec);
}

void Saturator::reset()
{
    drive.reset();
    output.reset();
    mix.reset();
}

void Saturator::setParameter (int id, float value)
{
    switch (id)
    {
        case Id::drive:
        {
            drive.setTargetValue (driveGain (value));

            // The remembered drive starts as NaN, which equals nothing, so the first setting
            // computes. A repeated drive computes again if the curve has changed since.
            if (! (value == compensatedDrive && curve == compensatedCurve))
            {
                float low = 0.0f, high = 0.0f;
                compensationRange (curve, low, high);
                // Curve 0 at 10 dB: tanh (0.5) is 0.462, times 15 gives about 6.9 dB. The result
                // is low at 0 dB and nears high as the drive grows.
                compensation = std::tanh (value * 0.5f / 10.0f) * (high - low) + low;
                compensatedDrive = value;
                compensatedCurve = curve;
            }

            break;
        }

        case Id::output:
            output.setTargetValue (outputGain (value));
            break;

        case Id::curve:
            // A number no int can hold selects no curve.
            curve = std::isfinite (value) && std::abs (value) < 1.0e9f ? (int) value : -1;
            break;

        case Id::compensationScale:
            compensationScale = clampBetween (value, 0.5f, 2.0f);
            break;

        case Id::mix:
            mix.setTargetValue (clampBetween (value, 0.0f, 1.0f));
            break;

        default:
            break;
    }
}

// Leaves the smoothers where they are, so whoever uses these settings in place of process has to
// call skip for the same samples.
bool Saturator::getSettledCurve (wide::ExponentialCurve& settled)
{
    if (curve != 0 || ! drive.isSteady() || ! output.isSteady() || ! mix.isSteady())
        return false;

    // The compensation is negated because it is a cut: 6.9 dB at scale 1 becomes a gain of about
    // 0.45, times the output gain.
    settled = { drive.getTargetValue(), 1.0f - mix.getTargetValue(), mix.getTargetValue(),
                makeupGain (-compensation * compensationScale) * output.getTargetValue() };
    return true;
}

void Saturator::skip (int numSamples)
{
    drive.skip (numSamples);
    output.skip (numSamples);
    mix.skip (numSamples);
}

void Saturator::process (juce::AudioBuffer<float>& buffer, const BlockContext& context)
{
    jassert (context.numSamples <= buffer.getNumSamples());

    const int numChannels = buffer.getNumChannels();
    const int n = context.numSamples;
    float* const* channels = buffer.getArrayOfWritePointers();
    const float makeup = makeupGain (-compensation * compensationScale);

    if (wide::ExponentialCurve settled {}; getSettledCurve (settled))
    {
        // The settings hold for the whole block: one value each, and curve 0 eight or four
        // samples at a time. exp (-|l|) serves both polarities: 1 - exp (-l) above 0, and
        // below it exp (l) - 1, which is 1 - exp (l) with the sign of l. (At l = -0 that gives
        // -0 where the two-branch form gives +0; the summer that follows adds either to +0.)
        const auto d = Float4::broadcast (settled.drive);
        const auto dry = Float4::broadcast (settled.dryShare);
        const auto g = Float4::broadcast (settled.mix);
        const auto gain = Float4::broadcast (settled.gain);
        const auto zero = Float4::broadcast (0.0f);
        const auto one = Float4::broadcast (1.0f);
        // Outside the channel loop, as the channels share the smoothers: they must advance n
        // samples per block, not n per channel.
        skip (n);

        for (int c = 0; c < numChannels; ++c)
        {
            // Eight lanes where the processor has them, four after.
            const int done = wide::saturateExponential (channels[c], n, settled);

            transformInFours (
                channels[c] + done, n - done, [&] (Float4 x)
                {
                    const auto l = d * x;
                    const auto e = Float4::exp (zero - absolute (l));
                    const auto y = withSignOf (one - e, l);
                    return dry * x + g * (y * gain);
                },
                channels[c] + done);
        }

        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float d = drive.getNextValue();
        const float e = output.getNextValue();
        const float g = mix.getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][i];
            const float y = saturate (curve, x, d * x);
            channels[c][i] = (1.0f - g) * x + g * (y * (makeup * e));
        }
    }
}
} // namespace parv
