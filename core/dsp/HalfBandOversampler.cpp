#include "core/dsp/HalfBandOversampler.h"

#include "core/dsp/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Lanes are the compilers' generic vectors: each + and * is one IEEE single-precision
// operation per lane. Eight lanes are compiled for AVX2 alone (not FMA), so no multiply and
// add can be fused and a lane gives what the framework's scalar loop gives.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #define PARV_HALFBAND_LANES 1
 #define PARV_HALFBAND_WIDE 1
 #define PARV_HALFBAND_INLINE __attribute__ ((always_inline)) inline
 #define PARV_HALFBAND_AVX2 __attribute__ ((target ("avx2")))
#elif defined(__GNUC__) || defined(__clang__)
 #define PARV_HALFBAND_LANES 1
 #define PARV_HALFBAND_WIDE 0
 #define PARV_HALFBAND_INLINE __attribute__ ((always_inline)) inline
#else
 #define PARV_HALFBAND_LANES 0
 #define PARV_HALFBAND_WIDE 0
 #define PARV_HALFBAND_INLINE inline
#endif

namespace parv
{
namespace
{
#if PARV_HALFBAND_LANES
typedef float FourLanes __attribute__ ((vector_size (16)));
typedef float EightLanes __attribute__ ((vector_size (32)));
#endif

template <typename V>
constexpr int lanesOf = (int) (sizeof (V) / sizeof (float));

/** Groups of this many vectors share each coefficient. */
constexpr int groupVectors = 4;

/** For lanes i of one group, the framework's sum, from 0, of (older + newer) x tap over the
    filter's paired taps, history[i + halfLength] being the newest sample for output i. */
template <typename V, int numVectors>
PARV_HALFBAND_INLINE void sumTapPairs (const float* history, V* sum, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    constexpr int W = lanesOf<V>;
    const float* taps = f.taps.data();
    const int numTaps = (int) f.taps.size();
    const int mirror = f.halfLength;

    for (int b = 0; b < numVectors; ++b)
        sum[b] = V {};

    for (int t = 0; t < numTaps; ++t)
    {
        const float tap = taps[t];

        for (int b = 0; b < numVectors; ++b)
        {
            V older, newer;
            std::memcpy (&older, history + b * W + t, sizeof (V));
            std::memcpy (&newer, history + b * W + mirror - t, sizeof (V));
            sum[b] = sum[b] + (older + newer) * tap;
        }
    }
}

/** Output samples 2 i and 2 i + 1 of the up filter for lanes i of one group: h holds twice the
    input, h[i + mirror] being the newest sample for output i. The even sample is the
    framework's sum, from 0, of (older + newer) x tap; the odd one the centre's product. */
template <typename V, int numVectors>
PARV_HALFBAND_INLINE void upGroup (const float* h, float* out, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    constexpr int W = lanesOf<V>;
    const int mirror = f.halfLength;

    V sum[static_cast<std::size_t> (numVectors)];
    sumTapPairs<V, numVectors> (h, sum, f);

    // The framework's odd output reads the history one past the centre of its state, which
    // is (halfLength - 1) / 2 samples before the newest.
    const int oddOffset = mirror - (mirror - 1) / 2;

    for (int b = 0; b < numVectors; ++b)
    {
        V odd;
        std::memcpy (&odd, h + b * W + oddOffset, sizeof (V));
        odd = odd * f.centre;
        float* o = out + 2 * b * W;

        if constexpr (W == 1)
        {
            o[0] = sum[b];
            o[1] = odd;
        }
#if PARV_HALFBAND_LANES
        else if constexpr (W == 4)
        {
            const V first = __builtin_shufflevector (sum[b], odd, 0, 4, 1, 5);
            const V second = __builtin_shufflevector (sum[b], odd, 2, 6, 3, 7);
            std::memcpy (o, &first, sizeof (V));
            std::memcpy (o + W, &second, sizeof (V));
        }
        else
        {
            static_assert (W == 8, "four or eight lanes");
            const V first = __builtin_shufflevector (sum[b], odd, 0, 8, 1, 9, 2, 10, 3, 11);
            const V second = __builtin_shufflevector (sum[b], odd, 4, 12, 5, 13, 6, 14, 7, 15);
            std::memcpy (o, &first, sizeof (V));
            std::memcpy (o + W, &second, sizeof (V));
        }
#endif
    }
}

/** Output samples i of the down filter for lanes i of one group: even holds the even input
    samples, even[i + mirror] the newest for output i, and odd the odd ones, already delayed.
    The framework's sum, from 0, of (older + newer) x tap, then the centre's product added. */
template <typename V, int numVectors>
PARV_HALFBAND_INLINE void downGroup (const float* even, const float* odd, float* out,
                                     const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    constexpr int W = lanesOf<V>;

    V sum[static_cast<std::size_t> (numVectors)];
    sumTapPairs<V, numVectors> (even, sum, f);

    for (int b = 0; b < numVectors; ++b)
    {
        V centre;
        std::memcpy (&centre, odd + b * W, sizeof (V));
        sum[b] = sum[b] + centre * f.centre;
        std::memcpy (out + b * W, &sum[b], sizeof (V));
    }
}

/** Splits n interleaved pairs into their even and odd samples. */
template <typename V>
PARV_HALFBAND_INLINE void deinterleave (const float* in, float* even, float* odd, int n) noexcept
{
    constexpr int W = lanesOf<V>;
    int i = 0;

#if PARV_HALFBAND_LANES
    if constexpr (W > 1)
    {
        for (; i + W <= n; i += W)
        {
            V a, b;
            std::memcpy (&a, in + 2 * i, sizeof (V));
            std::memcpy (&b, in + 2 * i + W, sizeof (V));

            if constexpr (W == 4)
            {
                const V e = __builtin_shufflevector (a, b, 0, 2, 4, 6);
                const V o = __builtin_shufflevector (a, b, 1, 3, 5, 7);
                std::memcpy (even + i, &e, sizeof (V));
                std::memcpy (odd + i, &o, sizeof (V));
            }
            else
            {
                const V e = __builtin_shufflevector (a, b, 0, 2, 4, 6, 8, 10, 12, 14);
                const V o = __builtin_shufflevector (a, b, 1, 3, 5, 7, 9, 11, 13, 15);
                std::memcpy (even + i, &e, sizeof (V));
                std::memcpy (odd + i, &o, sizeof (V));
            }
        }
    }
#endif

    for (; i < n; ++i)
    {
        even[i] = in[2 * i];
        odd[i] = in[2 * i + 1];
    }
}

template <typename V>
PARV_HALFBAND_INLINE void runUp (const float* h, float* out, int n, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    constexpr int W = lanesOf<V>;
    int i = 0;

    for (; i + W * groupVectors <= n; i += W * groupVectors)
        upGroup<V, groupVectors> (h + i, out + 2 * i, f);

    for (; i + W <= n; i += W)
        upGroup<V, 1> (h + i, out + 2 * i, f);

    for (; i < n; ++i)
        upGroup<float, 1> (h + i, out + 2 * i, f);
}

template <typename V>
PARV_HALFBAND_INLINE void runDown (const float* even, const float* odd, float* out, int n,
                                   const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    constexpr int W = lanesOf<V>;
    int i = 0;

    for (; i + W * groupVectors <= n; i += W * groupVectors)
        downGroup<V, groupVectors> (even + i, odd + i, out + i, f);

    for (; i + W <= n; i += W)
        downGroup<V, 1> (even + i, odd + i, out + i, f);

    for (; i < n; ++i)
        downGroup<float, 1> (even + i, odd + i, out + i, f);
}

#if PARV_HALFBAND_LANES
using NarrowLanes = FourLanes;
#else
using NarrowLanes = float;
#endif

void upNarrow (const float* h, float* out, int n, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    runUp<NarrowLanes> (h, out, n, f);
}

void downNarrow (const float* even, const float* odd, float* out, int n, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    runDown<NarrowLanes> (even, odd, out, n, f);
}

void deinterleaveNarrow (const float* in, float* even, float* odd, int n) noexcept
{
    deinterleave<NarrowLanes> (in, even, odd, n);
}

#if PARV_HALFBAND_WIDE
PARV_HALFBAND_AVX2 void upWide (const float* h, float* out, int n, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    runUp<EightLanes> (h, out, n, f);
}

PARV_HALFBAND_AVX2 void downWide (const float* even, const float* odd, float* out, int n,
                                  const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    runDown<EightLanes> (even, odd, out, n, f);
}

PARV_HALFBAND_AVX2 void deinterleaveWide (const float* in, float* even, float* odd, int n) noexcept
{
    deinterleave<EightLanes> (in, even, odd, n);
}
#else
void upWide (const float* h, float* out, int n, const HalfBandOversampler::HalfBandFilter& f) noexcept { upNarrow (h, out, n, f); }
void downWide (const float* even, const float* odd, float* out, int n, const HalfBandOversampler::HalfBandFilter& f) noexcept
{
    downNarrow (even, odd, out, n, f);
}
void deinterleaveWide (const float* in, float* even, float* odd, int n) noexcept { deinterleaveNarrow (in, even, odd, n); }
#endif

HalfBandOversampler::HalfBandFilter designHalfBand (float transitionWidth, float stopbandDecibels)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDecibels);
    const float* fir = coefficients->getRawCoefficients();
    const auto order = (int) coefficients->getFilterOrder();

    HalfBandOversampler::HalfBandFilter f;
    f.order = order;
    f.halfLength = (order + 1) / 2;

    // The framework's designs have 4 k + 3 coefficients: the centre's index is odd, which the
    // history offsets rely on.
    jassert (f.halfLength % 2 == 1);

    for (int k = 0; k < f.halfLength; k += 2)
        f.taps.push_back (fir[k]);

    f.centre = fir[f.halfLength];
    return f;
}

/** Keeps the last keep samples of a history that has grown by n at its front. */
void keepNewest (float* history, int keep, int n) noexcept
{
    if (n > 0 && keep > 0)
        std::memmove (history, history + n, (size_t) keep * sizeof (float));
}
} // namespace

//==============================================================================
HalfBandOversampler::HalfBandOversampler (int numChannelsToUse, int numStages)
    : numChannels (juce::jmax (1, numChannelsToUse))
{
    jassert (numChannelsToUse > 0 && numStages >= 1 && numStages <= 4);
    numStages = juce::jlimit (1, 4, numStages);
    stages.resize ((size_t) numStages);

    // The framework's settings for maximum quality: each later stage filters less steeply,
    // as the images it removes lie further from the audio band.
    for (int n = 0; n < numStages; ++n)
    {
        const auto twUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto twDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        auto& stage = stages[(size_t) n];
        stage.up = designHalfBand (twUp, -90.0f + 10.0f * (float) n);
        stage.down = designHalfBand (twDown, -75.0f + 10.0f * (float) n);
        stage.oddDelay = stage.down.halfLength / 2 + 1;
    }

    // As the framework adds it up: each stage's delay at its own rate, in input samples.
    int order = 1;

    for (const auto& stage : stages)
    {
        order *= 2;
        latency += (float) (stage.up.order + stage.down.order) * 0.5f / (float) order;
    }

    fractionalDelay = 1.0f - (latency - std::floor (latency));

    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    // The framework's delay line of at most 8 samples, set to fractionalDelay.
    const float delay = juce::jlimit (0.0f, 8.0f, fractionalDelay);
    delayWhole = (int) std::floor (delay);
    delayFraction = delay - (float) delayWhole;

    if (delayFraction < 0.618f && delayWhole >= 1)
    {
        delayFraction++;
        delayWhole--;
    }

    delayAlpha = (1 - delayFraction) / (1 + delayFraction);

    wideLanes = wide::available();
}

void HalfBandOversampler::setWideLanesAllowed (bool allowed) noexcept
{
    wideLanes = allowed && wide::available();
}

void HalfBandOversampler::Stage::prepare (int channels, int maxInputSamples)
{
    buffer.setSize (channels, maxInputSamples * 2, false, true, false);

    upStride = up.halfLength + maxInputSamples;
    evenStride = down.halfLength + maxInputSamples;
    oddStride = oddDelay + maxInputSamples;

    upHistory.assign ((size_t) (upStride * channels), 0.0f);
    evenHistory.assign ((size_t) (evenStride * channels), 0.0f);
    oddHistory.assign ((size_t) (oddStride * channels), 0.0f);
}

void HalfBandOversampler::Stage::reset() noexcept
{
    buffer.clear();
    std::fill (upHistory.begin(), upHistory.end(), 0.0f);
    std::fill (evenHistory.begin(), evenHistory.end(), 0.0f);
    std::fill (oddHistory.begin(), oddHistory.end(), 0.0f);
}

void HalfBandOversampler::initProcessing (int maxSamplesBeforeOversampling)
{
    maxSamples = juce::jmax (1, maxSamplesBeforeOversampling);
    int stageInput = maxSamples;

    for (auto& stage : stages)
    {
        stage.prepare (numChannels, stageInput);
        stageInput *= 2;
    }

    delayStride = delayWhole + 1 + maxSamples;
    delayHistory.assign ((size_t) (delayStride * numChannels), 0.0f);
    delayPrevious.assign ((size_t) numChannels, 0.0f);

    isReady = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    if (isReady)
        for (auto& stage : stages)
            stage.reset();

    std::fill (delayHistory.begin(), delayHistory.end(), 0.0f);
    std::fill (delayPrevious.begin(), delayPrevious.end(), 0.0f);
}

//==============================================================================
void HalfBandOversampler::Stage::processUp (int channel, const float* input, int n, bool wide) noexcept
{
    const int keep = up.halfLength;
    float* history = upHistory.data() + (size_t) (channel * upStride);
    float* fresh = history + keep;

    for (int i = 0; i < n; ++i)
        fresh[i] = 2 * input[i];

    float* out = buffer.getWritePointer (channel);

    if (wide)
        upWide (history, out, n, up);
    else
        upNarrow (history, out, n, up);

    keepNewest (history, keep, n);
}

void HalfBandOversampler::Stage::processDown (int channel, const float* input, float* output, int n, bool wide) noexcept
{
    float* even = evenHistory.data() + (size_t) (channel * evenStride);
    float* odd = oddHistory.data() + (size_t) (channel * oddStride);

    if (wide)
        deinterleaveWide (input, even + down.halfLength, odd + oddDelay, n);
    else
        deinterleaveNarrow (input, even + down.halfLength, odd + oddDelay, n);

    if (wide)
        downWide (even, odd, output, n, down);
    else
        downNarrow (even, odd, output, n, down);

    keepNewest (even, down.halfLength, n);
    keepNewest (odd, oddDelay, n);
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept
{
    if (! isReady)
        return {};

    jassert ((int) inputBlock.getNumChannels() <= numChannels && (int) inputBlock.getNumSamples() <= maxSamples);
    const int channels = juce::jmin ((int) inputBlock.getNumChannels(), numChannels);
    const int n = juce::jmin ((int) inputBlock.getNumSamples(), maxSamples);

    for (int ch = 0; ch < channels; ++ch)
        stages.front().processUp (ch, inputBlock.getChannelPointer ((size_t) ch), n, wideLanes);

    // The later stages run on every channel of the stage before, as the framework's do.
    int stageInput = 2 * n;

    for (size_t s = 1; s < stages.size(); ++s)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            stages[s].processUp (ch, stages[s - 1].buffer.getReadPointer (ch), stageInput, wideLanes);

        stageInput *= 2;
    }

    return juce::dsp::AudioBlock<float> (stages.back().buffer).getSubBlock (0, (size_t) stageInput);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept
{
    if (! isReady)
        return;

    jassert ((int) outputBlock.getNumChannels() <= numChannels && (int) outputBlock.getNumSamples() <= maxSamples);
    const int channels = juce::jmin ((int) outputBlock.getNumChannels(), numChannels);
    const int n = juce::jmin ((int) outputBlock.getNumSamples(), maxSamples);

    for (size_t s = stages.size() - 1; s > 0; --s)
    {
        const int stageOutput = n << s;

        for (int ch = 0; ch < numChannels; ++ch)
            stages[s].processDown (ch, stages[s].buffer.getReadPointer (ch), stages[s - 1].buffer.getWritePointer (ch),
                                   stageOutput, wideLanes);
    }

    for (int ch = 0; ch < channels; ++ch)
        stages.front().processDown (ch, stages.front().buffer.getReadPointer (ch), outputBlock.getChannelPointer ((size_t) ch),
                                    n, wideLanes);

    if (fractionalDelay > 0.0f)
    {
        int ch = 0;

        for (; ch + 1 < channels; ch += 2)
            delayChannels (ch, outputBlock.getChannelPointer ((size_t) ch), outputBlock.getChannelPointer ((size_t) ch + 1), n);

        for (; ch < channels; ++ch)
            delayChannels (ch, outputBlock.getChannelPointer ((size_t) ch), nullptr, n);
    }
}

void HalfBandOversampler::delayChannels (int channel, float* samples, float* nextChannelSamples, int n) noexcept
{
    // The recurrence is a chain from one output to the next: two channels in one loop run
    // their chains side by side.
    const int keep = delayWhole + 1;
    const int count = nextChannelSamples != nullptr ? 2 : 1;
    float* out[2] = { samples, nextChannelSamples };
    float* history[2] {};
    float previous[2] {};

    for (int c = 0; c < count; ++c)
    {
        history[c] = delayHistory.data() + (size_t) ((channel + c) * delayStride);
        std::memcpy (history[c] + keep, out[c], (size_t) n * sizeof (float));
        previous[c] = delayPrevious[(size_t) (channel + c)];
    }

    // value1 is the input delayWhole samples ago, value2 the one before it.
    const int first = keep - delayWhole;

    if (delayFraction == 0.0f)
    {
        for (int c = 0; c < count; ++c)
        {
            std::memcpy (out[c], history[c] + first, (size_t) n * sizeof (float));

            if (n > 0)
                previous[c] = out[c][n - 1];
        }
    }
    else if (count == 2)
    {
        const float* a1 = history[0] + first;
        const float* b1 = history[1] + first;
        float p0 = previous[0], p1 = previous[1];

        for (int i = 0; i < n; ++i)
        {
            out[0][i] = p0 = a1[i - 1] + delayAlpha * (a1[i] - p0);
            out[1][i] = p1 = b1[i - 1] + delayAlpha * (b1[i] - p1);
        }

        previous[0] = p0;
        previous[1] = p1;
    }
    else
    {
        const float* a1 = history[0] + first;
        float p0 = previous[0];

        for (int i = 0; i < n; ++i)
            out[0][i] = p0 = a1[i - 1] + delayAlpha * (a1[i] - p0);

        previous[0] = p0;
    }

    for (int c = 0; c < count; ++c)
    {
        delayPrevious[(size_t) (channel + c)] = previous[c];
        keepNewest (history[c], keep, n);
    }
}
} // namespace parv
