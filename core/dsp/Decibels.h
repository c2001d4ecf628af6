#pragma once

#include <cmath>
#include <limits>

namespace parv
{
/** Decibels to linear gain with a floor: -100 dB or less is silence. */
inline float decibelsToGain (float decibels)
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

/** decibelsToGain that remembers its last value: for settings that are given again before
    every block, which then take no power. */
class RememberedGain
{
public:
    float operator() (float decibels)
    {
        if (! (decibels == lastDecibels))
        {
            lastDecibels = decibels;
            gain = decibelsToGain (decibels);
        }

        return gain;
    }

private:
    float lastDecibels = std::numeric_limits<float>::quiet_NaN();
    float gain = 0.0f;
};

/** Linear level to decibels with a floor: a level of 0 (or below) reads as -100 dB. */
inline float levelToDecibels (float level)
{
    if (level > 0.0f)
    {
        const float decibels = 20.0f * std::log10 (level);
        return decibels > -100.0f ? decibels : -100.0f;
    }

    return -100.0f;
}
} // namespace parv
