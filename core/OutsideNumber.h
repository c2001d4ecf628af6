#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** The most significant digits that a number's exponent may have for the framework's number
    reader, which adds them up in an int: ten or more can overflow it (undefined behaviour, and in
    practice a number of the wrong size). */
inline constexpr int maxOutsideExponentDigits = 9;

/** Number text from outside the plug-in (a state blob, a preset, the preferences, a host) made
    safe for the framework's number reader: the text itself when its exponent is short enough, and
    otherwise the same text with the exponent's digits replaced by nine nines, which the reader
    takes as the limit the long exponent stands for (infinity or zero). */
juce::String withBoundedExponent (const juce::String& text);

/** The number that the framework's reader finds in outside text, without its overflow. */
double readOutsideNumber (const juce::String& text);
} // namespace parv
