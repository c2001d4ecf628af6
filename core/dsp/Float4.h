#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Defined as 0 beforehand, the portable lanes are used everywhere (to check them against SSE2).
#ifndef PARV_FLOAT4_SSE2
 #if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
  #define PARV_FLOAT4_SSE2 1
 #else
  #define PARV_FLOAT4_SSE2 0
 #endif
#endif

#if PARV_FLOAT4_SSE2
 #include <emmintrin.h>
#endif

namespace parv
{
/** Four floats processed side by side: SSE2 (the x86-64 baseline) where available, plain
    per-lane code elsewhere. Every operation is one IEEE single-precision operation per lane,
    with no fused multiply-add, so a lane gives bit for bit what the same scalar expression
    gives; min, max and select treat NaNs the way the scalar ternaries they stand for do. */
struct Float4
{
#if PARV_FLOAT4_SSE2
    __m128 v;

    static Float4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }
    static Float4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Float4 fromLanes (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }

    /** (a0, b0, a1, b1) and (a2, b2, a3, b3). */
    friend Float4 interleaveLow (Float4 a, Float4 b) noexcept { return { _mm_unpacklo_ps (a.v, b.v) }; }
    friend Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return { _mm_unpackhi_ps (a.v, b.v) }; }
    /** (a0, a1, b0, b1) and (a2, a3, b2, b3). */
    friend Float4 lowHalves (Float4 a, Float4 b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }
    friend Float4 highHalves (Float4 a, Float4 b) noexcept { return { _mm_movehl_ps (b.v, a.v) }; }
    /** (a0, a2, b0, b2) and (a1, a3, b1, b3). */
    friend Float4 evenLanes (Float4 a, Float4 b) noexcept { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)) }; }
    friend Float4 oddLanes (Float4 a, Float4 b) noexcept { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)) }; }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

    /** Lane-wise magnitude: the sign bit cleared, as std::abs does. */
    friend Float4 absolute (Float4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }

    /** Lane-wise: a with the sign bit of s added, which for a non-negative a is std::copysign. */
    friend Float4 withSignOf (Float4 a, Float4 s) noexcept { return { _mm_or_ps (a.v, _mm_and_ps (_mm_set1_ps (-0.0f), s.v)) }; }

    /** Lane-wise (a > b ? a : b) and (a < b ? a : b): a NaN in a gives b. */
    friend Float4 greaterOf (Float4 a, Float4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    friend Float4 lesserOf (Float4 a, Float4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }

    /** Lane-wise (a > b ? x : y); false for NaNs. */
    static Float4 selectGreater (Float4 a, Float4 b, Float4 x, Float4 y) noexcept
    {
        const __m128 mask = _mm_cmpgt_ps (a.v, b.v);
        return { _mm_or_ps (_mm_and_ps (mask, x.v), _mm_andnot_ps (mask, y.v)) };
    }

    /** 2 to the power of each lane, for lanes holding whole numbers from -126 to 127. */
    static Float4 powerOfTwo (Float4 wholeNumbers) noexcept
    {
        const __m128i exponent = _mm_add_epi32 (_mm_cvttps_epi32 (wholeNumbers.v), _mm_set1_epi32 (127));
        return { _mm_castsi128_ps (_mm_slli_epi32 (exponent, 23)) };
    }
#else
    float v[4];

    static Float4 load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }
    static Float4 broadcast (float x) noexcept { return { { x, x, x, x } }; }
    static Float4 fromLanes (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }

    friend Float4 interleaveLow (Float4 a, Float4 b) noexcept { return { { a.v[0], b.v[0], a.v[1], b.v[1] } }; }
    friend Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return { { a.v[2], b.v[2], a.v[3], b.v[3] } }; }
    friend Float4 lowHalves (Float4 a, Float4 b) noexcept { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
    friend Float4 highHalves (Float4 a, Float4 b) noexcept { return { { a.v[2], a.v[3], b.v[2], b.v[3] } }; }
    friend Float4 evenLanes (Float4 a, Float4 b) noexcept { return { { a.v[0], a.v[2], b.v[0], b.v[2] } }; }
    friend Float4 oddLanes (Float4 a, Float4 b) noexcept { return { { a.v[1], a.v[3], b.v[1], b.v[3] } }; }

    template <typename Op>
    static Float4 lanes (Float4 a, Float4 b, Op op) noexcept
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x / y; }); }
    friend Float4 absolute (Float4 a) noexcept { return lanes (a, a, [] (float x, float) { return std::abs (x); }); }
    friend Float4 withSignOf (Float4 a, Float4 s) noexcept
    {
        return lanes (a, s, [] (float x, float y)
                      {
                          std::uint32_t bits = 0, sign = 0;
                          std::memcpy (&bits, &x, sizeof (float));
                          std::memcpy (&sign, &y, sizeof (float));
                          bits |= sign & 0x80000000u;
                          std::memcpy (&x, &bits, sizeof (float));
                          return x;
                      });
    }
    friend Float4 greaterOf (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x > y ? x : y; }); }
    friend Float4 lesserOf (Float4 a, Float4 b) noexcept { return lanes (a, b, [] (float x, float y) { return x < y ? x : y; }); }

    static Float4 selectGreater (Float4 a, Float4 b, Float4 x, Float4 y) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = a.v[i] > b.v[i] ? x.v[i] : y.v[i];
        return r;
    }

    static Float4 powerOfTwo (Float4 wholeNumbers) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
        {
            // A NaN lane (of a NaN argument to exp) has no whole number; any scale will do.
            const float w = wholeNumbers.v[i];
            const auto bits = (std::uint32_t) ((w == w ? (std::int32_t) w : 0) + 127) << 23;
            std::memcpy (&r.v[i], &bits, sizeof (float));
        }
        return r;
    }
#endif

    /** e to the power of each lane, within 1 ulp of the exact value for arguments from -87
        to 88; arguments beyond are taken as those bounds, a NaN stays a NaN. Cody and Waite's
        reduction by ln 2 with a degree-7 polynomial (Cephes' expf). */
    static Float4 exp (Float4 x) noexcept
    {
        // The constant first: a NaN argument passes through both bounds.
        x = lesserOf (broadcast (88.0f), x);
        x = greaterOf (broadcast (-87.0f), x);

        // Rounds to the nearest whole number: adding 1.5 x 2^23 leaves no fraction bits.
        const auto roundingShift = broadcast (12582912.0f);
        const auto n = (x * broadcast (1.44269504088896341f) + roundingShift) - roundingShift;
        const auto r = (x - n * broadcast (0.693359375f)) - n * broadcast (-2.12194440e-4f);

        // The polynomial in Estrin's form: three short chains instead of one long one.
        const auto r2 = r * r;
        const auto r4 = r2 * r2;
        const auto p01 = broadcast (5.0000001201e-1f) + broadcast (1.6666665459e-1f) * r;
        const auto p23 = broadcast (4.1665795894e-2f) + broadcast (8.3334519073e-3f) * r;
        const auto p45 = broadcast (1.3981999507e-3f) + broadcast (1.9875691500e-4f) * r;
        const auto p = (p01 + r2 * p23) + r4 * p45;
        const auto e = (r2 * p + r) + broadcast (1.0f);

        return e * powerOfTwo (n);
    }
};

/** The value in one lane. */
template <int index>
inline float lane (Float4 a) noexcept
{
    static_assert (index >= 0 && index < 4, "a Float4 has four lanes");
#if PARV_FLOAT4_SSE2
    return _mm_cvtss_f32 (_mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (index, index, index, index)));
#else
    return a.v[index];
#endif
}

/** Transposes four rows of four lanes in place: afterwards row r holds lane r of each. */
inline void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const auto t0 = interleaveLow (a, b), t1 = interleaveLow (c, d);
    const auto t2 = interleaveHigh (a, b), t3 = interleaveHigh (c, d);
    a = lowHalves (t0, t1);
    b = highHalves (t0, t1);
    c = lowHalves (t2, t3);
    d = highHalves (t2, t3);
}

/** out[i] = kernel (inputs[i]...) for i from 0 to n - 1, four samples at a time; the kernel
    takes and returns Float4s. The last, partial group runs on copies padded with zeros, so
    every sample takes the same arithmetic wherever it falls in a block. out may be one of
    the inputs. */
template <typename Kernel, typename... Inputs>
inline void transformInFours (float* out, int n, Kernel&& kernel, const Inputs*... inputs) noexcept
{
    int i = 0;

    for (; i + 4 <= n; i += 4)
        kernel (Float4::load (inputs + i)...).store (out + i);

    if (i < n)
    {
        const int rest = n - i;
        const auto padded = [i, rest] (const float* p)
        {
            float lanes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

            for (int k = 0; k < rest; ++k)
                lanes[k] = p[i + k];

            return Float4::load (lanes);
        };

        float result[4];
        kernel (padded (inputs)...).store (result);

        for (int k = 0; k < rest; ++k)
            out[i + k] = result[k];
    }
}
} // namespace parv
