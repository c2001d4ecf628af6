#include "core/dsp/BandSplitter.h"

#include "core/dsp/Float4.h"
#include "core/dsp/WideLanes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace parv
{
namespace
{
/** One second-order TPT section: the state update shared by both halves of a split and by
    the all-pass, written exactly as the framework writes it. Value is float, or Float4 for
    channels side by side. */
template <typename Value>
struct Section
{
    Value yH, yB, yL;

    // k is R2 + g, the same float the framework forms on every sample.
    Section (Value input, Value& s1, Value& s2, Value g, Value k, Value h)
    {
        yH = (input - k * s1 - s2) * h;

        yB = g * yH + s1;
        s1 = g * yH + yB;

        yL = g * yB + s2;
        s2 = g * yB + yL;
    }
};

template <typename Value>
struct SplitCoefficients
{
    Value gL, kL, hL, gU, kU, hU, gA, kA, hA, R2;
};

/** s1 to s4 of the lower and the upper split, s1 and s2 of the all-pass. */
template <typename Value>
struct SplitStates
{
    Value l1, l2, l3, l4, u1, u2, u3, u4, a1, a2;
};

template <typename Value>
struct Bands
{
    Value low, mid, high;
};

/** One sample through the lower split, the low band's all-pass and the upper split. */
template <typename Value>
inline Bands<Value> split (Value input, SplitStates<Value>& s, const SplitCoefficients<Value>& k)
{
    // The lower split: low1 from its second section, high1 from its first.
    const Section<Value> lowerFirst (input, s.l1, s.l2, k.gL, k.kL, k.hL);
    const Section<Value> lowerSecond (lowerFirst.yL, s.l3, s.l4, k.gL, k.kL, k.hL);
    const Value low1 = lowerSecond.yL;
    const Value high1 = lowerFirst.yL - k.R2 * lowerFirst.yB + lowerFirst.yH - low1;

    // The low band through the all-pass at the upper crossover.
    const Section<Value> allPass (low1, s.a1, s.a2, k.gA, k.kA, k.hA);

    // The upper split of high1 into the middle and high bands.
    const Section<Value> upperFirst (high1, s.u1, s.u2, k.gU, k.kU, k.hU);
    const Section<Value> upperSecond (upperFirst.yL, s.u3, s.u4, k.gU, k.kU, k.hU);

    return { allPass.yL - k.R2 * allPass.yB + allPass.yH,
             upperSecond.yL,
             upperFirst.yL - k.R2 * upperFirst.yB + upperFirst.yH - upperSecond.yL };
}

/** A stereo pair through all five sections, software-pipelined so that no section waits for
    another within a sample. Three Float4s hold the sections, channels 0 and 1 in each half:
    first = (lower split's first section at sample t, its second section at t - 1),
    second = (all-pass at t - 3, upper split's first section at t - 3),
    third = (upper split's second section at t - 4, idle lanes).
    Each step takes its inputs from earlier steps, so only the sections' own recurrences
    chain from one sample to the next. The second register's inputs (the lower split's
    outputs, which take a subtraction and two shuffles to form) wait one step longer than
    the others, so that forming them is off the sections' chains. Every lane runs the
    framework's arithmetic on the right sample, so the bands are those of the plain order
    bit for bit. */
struct PipelinedPair
{
    // Per register: s1, s2, coefficients g, k (R2 + g) and h.
    Float4 s1[3], s2[3], g[3], k[3], h[3];
    Float4 R2;

    // What each step hands on: the first section's yL and high-pass sum at t - 1, the inputs
    // of the second register (for the next step and the one after) and of the third, the
    // second's high-pass sum at t - 4.
    Float4 firstYL, firstSum, secondInput, nextSecondInput, thirdInput, secondSum;

    struct Outputs
    {
        Float4 low;  // lanes 0 and 1: the low band at t - 3
        Float4 mid;  // lanes 0 and 1: the middle band at t - 4
        Float4 high; // lanes 0 and 1: the high band at t - 4
    };

    /** One step with input x (lanes 0 and 1) for sample t. active holds 1 in the lanes of the
        sections that have a sample at this step and 0 elsewhere; null for all. */
    Outputs step (Float4 x, const Float4* active = nullptr)
    {
        const Float4 inputs[3] = { lowHalves (x, firstYL), secondInput, thirdInput };
        Float4 yH[3], yB[3], yL[3];

        for (int r = 0; r < 3; ++r)
        {
            Float4 n1 = s1[r], n2 = s2[r];
            const Section<Float4> section (inputs[r], n1, n2, g[r], k[r], h[r]);
            yH[r] = section.yH;
            yB[r] = section.yB;
            yL[r] = section.yL;

            if (active != nullptr)
            {
                const auto half = Float4::broadcast (0.5f);
                n1 = Float4::selectGreater (active[r], half, n1, s1[r]);
                n2 = Float4::selectGreater (active[r], half, n2, s2[r]);
            }

            s1[r] = n1;
            s2[r] = n2;
        }

        const auto firstSumNow = yL[0] - R2 * yB[0] + yH[0];
        const auto secondSumNow = yL[1] - R2 * yB[1] + yH[1];

        Outputs out;
        out.low = secondSumNow;
        out.mid = yL[2];
        out.high = highHalves (secondSum, secondSum) - yL[2];

        // The lower split's outputs at t - 1: low1 from the second section, high1 from the
        // first section's sum one step back. The second register takes them in two steps.
        const auto low1 = highHalves (yL[0], yL[0]);
        const auto high1 = firstSum - low1;
        secondInput = nextSecondInput;
        nextSecondInput = lowHalves (low1, high1);
        thirdInput = highHalves (yL[1], yL[1]);

        firstYL = yL[0];
        firstSum = firstSumNow;
        secondSum = secondSumNow;
        return out;
    }
};
} // namespace

void BandSplitter::Coefficients::setCutoff (float hz, double newRate)
{
    // The module sets the same cutoffs before every block: the tangent once.
    if (hz == cutoff && newRate == rate)
        return;

    cutoff = hz;
    rate = newRate;
    g = (float) std::tan (juce::MathConstants<double>::pi * hz / newRate);
    R2 = (float) std::sqrt (2.0);
    h = (float) (1.0 / (1.0 + R2 * g + g * g));
}

BandSplitter::BandSplitter()
{
    lowerSplit.setCutoff (2000.0f, sampleRate);
    upperSplit.setCutoff (2000.0f, sampleRate);
    lowAllPass.setCutoff (2000.0f, sampleRate);
}

void BandSplitter::setFrequency (int index, float hz)
{
    if (juce::isPositiveAndBelow (index, (int) crossoverFrequencies.size()))
        crossoverFrequencies[(size_t) index] = hz;
}

float BandSplitter::getFrequency (int index) const
{
    return juce::isPositiveAndBelow (index, (int) crossoverFrequencies.size()) ? crossoverFrequencies[(size_t) index] : 0.0f;
}

void BandSplitter::prepare (const AudioSpec& spec)
{
    sampleRate = spec.sampleRate;
    states.assign ((size_t) juce::jmax (0, spec.numChannels), ChannelState {});
}

void BandSplitter::reset()
{
    std::fill (states.begin(), states.end(), ChannelState {});
}

void BandSplitter::process (BufferPool& pool, const juce::AudioBuffer<float>& input, int numSamples)
{
    // A cutoff at or above Nyquist would make the filters unstable; keep it just below, which
    // changes nothing at the rates the module runs at.
    const auto limit = [this] (float hz) { return juce::jlimit (0.0f, (float) (sampleRate * 0.499), hz); };

    lowerSplit.setCutoff (limit (crossoverFrequencies[0]), sampleRate);
    upperSplit.setCutoff (limit (crossoverFrequencies[1]), sampleRate);
    lowAllPass.setCutoff (limit (crossoverFrequencies[1]), sampleRate);

    auto& lowView = pool.getView (0);
    auto& midView = pool.getView (1);
    auto& highView = pool.getView (2);

    jassert (input.getNumChannels() <= lowView.getNumChannels());
    jassert (input.getNumChannels() <= (int) states.size());
    jassert (numSamples <= input.getNumSamples() && numSamples <= pool.getViewLength());

    const int numChannels = juce::jmin (input.getNumChannels(), lowView.getNumChannels(), (int) states.size());
    // Every filter's R2 is the same float, the square root of two.
    jassert (lowerSplit.R2 == upperSplit.R2 && lowerSplit.R2 == lowAllPass.R2);
    const SplitCoefficients<float> k { lowerSplit.g, lowerSplit.R2 + lowerSplit.g, lowerSplit.h,
                                       upperSplit.g, upperSplit.R2 + upperSplit.g, upperSplit.h,
                                       lowAllPass.g, lowAllPass.R2 + lowAllPass.g, lowAllPass.h, lowerSplit.R2 };

    int c = 0;

    // Channels never interact: two at a time run side by side, pipelined (PipelinedPair), or
    // in the wide lanes' two registers where the processor has them (the same arithmetic).
    for (; c + 1 < numChannels && wide::available(); c += 2)
    {
        auto& first = states[(size_t) c];
        auto& second = states[(size_t) c + 1];
        wide::SplitterSections sections {};
        float* const firstStates[5][2] = { { &first.lower[0], &first.lower[1] }, { &first.lower[2], &first.lower[3] },
                                           { &first.allPass[0], &first.allPass[1] }, { &first.upper[0], &first.upper[1] },
                                           { &first.upper[2], &first.upper[3] } };
        float* const secondStates[5][2] = { { &second.lower[0], &second.lower[1] }, { &second.lower[2], &second.lower[3] },
                                            { &second.allPass[0], &second.allPass[1] }, { &second.upper[0], &second.upper[1] },
                                            { &second.upper[2], &second.upper[3] } };
        const float gOf[5] = { k.gL, k.gL, k.gA, k.gU, k.gU };
        const float kOf[5] = { k.kL, k.kL, k.kA, k.kU, k.kU };
        const float hOf[5] = { k.hL, k.hL, k.hA, k.hU, k.hU };

        for (int s = 0; s < 5; ++s)
        {
            sections.s1[s][0] = *firstStates[s][0];
            sections.s2[s][0] = *firstStates[s][1];
            sections.s1[s][1] = *secondStates[s][0];
            sections.s2[s][1] = *secondStates[s][1];
            sections.g[s] = gOf[s];
            sections.k[s] = kOf[s];
            sections.h[s] = hOf[s];
        }

        sections.R2 = k.R2;
        float* const lowBands[] = { lowView.getWritePointer (c), lowView.getWritePointer (c + 1) };
        float* const midBands[] = { midView.getWritePointer (c), midView.getWritePointer (c + 1) };
        float* const highBands[] = { highView.getWritePointer (c), highView.getWritePointer (c + 1) };
        wide::splitStereo (sections, input.getReadPointer (c), input.getReadPointer (c + 1), lowBands, midBands, highBands, numSamples);

        for (int s = 0; s < 5; ++s)
        {
            *firstStates[s][0] = sections.s1[s][0];
            *firstStates[s][1] = sections.s2[s][0];
            *secondStates[s][0] = sections.s1[s][1];
            *secondStates[s][1] = sections.s2[s][1];
        }
    }

    for (; c + 1 < numChannels; c += 2)
    {
        auto& first = states[(size_t) c];
        auto& second = states[(size_t) c + 1];
        const auto pairOf = &Float4::fromLanes;
        const auto b = Float4::broadcast;

        PipelinedPair p;
        p.s1[0] = pairOf (first.lower[0], second.lower[0], first.lower[2], second.lower[2]);
        p.s2[0] = pairOf (first.lower[1], second.lower[1], first.lower[3], second.lower[3]);
        p.s1[1] = pairOf (first.allPass[0], second.allPass[0], first.upper[0], second.upper[0]);
        p.s2[1] = pairOf (first.allPass[1], second.allPass[1], first.upper[1], second.upper[1]);
        p.s1[2] = pairOf (first.upper[2], second.upper[2], 0.0f, 0.0f);
        p.s2[2] = pairOf (first.upper[3], second.upper[3], 0.0f, 0.0f);
        p.g[0] = b (k.gL);
        p.k[0] = b (k.kL);
        p.h[0] = b (k.hL);
        p.g[1] = pairOf (k.gA, k.gA, k.gU, k.gU);
        p.k[1] = pairOf (k.kA, k.kA, k.kU, k.kU);
        p.h[1] = pairOf (k.hA, k.hA, k.hU, k.hU);
        p.g[2] = b (k.gU);
        p.k[2] = b (k.kU);
        p.h[2] = b (k.hU);
        p.R2 = b (k.R2);
        p.firstYL = p.firstSum = p.secondInput = p.nextSecondInput = p.thirdInput = p.secondSum = b (0.0f);

        const float* in0 = input.getReadPointer (c);
        float* low0 = lowView.getWritePointer (c);
        float* low1 = lowView.getWritePointer (c + 1);
        float* mid0 = midView.getWritePointer (c);
        float* mid1 = midView.getWritePointer (c + 1);
        float* high0 = highView.getWritePointer (c);
        float* high1 = highView.getWritePointer (c + 1);
        const float* in1 = input.getReadPointer (c + 1);

        const auto inputAt = [in0, in1, numSamples] (int t)
        {
            return t < numSamples ? Float4::fromLanes (in0[t], in1[t], 0.0f, 0.0f) : Float4::broadcast (0.0f);
        };

        const auto store = [&] (int t, const PipelinedPair::Outputs& out)
        {
            if (t >= 3 && t - 3 < numSamples)
            {
                low0[t - 3] = lane<0> (out.low);
                low1[t - 3] = lane<1> (out.low);
            }

            if (t >= 4 && t - 4 < numSamples)
            {
                mid0[t - 4] = lane<0> (out.mid);
                mid1[t - 4] = lane<1> (out.mid);
                high0[t - 4] = lane<0> (out.high);
                high1[t - 4] = lane<1> (out.high);
            }
        };

        // Filling and draining the pipeline: only the sections that have a sample move.
        const auto maskedStep = [&] (int t)
        {
            const auto on = [] (bool yes) { return yes ? 1.0f : 0.0f; };
            const float a = on (t < numSamples), bSection = on (t >= 1 && t - 1 < numSamples);
            const float cd = on (t >= 3 && t - 3 < numSamples), e = on (t >= 4 && t - 4 < numSamples);
            const Float4 active[3] = { pairOf (a, a, bSection, bSection), pairOf (cd, cd, cd, cd), pairOf (e, e, 0.0f, 0.0f) };
            store (t, p.step (inputAt (t), active));
        };

        const int steady = juce::jmax (4, numSamples);
        int t = 0;

        for (; t < juce::jmin (4, numSamples + 4); ++t)
            maskedStep (t);

        for (; t < steady; ++t)
        {
            const auto out = p.step (Float4::fromLanes (in0[t], in1[t], 0.0f, 0.0f));
            low0[t - 3] = lane<0> (out.low);
            low1[t - 3] = lane<1> (out.low);
            mid0[t - 4] = lane<0> (out.mid);
            mid1[t - 4] = lane<1> (out.mid);
            high0[t - 4] = lane<0> (out.high);
            high1[t - 4] = lane<1> (out.high);
        }

        for (; t < numSamples + 4; ++t)
            maskedStep (t);

        first.lower[0] = lane<0> (p.s1[0]);
        second.lower[0] = lane<1> (p.s1[0]);
        first.lower[1] = lane<0> (p.s2[0]);
        second.lower[1] = lane<1> (p.s2[0]);
        first.lower[2] = lane<2> (p.s1[0]);
        second.lower[2] = lane<3> (p.s1[0]);
        first.lower[3] = lane<2> (p.s2[0]);
        second.lower[3] = lane<3> (p.s2[0]);
        first.allPass[0] = lane<0> (p.s1[1]);
        second.allPass[0] = lane<1> (p.s1[1]);
        first.allPass[1] = lane<0> (p.s2[1]);
        second.allPass[1] = lane<1> (p.s2[1]);
        first.upper[0] = lane<2> (p.s1[1]);
        second.upper[0] = lane<3> (p.s1[1]);
        first.upper[1] = lane<2> (p.s2[1]);
        second.upper[1] = lane<3> (p.s2[1]);
        first.upper[2] = lane<0> (p.s1[2]);
        second.upper[2] = lane<1> (p.s1[2]);
        first.upper[3] = lane<0> (p.s2[2]);
        second.upper[3] = lane<1> (p.s2[2]);
    }

    // A channel left over (mono) runs alone, with the same arithmetic.
    for (; c < numChannels; ++c)
    {
        auto& state = states[(size_t) c];
        SplitStates<float> s { state.lower[0], state.lower[1], state.lower[2], state.lower[3], state.upper[0], state.upper[1],
                               state.upper[2], state.upper[3], state.allPass[0], state.allPass[1] };

        const float* in = input.getReadPointer (c);
        float* low = lowView.getWritePointer (c);
        float* mid = midView.getWritePointer (c);
        float* high = highView.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            const Bands<float> r = split (in[i], s, k);
            low[i] = r.low;
            mid[i] = r.mid;
            high[i] = r.high;
        }

        const float lowerStates[] = { s.l1, s.l2, s.l3, s.l4 };
        const float upperStates[] = { s.u1, s.u2, s.u3, s.u4 };
        std::copy (std::begin (lowerStates), std::end (lowerStates), state.lower);
        std::copy (std::begin (upperStates), std::end (upperStates), state.upper);
        state.allPass[0] = s.a1;
        state.allPass[1] = s.a2;
    }
}
} // namespace parv
