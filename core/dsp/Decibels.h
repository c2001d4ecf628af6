#pragma once

#include <cmath>

namespace parv
{
/** Decibels to linear gain with a floor: -100 dB or less is silence. */
inline float decibelsToGain (float decibels)
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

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
