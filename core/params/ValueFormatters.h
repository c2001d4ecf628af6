#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace parv
{
/** Turns a parameter's value (in its own units) into the text a host shows; the second
    argument, the longest text the host allows, is ignored. */
using ValueToTextFunction = std::function<juce::String (float value, int maximumStringLength)>;

/** The formatter of a text type, 0 to 10:
    0 integer part, 1 two decimals, 2 decibels, 3 seconds, 4 milliseconds, 5 hertz,
    6 hertz or kilohertz, 7 percent, 8 a 0..1 value as -100 % to +100 %, 9 a 0..1 value as
    percent, 10 semitones with a sign.
    Integer parts are truncated toward zero; all arithmetic is in single precision.
    Any other number gives the two-decimal formatter. */
ValueToTextFunction getValueToTextFunction (int textType);
} // namespace parv
