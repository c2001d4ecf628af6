#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace parv
{
/** The framework's oversampler in the configuration the product uses: juce::dsp::Oversampling
    with half-band equiripple FIR stages at maximum quality and integer latency. Its filters are
    the framework's own designs, each output sample is the framework's sum taken in the same
    order, and the fractional delay that rounds the latency up is the framework's Thiran
    recurrence, so the output is bit for bit the framework's, for stereo and mono blocks alike.

    It is faster because each stage keeps its history in one linear buffer of a block plus the
    filter's length instead of shifting the whole state for every sample, and computes several
    output samples side by side, one in each SIMD lane, every lane adding its products in the
    framework's order (four lanes of SSE2, or eight of AVX2 where the processor has it; there
    is no fused multiply-add in either). */
class HalfBandOversampler
{
public:
    /** numStages two-times stages (1 to 4), for a factor of 2 to the power of numStages. The
        filters are designed here. */
    HalfBandOversampler (int numChannels, int numStages);

    /** Allocates for blocks of up to maxSamplesBeforeOversampling samples and resets. */
    void initProcessing (int maxSamplesBeforeOversampling);

    /** Clears the filters' histories, the stages' buffers and the delay line. */
    void reset() noexcept;

    /** The filters' delay plus the fractional delay that makes it whole, in input samples. */
    float getLatencyInSamples() const noexcept { return latency + fractionalDelay; }

    int getOversamplingFactor() const noexcept { return 1 << (int) stages.size(); }

    /** Up-samples a block of at most the channels and samples this was prepared for. The result
        has all the channels it was constructed with: beyond the input's, the later stages work
        on what their buffers held, as the framework's do. It stays valid until the next call;
        it may be processed in place before processSamplesDown reads it back. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept;

    /** Down-samples the last up-sampled block into outputBlock, whose length is the input's. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept;

    /** With false, four lanes are used even where eight are available (both give the same
        output; this lets each be checked on a processor that has both). */
    void setWideLanesAllowed (bool allowed) noexcept;
    bool usesWideLanes() const noexcept { return wideLanes; }

    /** One half-band filter of a stage: the coefficients the framework's loop multiplies
        (indices 0, 2, 4, ... below the centre), each paired with its mirror image, and the
        centre. */
    struct HalfBandFilter
    {
        std::vector<float> taps;
        float centre = 0.0f;
        int order = 0;
        int halfLength = 0; // the centre's index, order / 2
    };

private:
    struct Stage
    {
        HalfBandFilter up, down;

        /** The stage's output at twice its input rate, as the framework's stage keeps it: the
            up path writes it, the next stage's down path writes its result back into it. */
        juce::AudioBuffer<float> buffer;

        /** Per channel: twice the input (up); the even and the odd input samples (down). Each
            holds the samples its filter still needs from earlier blocks, then a block. */
        std::vector<float> upHistory, evenHistory, oddHistory;
        int upStride = 0, evenStride = 0, oddStride = 0;

        /** How many samples the odd phase of the down path is delayed by. */
        int oddDelay = 0;

        void prepare (int numChannels, int maxInputSamples);
        void reset() noexcept;
        void processUp (int channel, const float* input, int numInputSamples, bool wide) noexcept;
        void processDown (int channel, const float* input, float* output, int numOutputSamples, bool wide) noexcept;
    };

    /** The delay line on a channel, or on it and the next one together. */
    void delayChannels (int channel, float* samples, float* nextChannelSamples, int numSamples) noexcept;

    int numChannels = 0;
    std::vector<Stage> stages;
    float latency = 0.0f, fractionalDelay = 0.0f;

    /** The framework's Thiran delay line as it is set for fractionalDelay: the output is
        value2 + alpha (value1 - previous output), value1 being the input delayWhole samples
        ago and value2 the one before it (or value1 alone when there is no fraction). */
    int delayWhole = 0;
    float delayFraction = 0.0f, delayAlpha = 0.0f;
    std::vector<float> delayHistory, delayPrevious;
    int delayStride = 0;

    int maxSamples = 0;
    bool isReady = false;
    bool wideLanes = false;

    JUCE_DECLARE_NON_COPYABLE (HalfBandOversampler)
};
} // namespace parv
