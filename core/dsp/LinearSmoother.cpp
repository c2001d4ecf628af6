#include "core/dsp/LinearSmoother.h"

namespace parv
{
void LinearSmoother::prepare (const AudioSpec& spec)
{
    sampleRate = spec.sampleRate;
    reset();
}

void LinearSmoother::reset()
{
    initialised = false;
    countdown = 0;
    current = 0.0f;
    step = 0.0f;
    target = 0.0f;
}

void LinearSmoother::setCurrentAndTargetValue (float newValue)
{
    current = newValue;
    target = newValue;
    countdown = 0;
    initialised = true;
}

void LinearSmoother::setTargetValue (float newValue)
{
    if (! initialised)
    {
        setCurrentAndTargetValue (newValue);
        return;
    }

    // A NaN never equals the target, so it always restarts the ramp.
    if (newValue == target)
        return;

    target = newValue;
    countdown = getRampLengthInSamples();
    // A rate too low for a single ramp sample jumps on the next call instead.
    step = countdown > 0 ? (newValue - current) / (float) countdown : 0.0f;
}

int LinearSmoother::getRampLengthInSamples() const
{
    // The single-precision 0.015 is slightly below 0.015, hence 719 samples at 48 kHz, not 720.
    return (int) ((double) rampSeconds * sampleRate);
}
} // namespace parv
