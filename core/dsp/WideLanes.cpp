#include "core/dsp/WideLanes.h"

#include "core/dsp/Float4.h"

#include <atomic>
#include <type_traits>

namespace parv::wide
{
namespace
{
    [[maybe_unused]] std::atomic<bool> allowedByTests { true };
} // namespace

#ifdef KESTRUM_TESTLIB
void setAllowedForTesting (bool allowed) noexcept { allowedByTests = allowed; }
#endif
} // namespace parv::wide

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
 #define PARV_WIDE_LANES 1
 #include <immintrin.h>
#else
 #define PARV_WIDE_LANES 0
#endif

#if PARV_WIDE_LANES
// Everything below is compiled for AVX2 alone: not FMA, so nothing is fused.
 #if defined(__clang__)
  #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target ("avx2")
 #endif

namespace parv::wide
{
namespace
{
/** Float4's operations on eight lanes: the same instruction on a 256-bit register. */
struct Float8
{
    __m256 v;

    static Float8 load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }
    static Float8 broadcast (float x) noexcept { return { _mm256_set1_ps (x) }; }

    /** (a > b ? x : y); false for NaNs, as cmpgtps. One blend where the four-lane form takes
        three logical operations: the same lanes chosen. */
    static Float8 selectGreater (Float8 a, Float8 b, Float8 x, Float8 y) noexcept
    {
        return { _mm256_blendv_ps (y.v, x.v, _mm256_cmp_ps (a.v, b.v, _CMP_GT_OS)) };
    }

    static Float8 powerOfTwo (Float8 wholeNumbers) noexcept
    {
        const __m256i exponent = _mm256_add_epi32 (_mm256_cvttps_epi32 (wholeNumbers.v), _mm256_set1_epi32 (127));
        return { _mm256_castsi256_ps (_mm256_slli_epi32 (exponent, 23)) };
    }

    static Float8 exp (Float8 x) noexcept;
};

// Free functions rather than friends: GCC's target pragma does not reach friends defined in a class.
inline Float8 operator+ (Float8 a, Float8 b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
inline Float8 operator- (Float8 a, Float8 b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
inline Float8 operator* (Float8 a, Float8 b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
inline Float8 operator/ (Float8 a, Float8 b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }

/** Float4's magnitude and sign: the same bits. */
inline Float8 absolute (Float8 a) noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.v) }; }
inline Float8 withSignOf (Float8 a, Float8 s) noexcept { return { _mm256_or_ps (a.v, _mm256_and_ps (_mm256_set1_ps (-0.0f), s.v)) }; }

/** (a > b ? a : b) and (a < b ? a : b), as maxps and minps. */
inline Float8 greaterOf (Float8 a, Float8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }
inline Float8 lesserOf (Float8 a, Float8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }

// Float4::exp, step for step, in two parts that the fused loops below take apart.

/** exp's argument bounded and reduced: x = n ln 2 + r, n a whole number. */
struct ReducedArgument
{
    Float8 n, r;
};

inline ReducedArgument reduceForExp (Float8 x) noexcept
{
    const auto broadcast = Float8::broadcast;
    x = lesserOf (broadcast (88.0f), x);
    x = greaterOf (broadcast (-87.0f), x);

    const auto roundingShift = broadcast (12582912.0f);
    const auto n = (x * broadcast (1.44269504088896341f) + roundingShift) - roundingShift;
    return { n, (x - n * broadcast (0.693359375f)) - n * broadcast (-2.12194440e-4f) };
}

/** exp of a reduced argument r, before the scaling by 2 to the n. */
inline Float8 expPolynomial (Float8 r) noexcept
{
    const auto broadcast = Float8::broadcast;
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto p01 = broadcast (5.0000001201e-1f) + broadcast (1.6666665459e-1f) * r;
    const auto p23 = broadcast (4.1665795894e-2f) + broadcast (8.3334519073e-3f) * r;
    const auto p45 = broadcast (1.3981999507e-3f) + broadcast (1.9875691500e-4f) * r;
    const auto p = (p01 + r2 * p23) + r4 * p45;
    return (r2 * p + r) + broadcast (1.0f);
}

inline Float8 Float8::exp (Float8 x) noexcept
{
    const auto reduced = reduceForExp (x);
    return expPolynomial (reduced.r) * powerOfTwo (reduced.n);
}

constexpr int width = 8;

// The envelope ratio and the series gain of TransientShapers.cpp.
constexpr float levelFloor = 1.0e-5f;
constexpr float decibelsToExponent = 0.115129254649702284f;

inline Float8 clampedRatio (Float8 numerator, Float8 denominator, Float8 upper) noexcept
{
    const auto floor = Float8::broadcast (levelFloor);
    const auto quotient = greaterOf (numerator, floor) / greaterOf (denominator, floor);
    return lesserOf (Float8::selectGreater (quotient, floor, quotient, Float8::broadcast (0.0f)), upper);
}

/** The exponent of the series gain of two gains in decibels. */
inline Float8 seriesExponent (Float8 firstDecibels, Float8 secondDecibels) noexcept
{
    return (firstDecibels + secondDecibels) * Float8::broadcast (decibelsToExponent);
}

/** The series gain, silent where either gain is at its floor. */
inline Float8 gatedSeriesGain (Float8 firstDecibels, Float8 secondDecibels, Float8 gain) noexcept
{
    const auto floor = Float8::broadcast (-100.0f), zero = Float8::broadcast (0.0f);
    return Float8::selectGreater (secondDecibels, floor, Float8::selectGreater (firstDecibels, floor, gain, zero), zero);
}

/** The shaped sample: wholly wet, g x + x 0. */
inline Float8 shapedSample (Float8 gain, Float8 in) noexcept { return gain * in + in * Float8::broadcast (0.0f); }

struct SeriesGainLanes
{
    explicit SeriesGainLanes (const SeriesGainSettings& s) noexcept
        : firstUpper (Float8::broadcast (s.firstUpper)), firstAmount (Float8::broadcast (s.firstAmount)),
          secondUpper (Float8::broadcast (s.secondUpper)), secondAmount (Float8::broadcast (s.secondAmount)),
          firstFastOverSlow (s.firstFastOverSlow), secondFastOverSlow (s.secondFastOverSlow)
    {
    }

    /** Eight samples from i. */
    void apply (float* x, const float* firstFast, const float* firstSlow, const float* secondFast, const float* secondSlow,
                int i) const noexcept
    {
        shape (Float8::load (firstFast + i), Float8::load (firstSlow + i), Float8::load (secondFast + i),
               Float8::load (secondSlow + i), Float8::load (x + i))
            .store (x + i);
    }

    /** Eight samples in, shaped by both gains. */
    Float8 shape (Float8 f1, Float8 s1, Float8 f2, Float8 s2, Float8 in) const noexcept
    {
        Float8 first {}, second {};
        decibels (f1, s1, f2, s2, first, second);
        return shapedSample (gatedSeriesGain (first, second, Float8::exp (seriesExponent (first, second))), in);
    }

    /** Each gain in decibels, from its envelopes. */
    void decibels (Float8 f1, Float8 s1, Float8 f2, Float8 s2, Float8& first, Float8& second) const noexcept
    {
        const auto r1 = firstFastOverSlow ? clampedRatio (f1, s1, firstUpper) : clampedRatio (s1, f1, firstUpper);
        const auto r2 = secondFastOverSlow ? clampedRatio (f2, s2, secondUpper) : clampedRatio (s2, f2, secondUpper);
        first = r1 * firstAmount;
        second = r2 * secondAmount;
    }

    Float8 firstUpper, firstAmount, secondUpper, secondAmount;
    bool firstFastOverSlow, secondFastOverSlow;
};
} // namespace

int applySeriesGains (float* x, const float* firstFast, const float* firstSlow, const float* secondFast,
                      const float* secondSlow, int numSamples, const SeriesGainSettings& s) noexcept
{
    if (! available())
        return 0;

    const SeriesGainLanes gains (s);
    int i = 0;

    for (; i + width <= numSamples; i += width)
        gains.apply (x, firstFast, firstSlow, secondFast, secondSlow, i);

    return i;
}

namespace
{
/** The magnitudes of (channel 0, channel 1) of the eight samples from i, repeated in all four
    pairs of lanes: the rectified inputs of eight steps of four followers. */
inline void spreadEight (const float* input0, const float* input1, int i, __m256 (&inputs)[width]) noexcept
{
    const __m256 signBit = _mm256_set1_ps (-0.0f);
    const __m256 a = _mm256_andnot_ps (signBit, _mm256_loadu_ps (input0 + i));
    const __m256 b = _mm256_andnot_ps (signBit, _mm256_loadu_ps (input1 + i));
    const __m256d early = _mm256_castps_pd (_mm256_unpacklo_ps (a, b)); // samples 0, 1 | 4, 5
    const __m256d late = _mm256_castps_pd (_mm256_unpackhi_ps (a, b));  // samples 2, 3 | 6, 7
    inputs[0] = _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0x00));
    inputs[1] = _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0x55));
    inputs[2] = _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0x00));
    inputs[3] = _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0x55));
    inputs[4] = _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0xaa));
    inputs[5] = _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0xff));
    inputs[6] = _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0xaa));
    inputs[7] = _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0xff));
}

/** Four followers in the eight lanes: the step of EnvelopeFollower::PairLanes. */
struct FourFollowers
{
    FourFollowers (const float* levels, const float* attack, const float* release) noexcept
        : level (_mm256_loadu_ps (levels)), attacks (_mm256_loadu_ps (attack)), releases (_mm256_loadu_ps (release))
    {
    }

    /** One step on rectified inputs (spreadEight's). */
    __m256 step (__m256 rectified) noexcept
    {
        const __m256 coefficient = _mm256_blendv_ps (releases, attacks, _mm256_cmp_ps (rectified, level, _CMP_GT_OS));
        level = _mm256_add_ps (rectified, _mm256_mul_ps (coefficient, _mm256_sub_ps (level, rectified)));
        return level;
    }

    /** Eight steps on the eight samples from i, transposed: lane k's eight samples in out[k]. */
    void followEight (const float* input0, const float* input1, int i, __m256 (&out)[width]) noexcept
    {
        __m256 inputs[width], r[width];
        spreadEight (input0, input1, i, inputs);

        for (int k = 0; k < width; ++k)
            r[k] = step (inputs[k]);

        transposeEight (r, out);
    }

    /** Eight registers transposed: afterwards out[k] holds lane k of each, in order. */
    static void transposeEight (const __m256 (&r)[width], __m256 (&out)[width]) noexcept
    {
        const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const __m256 t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const __m256 t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const __m256 u0 = _mm256_shuffle_ps (t0, t2, 0x44), u1 = _mm256_shuffle_ps (t0, t2, 0xee);
        const __m256 u2 = _mm256_shuffle_ps (t1, t3, 0x44), u3 = _mm256_shuffle_ps (t1, t3, 0xee);
        const __m256 u4 = _mm256_shuffle_ps (t4, t6, 0x44), u5 = _mm256_shuffle_ps (t4, t6, 0xee);
        const __m256 u6 = _mm256_shuffle_ps (t5, t7, 0x44), u7 = _mm256_shuffle_ps (t5, t7, 0xee);
        out[0] = _mm256_permute2f128_ps (u0, u4, 0x20);
        out[1] = _mm256_permute2f128_ps (u1, u5, 0x20);
        out[2] = _mm256_permute2f128_ps (u2, u6, 0x20);
        out[3] = _mm256_permute2f128_ps (u3, u7, 0x20);
        out[4] = _mm256_permute2f128_ps (u0, u4, 0x31);
        out[5] = _mm256_permute2f128_ps (u1, u5, 0x31);
        out[6] = _mm256_permute2f128_ps (u2, u6, 0x31);
        out[7] = _mm256_permute2f128_ps (u3, u7, 0x31);
    }

    __m256 level, attacks, releases;
};
} // namespace

int followFourOnStereo (float* levels, const float* attack, const float* release, const float* input0, const float* input1,
                        float* const* outputs, int numSamples) noexcept
{
    if (! available())
        return 0;

    FourFollowers followers (levels, attack, release);
    int i = 0;

    for (; i + width <= numSamples; i += width)
    {
        __m256 envelopes[width];
        followers.followEight (input0, input1, i, envelopes);

        for (int k = 0; k < width; ++k)
            _mm256_storeu_ps (outputs[k] + i, envelopes[k]);
    }

    _mm256_storeu_ps (levels, followers.level);
    return i;
}

namespace
{
/** saturateExponential on eight samples: exp (-|l|) serves both polarities, 1 - exp (-l)
    above 0 and, below it, exp (l) - 1, which is 1 - exp (l) with the sign of l. */
struct CurveLanes
{
    explicit CurveLanes (const ExponentialCurve& c) noexcept
        : drive (Float8::broadcast (c.drive)), dry (Float8::broadcast (c.dryShare)), mix (Float8::broadcast (c.mix)),
          gain (Float8::broadcast (c.gain))
    {
    }

    /** The argument of the exponential. */
    Float8 argument (Float8 driven) const noexcept { return Float8::broadcast (0.0f) - absolute (driven); }

    /** The saturated sample, from the input, the driven input and the exponential. */
    Float8 blend (Float8 in, Float8 driven, Float8 e) const noexcept
    {
        const auto y = withSignOf (Float8::broadcast (1.0f) - e, driven);
        return dry * in + mix * (y * gain);
    }

    Float8 saturate (Float8 in) const noexcept
    {
        const auto l = drive * in;
        return blend (in, l, Float8::exp (argument (l)));
    }

    Float8 drive, dry, mix, gain;
};

/** CurveLanes::saturate of eight samples in place, cut into two steps that come between the
    followers' steps: the same operations in the same order. */
struct SaturatingInSteps
{
    SaturatingInSteps (const CurveLanes& lanesIn, float* samplesIn) noexcept : lanes (lanesIn), samples (samplesIn) {}

    __attribute__ ((always_inline)) void step (int k) noexcept
    {
        if (k == 0)
        {
            in = Float8::load (samples);
            driven = lanes.drive * in;
            reduced = reduceForExp (lanes.argument (driven));
        }
        else
        {
            const auto e = expPolynomial (reduced.r) * Float8::powerOfTwo (reduced.n);
            lanes.blend (in, driven, e).store (samples);
        }
    }

    const CurveLanes& lanes;
    float* samples;
    Float8 in {}, driven {};
    ReducedArgument reduced {};
};

/** SeriesGainLanes::shape of one channel's eight samples, cut into steps that come between the
    followers' steps: the same operations in the same order, so the same bits. */
struct ShapingInSteps
{
    ShapingInSteps (const SeriesGainLanes& lanesIn, const __m256* firstFast, const __m256* firstSlow, const __m256* secondFast,
                    const __m256* secondSlow, float* samplesIn) noexcept
        : lanes (lanesIn), f1 (firstFast), s1 (firstSlow), f2 (secondFast), s2 (secondSlow), samples (samplesIn)
    {
    }

    /** Step 0 to 3; step 3 stores the shaped samples. */
    __attribute__ ((always_inline)) void step (int k) noexcept
    {
        if (k == 0)
            lanes.decibels ({ *f1 }, { *s1 }, { *f2 }, { *s2 }, firstDecibels, secondDecibels);
        else if (k == 1)
            reduced = reduceForExp (seriesExponent (firstDecibels, secondDecibels));
        else if (k == 2)
            e = expPolynomial (reduced.r);
        else
        {
            const auto gain = gatedSeriesGain (firstDecibels, secondDecibels, e * Float8::powerOfTwo (reduced.n));
            shapedSample (gain, Float8::load (samples)).store (samples);
        }
    }

    const SeriesGainLanes& lanes;
    const __m256 *f1, *s1, *f2, *s2;
    float* samples;
    Float8 firstDecibels {}, secondDecibels {}, e {};
    ReducedArgument reduced {};
};
} // namespace

int followAndApplySeriesGains (float* levels, const float* attack, const float* release, const SeriesGainSettings& settings,
                               float* input0, float* input1, int numSamples, const ExponentialCurve* thenSaturate) noexcept
{
    if (! available())
        return 0;

    FourFollowers followers (levels, attack, release);
    const SeriesGainLanes gains (settings);
    const CurveLanes curve (thenSaturate != nullptr ? *thenSaturate : ExponentialCurve {});
    const int groups = numSamples / width;
    __m256 previous[width] {};

    // The gains of each group are applied while the followers run over the next, and the
    // saturation of the group before while its gains are: the followers' recurrence chains
    // from sample to sample, and a piece of one channel's gains (and saturation) comes after
    // each of its steps, so that the rest fills the time between them instead of waiting
    // behind them.
    for (int g = 0; g <= groups; ++g)
    {
        const int i = g * width;
        const bool follow = g < groups, shape = g > 0, saturate = thenSaturate != nullptr && g > 1;
        __m256 inputs[width], r[width];

        if (follow)
            spreadEight (input0, input1, i, inputs);

        // Lanes (follower, channel): first fast, first slow, second fast, second slow.
        const int before = shape ? i - width : 0, twoBefore = saturate ? i - 2 * width : 0;
        ShapingInSteps channel0 (gains, previous + 0, previous + 2, previous + 4, previous + 6, input0 + before);
        ShapingInSteps channel1 (gains, previous + 1, previous + 3, previous + 5, previous + 7, input1 + before);
        SaturatingInSteps saturation0 (curve, input0 + twoBefore), saturation1 (curve, input1 + twoBefore);

        // The eight follower steps with the two channels' shaping steps (and saturation steps)
        // between them; a constant flag, so each form is written out whole.
        const auto followShapingBetween = [&] (auto withSaturation)
        {
#pragma GCC unroll 8
            for (int k = 0; k < width; ++k)
            {
                r[k] = followers.step (inputs[k]);
                auto& channel = k % 2 == 0 ? channel0 : channel1;
                channel.step (k / 2);

                if constexpr (decltype (withSaturation)::value)
                {
                    if (k % 2 == 0)
                        (k < 4 ? saturation0 : saturation1).step ((k / 2) % 2);
                }
            }
        };

        if (follow && saturate)
            followShapingBetween (std::true_type {});
        else if (follow && shape)
            followShapingBetween (std::false_type {});
        else if (follow)
        {
            for (int k = 0; k < width; ++k)
                r[k] = followers.step (inputs[k]);
        }
        else if (shape)
        {
            for (int k = 0; k < 4; ++k)
                channel0.step (k);

            for (int k = 0; k < 4; ++k)
                channel1.step (k);

            for (int k = 0; k < 2 && saturate; ++k)
            {
                saturation0.step (k);
                saturation1.step (k);
            }
        }

        if (follow)
            followers.transposeEight (r, previous);
    }

    // The last group's saturation, after its gains.
    if (thenSaturate != nullptr && groups > 0)
    {
        const int last = (groups - 1) * width;
        curve.saturate (Float8::load (input0 + last)).store (input0 + last);
        curve.saturate (Float8::load (input1 + last)).store (input1 + last);
    }

    _mm256_storeu_ps (levels, followers.level);
    return groups * width;
}

namespace
{
/** Topology-preserving sections, one in each lane, written as the framework writes them.
    Register is Float8, or Float4 for the narrow register. */
template <typename Register>
struct SectionLanes
{
    Register s1, s2, g, k, h;

    struct Outputs
    {
        Register yH, yB, yL;
    };

    Outputs step (Register input, Register& nextS1, Register& nextS2) const noexcept
    {
        Outputs out;
        out.yH = ((input - k * s1) - s2) * h;
        const Register gyH = g * out.yH;
        out.yB = gyH + s1;
        nextS1 = gyH + out.yB;
        const Register gyB = g * out.yB;
        out.yL = gyB + s2;
        nextS2 = gyB + out.yL;
        return out;
    }
};

/** BandSplitter's stereo pair in two registers, channels 0 and 1 side by side in each pair of
    lanes: wide = (the lower split's first section at sample t, its second at t - 2 | the
    upper split's first section at t - 4, its second at t - 6), narrow = (the all-pass at
    t - 3). A section takes its input from two steps before when it comes from its own
    register and from the step before when from the other, so that only the sections' own
    recurrences chain from one step to the next; each lane runs the framework's arithmetic on
    the right sample, as the four-lane pipeline does. */
struct SplitPipeline
{
    static constexpr int lowDelay = 3, depth = 6;

    SectionLanes<Float8> wide;
    SectionLanes<Float4> narrow;
    Float8 R2;

    // Handed on: the wide register's yL one and two steps back, its all-pass sums one and two
    // steps back, and the upper split's input (high1) formed one and two steps back.
    __m256 yL1, yL2, sums1, sums2;
    __m128 high1Next, high1Now;

    struct Bands
    {
        __m128 low;  // lanes 0 and 1 at t - 3
        __m128 mid;  // lanes 0 and 1 at t - 6
        __m128 high; // lanes 0 and 1 at t - 6
    };

    /** One step with x (lanes 0 and 1) for sample t; the masks hold all bits in the lanes of
        the sections that have a sample at this step, null for all. */
    Bands step (__m128 x, const __m256* wideActive = nullptr, const __m128* narrowActive = nullptr) noexcept
    {
        // (x, the lower split's first section's yL at t - 2 | high1 at t - 4, the upper
        // split's first section's yL at t - 6), and the lower split's low1 at t - 3.
        const Float8 input { _mm256_shuffle_ps (_mm256_set_m128 (high1Now, x), yL2, _MM_SHUFFLE (1, 0, 1, 0)) };
        const __m128 yL1Low = _mm256_castps256_ps128 (yL1);
        const Float4 narrowInput { _mm_movehl_ps (yL1Low, yL1Low) };

        Float8 n1, n2;
        Float4 m1, m2;
        const auto w = wide.step (input, n1, n2);
        const auto z = narrow.step (narrowInput, m1, m2);

        if (wideActive != nullptr)
        {
            wide.s1.v = _mm256_blendv_ps (wide.s1.v, n1.v, *wideActive);
            wide.s2.v = _mm256_blendv_ps (wide.s2.v, n2.v, *wideActive);
            narrow.s1.v = _mm_blendv_ps (narrow.s1.v, m1.v, *narrowActive);
            narrow.s2.v = _mm_blendv_ps (narrow.s2.v, m2.v, *narrowActive);
        }
        else
        {
            wide.s1 = n1;
            wide.s2 = n2;
            narrow.s1 = m1;
            narrow.s2 = m2;
        }

        // The all-pass sums yL - R2 yB + yH: (the lower split's first section, unused | the
        // upper split's first section, unused); the narrow one's is the low band.
        const __m256 sums = ((w.yL - R2 * w.yB) + w.yH).v;
        const __m128 yLHigh = _mm256_extractf128_ps (w.yL.v, 1);
        const __m128 mid = _mm_movehl_ps (yLHigh, yLHigh);

        Bands bands;
        bands.low = ((z.yL - Float4 { _mm256_castps256_ps128 (R2.v) } * z.yB) + z.yH).v;
        bands.mid = mid;
        bands.high = _mm_sub_ps (_mm256_extractf128_ps (sums2, 1), mid);

        // high1 at t - 2: the lower split's first section's sum two steps back less low1, the
        // second section's yL now; the upper split takes it two steps on.
        const __m128 yLLow = _mm256_castps256_ps128 (w.yL.v);
        high1Now = high1Next;
        high1Next = _mm_sub_ps (_mm256_castps256_ps128 (sums2), _mm_movehl_ps (yLLow, yLLow));
        yL2 = yL1;
        yL1 = w.yL.v;
        sums2 = sums1;
        sums1 = sums;
        return bands;
    }
};

inline void storePair (float* const* out, int i, __m128 v) noexcept
{
    _mm_store_ss (out[0] + i, v);
    _mm_store_ss (out[1] + i, _mm_movehdup_ps (v));
}

/** SplitterSections' sections in the wide register's pairs of lanes: both splits; the narrow
    one's first pair holds section 2, the all-pass. */
constexpr int wideSections[] = { 0, 1, 3, 4 };

inline int activeMask (int sample, int numSamples) noexcept { return sample >= 0 && sample < numSamples ? -1 : 0; }
} // namespace

int splitStereo (SplitterSections& p, const float* in0, const float* in1, float* const* low, float* const* middle, float* const* high,
                 int numSamples) noexcept
{
    if (! available() || numSamples <= 0)
        return 0;

    const auto wideOf = [] (const float (&v)[5][2], float (&lanes)[8])
    {
        for (int r = 0; r < 4; ++r)
        {
            lanes[2 * r] = v[wideSections[r]][0];
            lanes[2 * r + 1] = v[wideSections[r]][1];
        }
    };
    const auto wideCoefficient = [] (const float (&v)[5], float (&lanes)[8])
    {
        for (int r = 0; r < 4; ++r)
            lanes[2 * r] = lanes[2 * r + 1] = v[wideSections[r]];
    };

    float lanes[5][8];
    wideOf (p.s1, lanes[0]);
    wideOf (p.s2, lanes[1]);
    wideCoefficient (p.g, lanes[2]);
    wideCoefficient (p.k, lanes[3]);
    wideCoefficient (p.h, lanes[4]);

    SplitPipeline pipeline;
    pipeline.wide.s1 = Float8::load (lanes[0]);
    pipeline.wide.s2 = Float8::load (lanes[1]);
    pipeline.wide.g = Float8::load (lanes[2]);
    pipeline.wide.k = Float8::load (lanes[3]);
    pipeline.wide.h = Float8::load (lanes[4]);
    pipeline.narrow.s1 = Float4::fromLanes (p.s1[2][0], p.s1[2][1], 0.0f, 0.0f);
    pipeline.narrow.s2 = Float4::fromLanes (p.s2[2][0], p.s2[2][1], 0.0f, 0.0f);
    pipeline.narrow.g = Float4::broadcast (p.g[2]);
    pipeline.narrow.k = Float4::broadcast (p.k[2]);
    pipeline.narrow.h = Float4::broadcast (p.h[2]);
    pipeline.R2 = Float8::broadcast (p.R2);
    pipeline.yL1 = pipeline.yL2 = pipeline.sums1 = pipeline.sums2 = _mm256_setzero_ps();
    pipeline.high1Next = pipeline.high1Now = _mm_setzero_ps();

    constexpr int lowDelay = SplitPipeline::lowDelay, depth = SplitPipeline::depth;

    // Filling and draining the pipeline: only the sections that have a sample move.
    const auto maskedStep = [&] (int t)
    {
        const int a = activeMask (t, numSamples), b = activeMask (t - 2, numSamples), c = activeMask (t - lowDelay, numSamples);
        const int d = activeMask (t - 4, numSamples), e = activeMask (t - depth, numSamples);
        const __m256 wideActive = _mm256_castsi256_ps (_mm256_setr_epi32 (a, a, b, b, d, d, e, e));
        const __m128 narrowActive = _mm_castsi128_ps (_mm_setr_epi32 (c, c, 0, 0));
        const __m128 x = t < numSamples ? _mm_setr_ps (in0[t], in1[t], 0.0f, 0.0f) : _mm_setzero_ps();
        const auto bands = pipeline.step (x, &wideActive, &narrowActive);

        if (c != 0)
            storePair (low, t - lowDelay, bands.low);

        if (e != 0)
        {
            storePair (middle, t - depth, bands.mid);
            storePair (high, t - depth, bands.high);
        }
    };

    const int steady = numSamples > depth ? numSamples : depth;
    int t = 0;

    for (; t < depth; ++t)
        maskedStep (t);

    for (; t < steady; ++t)
    {
        const auto bands = pipeline.step (_mm_unpacklo_ps (_mm_load_ss (in0 + t), _mm_load_ss (in1 + t)));
        storePair (low, t - lowDelay, bands.low);
        storePair (middle, t - depth, bands.mid);
        storePair (high, t - depth, bands.high);
    }

    for (; t < numSamples + depth; ++t)
        maskedStep (t);

    float states[2][8], allPassStates[2][4];
    pipeline.wide.s1.store (states[0]);
    pipeline.wide.s2.store (states[1]);
    pipeline.narrow.s1.store (allPassStates[0]);
    pipeline.narrow.s2.store (allPassStates[1]);

    for (int c = 0; c < 2; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            p.s1[wideSections[r]][c] = states[0][2 * r + c];
            p.s2[wideSections[r]][c] = states[1][2 * r + c];
        }

        p.s1[2][c] = allPassStates[0][c];
        p.s2[2][c] = allPassStates[1][c];
    }

    return numSamples;
}

int saturateExponential (float* x, int numSamples, const ExponentialCurve& curve) noexcept
{
    if (! available())
        return 0;

    const CurveLanes lanes (curve);
    int i = 0;

    for (; i + width <= numSamples; i += width)
        lanes.saturate (Float8::load (x + i)).store (x + i);

    return i;
}

int sumBands (float* out, const float* low, const float* middle, const float* high, int numSamples, float lowGain,
              float middleGain, float highGain) noexcept
{
    if (! available())
        return 0;

    const auto g0 = Float8::broadcast (lowGain), g1 = Float8::broadcast (middleGain), g2 = Float8::broadcast (highGain);
    const auto zero = Float8::broadcast (0.0f);
    int i = 0;

    for (; i + width <= numSamples; i += width)
        (((zero + g0 * Float8::load (low + i)) + g1 * Float8::load (middle + i)) + g2 * Float8::load (high + i)).store (out + i);

    return i;
}

int softClip (float* x, int numSamples, const SoftClipSettings& s) noexcept
{
    if (! available())
        return 0;

    const auto t = Float8::broadcast (s.threshold), c = Float8::broadcast (s.ceiling);
    const auto end = Float8::broadcast (s.kneeEnd), curvature = Float8::broadcast (s.curvature);
    const auto nt = Float8::broadcast (s.negativeThreshold), nc = Float8::broadcast (s.negativeCeiling);
    const auto nEnd = Float8::broadcast (s.negativeKneeEnd), nCurvature = Float8::broadcast (s.negativeCurvature);
    const auto zero = Float8::broadcast (0.0f);
    int i = 0;

    for (; i + width <= numSamples; i += width)
    {
        const auto in = Float8::load (x + i);
        const auto over = in - t;
        const auto knee = Float8::selectGreater (in, end, c, in - curvature * (over * over));
        const auto y = Float8::selectGreater (in, t, knee, in);
        const auto under = y - nt;
        const auto negativeKnee = Float8::selectGreater (nEnd, y, nc, y - nCurvature * (under * under));
        (Float8::selectGreater (nt, y, negativeKnee, y) + in * zero).store (x + i);
    }

    return i;
}
} // namespace parv::wide

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif

namespace parv::wide
{
bool available() noexcept
{
    return allowedByTests.load (std::memory_order_relaxed) && __builtin_cpu_supports ("avx2") != 0;
}
} // namespace parv::wide

#else

namespace parv::wide
{
bool available() noexcept { return false; }
int splitStereo (SplitterSections&, const float*, const float*, float* const*, float* const*, float* const*, int) noexcept { return 0; }
int applySeriesGains (float*, const float*, const float*, const float*, const float*, int, const SeriesGainSettings&) noexcept { return 0; }
int followFourOnStereo (float*, const float*, const float*, const float*, const float*, float* const*, int) noexcept { return 0; }
int followAndApplySeriesGains (float*, const float*, const float*, const SeriesGainSettings&, float*, float*, int, const ExponentialCurve*) noexcept
{
    return 0;
}
int saturateExponential (float*, int, const ExponentialCurve&) noexcept { return 0; }
int softClip (float*, int, const SoftClipSettings&) noexcept { return 0; }
int sumBands (float*, const float*, const float*, const float*, int, float, float, float) noexcept { return 0; }
} // namespace parv::wide

#endif
