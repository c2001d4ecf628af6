#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/dsp/Decibels.h"
#include "core/dsp/LinearSmoother.h"
#include "core/dsp/WideLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace parv
{
/** Drives the signal into one of four curves, takes back the level the drive adds and blends
    the result with the dry signal. Curves: 0 exponential, 1 quadratic knee to +-0.5,
    2 difference of two tanh, 3 2l / (l^2 + 1); any other number passes the undriven input. */
class Saturator
{
public:
    /** Ids for setParameter. */
    struct Id
    {
        enum
        {
            drive = 0,             ///< dB; also recomputes the level compensation for the current curve
            output = 1,            ///< dB
            curve = 2,             ///< curve number, truncated
            compensationScale = 3, ///< factor on the compensation, clamped to 0.5 ... 2
            mix = 4                ///< share of the saturated signal, clamped to 0 ... 1
        };
    };

    void prepare (const AudioSpec& spec);
    void reset();

    /** Other ids are ignored. */
    void setParameter (int id, float value);

    /** Saturates the context's numSamples samples of every channel in place. */
    void process (juce::AudioBuffer<float>& buffer, const BlockContext& context);

    /** With curve 0 and every setting holding for the whole block, the settings that process
        takes (the output gain in the curve's gain), and true; otherwise false. */
    bool getSettledCurve (wide::ExponentialCurve& settled);
    /** Advances the settings numSamples samples, as process does. */
    void skip (int numSamples);

    /** The level compensation in dB that the last drive setting computed. */
    float getCompensation() const { return compensation; }

private:
    // Curve 0 until set: the curve this product uses, and a defined value from the start.
    int curve = 0;
    LinearSmoother drive;
    LinearSmoother output;
    LinearSmoother mix;
    float compensation = 0.0f;
    float compensationScale = 1.0f;

    // The module sets the same drive and output before every block: each conversion once.
    RememberedGain driveGain, outputGain, makeupGain;
    float compensatedDrive = std::numeric_limits<float>::quiet_NaN();
    int compensatedCurve = 0;
};
} // namespace parv
