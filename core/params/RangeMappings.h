#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** A mapping of (range start, range end, value) in the form juce::NormalisableRange takes. */
using RangeMappingFunction = juce::NormalisableRange<float>::ValueRemapFunction;

/** Value in the parameter's units to a 0..1 position, for a range type 0 to 6:
    0 linear, 1 square, 2 cube, 3 fifth power, 4 fourth power, 5 exponential (k = -4),
    6 a fixed frequency scale from 44 Hz to 44.1 kHz that ignores the range.
    Types 0 to 4 clamp the value into the range; types 5 and 6 do not clamp.
    Any other number gives the linear mapping. */
RangeMappingFunction getConvertTo0To1Function (int rangeType);

/** The inverse of getConvertTo0To1Function for the same range type. */
RangeMappingFunction getConvertFrom0To1Function (int rangeType);
} // namespace parv
