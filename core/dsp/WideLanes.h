#pragma once

namespace parv::wide
{
/** AVX2 forms of the module's vectorised loops, for processors that have AVX2. Each gives,
    lane by lane, the same IEEE single-precision operations as the four-lane (Float4) loop it
    stands for, with no fused multiply-add, so the output is the same bits; they only do more
    samples per instruction, or keep fewer registers in flight. Each handles the largest
    multiple of eight samples and returns how many that is (splitStereo all of them): the
    caller does the rest as before. Without AVX2, or where it is not compiled, they do nothing
    and return 0. */
bool available() noexcept;

#ifdef KESTRUM_TESTLIB
/** With false, available() answers false, so that tests can set the four-lane loops beside the
    eight-lane ones on a processor that has both. */
void setAllowedForTesting (bool allowed) noexcept;
#endif

struct SeriesGainSettings
{
    float firstUpper, firstAmount, secondUpper, secondAmount;
    bool firstFastOverSlow, secondFastOverSlow;
};

/** EnvelopeDifferenceShaper's two shapers in series, wholly wet: x times the gain of both
    envelope ratios together. */
int applySeriesGains (float* x, const float* firstFast, const float* firstSlow, const float* secondFast,
                      const float* secondSlow, int numSamples, const SeriesGainSettings& settings) noexcept;

/** Saturator's exponential curve with settled settings: the drive, the dry share (1 - mix),
    the mix and the gain of the saturated signal (makeup times output). */
struct ExponentialCurve
{
    float drive, dryShare, mix, gain;
};

/** A stereo pair of two shapers in series, in one pass (EnvelopeDifferenceShaper::processInSeries
    in its one-exponential form): followFourOnStereo's four followers over x0 and x1 as they
    come in, and applySeriesGains of their envelopes on x0 and x1 in place; with a curve, each
    shaped sample then saturateExponential's as well. */
int followAndApplySeriesGains (float* levels, const float* attack, const float* release, const SeriesGainSettings& settings,
                               float* x0, float* x1, int numSamples, const ExponentialCurve* thenSaturate = nullptr) noexcept;

/** EnvelopeFollower::processTogether's four followers on a stereo input: levels, attack and
    release hold (first follower channel 0, channel 1, second follower channel 0, ...) and
    outputs the envelopes in the same order; levels are updated. */
int followFourOnStereo (float* levels, const float* attack, const float* release, const float* input0, const float* input1,
                        float* const* outputs, int numSamples) noexcept;

/** Saturator's exponential curve with settled drive, output and mix. */
int saturateExponential (float* x, int numSamples, const ExponentialCurve& curve) noexcept;

/** BandSplitter's five sections on a stereo pair: per section (the lower split's two, the low
    band's all-pass, the upper split's two) and channel the states s1 and s2, per section the
    framework's g, R2 + g and h, and R2. */
struct SplitterSections
{
    float s1[5][2], s2[5][2];
    float g[5], k[5], h[5], R2;
};

/** BandSplitter's stereo pair: numSamples samples of in0 and in1 split into the low, middle
    and high bands of channels 0 and 1, the states carried on in sections. */
int splitStereo (SplitterSections& sections, const float* in0, const float* in1, float* const* low, float* const* middle,
                 float* const* high, int numSamples) noexcept;

/** BandSummer with steady gains: out = ((0 + lowGain low) + middleGain middle) + highGain high. */
int sumBands (float* out, const float* low, const float* middle, const float* high, int numSamples, float lowGain,
              float middleGain, float highGain) noexcept;

struct SoftClipSettings
{
    float threshold, ceiling, kneeEnd, curvature, negativeThreshold, negativeCeiling, negativeKneeEnd, negativeCurvature;
};

/** SoftClipper, wholly wet. */
int softClip (float* x, int numSamples, const SoftClipSettings& settings) noexcept;
} // namespace parv::wide
