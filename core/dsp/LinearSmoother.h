#pragma once

#include "core/dsp/AudioSpec.h"

namespace parv
{
/** A value that moves linearly to each new target over a fixed 15 ms, so that parameter
    changes never step. The first value set after construction, prepare or reset applies at
    once; every later change starts a full-length ramp from the current value. */
class LinearSmoother
{
public:
    LinearSmoother() = default;

    /** Takes the rate at which getNextValue will be called and forgets the value. */
    void prepare (const AudioSpec& spec);
    /** Forgets the value, keeping the rate. */
    void reset();

    void setCurrentAndTargetValue (float newValue);
    /** Ramps to newValue; a value equal to the current target leaves a running ramp alone. */
    void setTargetValue (float newValue);

    /** Advances one sample and returns the value for it. */
    float getNextValue()
    {
        if (countdown > 0)
        {
            current += step;
            --countdown;
        }
        else
        {
            current = target;
        }

        return current;
    }

    /** True when every getNextValue until the next setter call returns the target: blocks
        then take one value for the whole block. */
    bool isSteady() const { return countdown == 0; }

    /** Advances numSamples samples, ending exactly where that many getNextValue calls end. */
    void skip (int numSamples)
    {
        if (numSamples <= 0)
            return;

        // The ramp's steps are added one by one, as getNextValue adds them, so the value
        // lands on the same float.
        const int ramped = numSamples < countdown ? numSamples : countdown;

        for (int i = 0; i < ramped; ++i)
            current += step;

        countdown -= ramped;

        if (numSamples > ramped)
            current = target;
    }

    /** Writes the values of the next numSamples getNextValue calls to destination. */
    void fillNextValues (float* destination, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            destination[i] = getNextValue();
    }

    float getCurrentValue() const { return current; }
    float getTargetValue() const { return target; }
    bool isSmoothing() const { return countdown > 0; }
    /** Length of every ramp in samples at the prepared rate. */
    int getRampLengthInSamples() const;

private:
    double sampleRate = 44100.0;
    float rampSeconds = 0.015f;
    bool initialised = false;
    int countdown = 0;
    float current = 0.0f;
    float step = 0.0f;
    float target = 0.0f;
};
} // namespace parv
