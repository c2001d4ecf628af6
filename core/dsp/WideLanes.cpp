#include "core/dsp/WideLanes.h"

#include <atomic>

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

    /** (a > b ? x : y); false for NaNs, as cmpgtps. */
    static Float8 selectGreater (Float8 a, Float8 b, Float8 x, Float8 y) noexcept
    {
        const __m256 mask = _mm256_cmp_ps (a.v, b.v, _CMP_GT_OS);
        return { _mm256_or_ps (_mm256_and_ps (mask, x.v), _mm256_andnot_ps (mask, y.v)) };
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

/** (a > b ? a : b) and (a < b ? a : b), as maxps and minps. */
inline Float8 greaterOf (Float8 a, Float8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }
inline Float8 lesserOf (Float8 a, Float8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }

/** Float4::exp, step for step. */
inline Float8 Float8::exp (Float8 x) noexcept
{
    x = lesserOf (broadcast (88.0f), x);
    x = greaterOf (broadcast (-87.0f), x);

    const auto roundingShift = broadcast (12582912.0f);
    const auto n = (x * broadcast (1.44269504088896341f) + roundingShift) - roundingShift;
    const auto r = (x - n * broadcast (0.693359375f)) - n * broadcast (-2.12194440e-4f);

    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto p01 = broadcast (5.0000001201e-1f) + broadcast (1.6666665459e-1f) * r;
    const auto p23 = broadcast (4.1665795894e-2f) + broadcast (8.3334519073e-3f) * r;
    const auto p45 = broadcast (1.3981999507e-3f) + broadcast (1.9875691500e-4f) * r;
    const auto p = (p01 + r2 * p23) + r4 * p45;
    const auto e = (r2 * p + r) + broadcast (1.0f);

    return e * powerOfTwo (n);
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

inline Float8 seriesGain (Float8 firstDecibels, Float8 secondDecibels) noexcept
{
    const auto floor = Float8::broadcast (-100.0f), zero = Float8::broadcast (0.0f);
    const auto gain = Float8::exp ((firstDecibels + secondDecibels) * Float8::broadcast (decibelsToExponent));
    return Float8::selectGreater (secondDecibels, floor, Float8::selectGreater (firstDecibels, floor, gain, zero), zero);
}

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
        const auto f1 = Float8::load (firstFast + i), s1 = Float8::load (firstSlow + i);
        const auto f2 = Float8::load (secondFast + i), s2 = Float8::load (secondSlow + i);
        const auto in = Float8::load (x + i);
        const auto r1 = firstFastOverSlow ? clampedRatio (f1, s1, firstUpper) : clampedRatio (s1, f1, firstUpper);
        const auto r2 = secondFastOverSlow ? clampedRatio (f2, s2, secondUpper) : clampedRatio (s2, f2, secondUpper);
        (seriesGain (r1 * firstAmount, r2 * secondAmount) * in + in * Float8::broadcast (0.0f)).store (x + i);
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

int followFourOnStereo (float* levels, const float* attack, const float* release, const float* input0, const float* input1,
                        float* const* outputs, int numSamples) noexcept
{
    if (! available())
        return 0;

    // The step of EnvelopeFollower::PairLanes, in all eight lanes at once.
    const __m256 signBit = _mm256_set1_ps (-0.0f);
    const __m256 attacks = _mm256_loadu_ps (attack), releases = _mm256_loadu_ps (release);
    __m256 level = _mm256_loadu_ps (levels);
    int i = 0;

    for (; i + width <= numSamples; i += width)
    {
        // (channel 0, channel 1) of each sample, repeated in all four pairs of lanes.
        const __m256 a = _mm256_loadu_ps (input0 + i), b = _mm256_loadu_ps (input1 + i);
        const __m256d early = _mm256_castps_pd (_mm256_unpacklo_ps (a, b)); // samples 0, 1 | 4, 5
        const __m256d late = _mm256_castps_pd (_mm256_unpackhi_ps (a, b));  // samples 2, 3 | 6, 7
        const __m256 inputs[width] = { _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0x00)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0x55)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0x00)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0x55)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0xaa)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (early, 0xff)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0xaa)),
                                       _mm256_castpd_ps (_mm256_permute4x64_pd (late, 0xff)) };
        __m256 r[width];

        for (int k = 0; k < width; ++k)
        {
            const __m256 rectified = _mm256_andnot_ps (signBit, inputs[k]);
            const __m256 mask = _mm256_cmp_ps (rectified, level, _CMP_GT_OS);
            const __m256 coefficient = _mm256_or_ps (_mm256_and_ps (mask, attacks), _mm256_andnot_ps (mask, releases));
            level = _mm256_add_ps (rectified, _mm256_mul_ps (coefficient, _mm256_sub_ps (level, rectified)));
            r[k] = level;
        }

        // Transposed: eight samples of each lane.
        const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const __m256 t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const __m256 t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const __m256 u0 = _mm256_shuffle_ps (t0, t2, 0x44), u1 = _mm256_shuffle_ps (t0, t2, 0xee);
        const __m256 u2 = _mm256_shuffle_ps (t1, t3, 0x44), u3 = _mm256_shuffle_ps (t1, t3, 0xee);
        const __m256 u4 = _mm256_shuffle_ps (t4, t6, 0x44), u5 = _mm256_shuffle_ps (t4, t6, 0xee);
        const __m256 u6 = _mm256_shuffle_ps (t5, t7, 0x44), u7 = _mm256_shuffle_ps (t5, t7, 0xee);
        _mm256_storeu_ps (outputs[0] + i, _mm256_permute2f128_ps (u0, u4, 0x20));
        _mm256_storeu_ps (outputs[1] + i, _mm256_permute2f128_ps (u1, u5, 0x20));
        _mm256_storeu_ps (outputs[2] + i, _mm256_permute2f128_ps (u2, u6, 0x20));
        _mm256_storeu_ps (outputs[3] + i, _mm256_permute2f128_ps (u3, u7, 0x20));
        _mm256_storeu_ps (outputs[4] + i, _mm256_permute2f128_ps (u0, u4, 0x31));
        _mm256_storeu_ps (outputs[5] + i, _mm256_permute2f128_ps (u1, u5, 0x31));
        _mm256_storeu_ps (outputs[6] + i, _mm256_permute2f128_ps (u2, u6, 0x31));
        _mm256_storeu_ps (outputs[7] + i, _mm256_permute2f128_ps (u3, u7, 0x31));
    }

    _mm256_storeu_ps (levels, level);
    return i;
}

int saturateExponential (float* x, int numSamples, float drive, float dryShare, float mix, float makeup) noexcept
{
    if (! available())
        return 0;

    const auto d = Float8::broadcast (drive), dry = Float8::broadcast (dryShare), g = Float8::broadcast (mix);
    const auto gain = Float8::broadcast (makeup);
    const auto zero = Float8::broadcast (0.0f), one = Float8::broadcast (1.0f);
    int i = 0;

    for (; i + width <= numSamples; i += width)
    {
        const auto in = Float8::load (x + i);
        const auto l = d * in;
        const auto e = Float8::exp (Float8::selectGreater (l, zero, zero - l, l));
        const auto y = Float8::selectGreater (l, zero, one - e, e - one);
        (dry * in + g * (y * gain)).store (x + i);
    }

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
int applySeriesGains (float*, const float*, const float*, const float*, const float*, int, const SeriesGainSettings&) noexcept { return 0; }
int followFourOnStereo (float*, const float*, const float*, const float*, const float*, float* const*, int) noexcept { return 0; }
int saturateExponential (float*, int, float, float, float, float) noexcept { return 0; }
int softClip (float*, int, const SoftClipSettings&) noexcept { return 0; }
} // namespace parv::wide

#endif
