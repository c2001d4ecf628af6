#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** Limits a signal with a quadratic knee: straight up to the threshold T, then a parabola
    that leaves the line with slope 1 and meets the ceiling C with slope 0 at 2C - T, then C.
    Each polarity has its own threshold and ceiling. */
class SoftClipper
{
public:
    /** Symmetric, ceiling and threshold as positive linear amplitudes. */
    explicit SoftClipper (float ceiling = 1.0f, float threshold = 0.5f);

    /** Linear amplitudes; the negative ones are negative. The ceiling must lie beyond the
        threshold on each side. Also sets the wet share to 1. */
    void configure (float ceiling, float threshold, float negativeCeiling, float negativeThreshold);
    /** A symmetric knee from dB (at most -0.1 dB) up to a ceiling of 1. */
    void setThresholdDecibels (float decibels);
    /** Share of the clipped signal, 0 to 1. */
    void setWet (float wetShare);

    void prepare (const AudioSpec& spec) { wet.prepare (spec); }
    void reset() { wet.reset(); }

    /** Clips the context's numSamples samples of every channel in place. */
    void process (juce::AudioBuffer<float>& buffer, const BlockContext& context);

    float getThreshold() const { return threshold; }
    float getKneeEnd() const { return kneeEnd; }

private:
    float threshold = 0.0f;
    float ceiling = 0.0f;
    float kneeEnd = 0.0f;
    float k = 0.0f;
    float negativeThreshold = 0.0f;
    float negativeCeiling = 0.0f;
    float negativeKneeEnd = 0.0f;
    float negativeK = 0.0f;
    LinearSmoother wet;
};
} // namespace parv
