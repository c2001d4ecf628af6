#include "core/params/ValueFormatters.h"

#include <cmath>

namespace parv
{
namespace
{
/** The value truncated toward zero. Values no parameter holds (not finite, or beyond the
    range of a 64-bit integer) give 0 rather than undefined behaviour. */
juce::int64 truncated (float value)
{
    if (! std::isfinite (value) || std::abs (value) >= 9.0e18f)
        return 0;

    return (juce::int64) value;
}

juce::String integerPart (float value) { return juce::String (truncated (value)); }

juce::String withDecimals (float value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String formatInteger (float value) { return integerPart (value); }

juce::String formatTwoDecimals (float value) { return withDecimals (value, 2); }

juce::String formatDecibels (float value)
{
    // The sign comes from the value itself, so a small negative level reads "-0.0 dB".
    return (value < 0.0f ? "-" : "") + withDecimals (std::abs (value), 1) + " dB";
}

juce::String formatSeconds (float value)
{
    const int decimals = value < 0.5f ? 3 : (value < 1.0f ? 2 : 1);
    return withDecimals (value, decimals) + " s";
}

juce::String formatMilliseconds (float value)
{
    return (value < 10.0f ? withDecimals (value, 1) : integerPart (value)) + " ms";
}

juce::String formatHertz (float value)
{
    if (value < 1.0f)
        return withDecimals (value, 3) + " Hz";

    if (value < 5.0f)
        return withDecimals (value, 2) + " Hz";

    if (value < 10.0f)
        return withDecimals (value, 1) + " Hz";

    return integerPart (value) + " Hz";
}

juce::String formatFrequency (float value)
{
    if (value < 1000.0f)
        return integerPart (value) + " Hz";

    return withDecimals (value / 1000.0f, 1) + " kHz";
}

juce::String formatPercent (float value) { return integerPart (value) + " %"; }

juce::String formatBipolarPercent (float value)
{
    const float bipolar = (2.0f * value - 1.0f) * 100.0f;
    return integerPart (bipolar) + " %";
}

juce::String formatUnitPercent (float value)
{
    const float percent = value * 100.0f;
    return integerPart (percent) + " %";
}

juce::String formatSemitones (float value)
{
    // The sign follows the truncated number, so 0.9 reads "0 semi", not "+0 semi".
    const auto semitones = truncated (value);
    return (semitones > 0 ? "+" : "") + juce::String (semitones) + " semi";
}

template <juce::String (*format) (float)>
ValueToTextFunction wrap()
{
    // A value that is not a number (or infinite) shows as 0, in every format alike.
    return [] (float value, int) { return format (std::isfinite (value) ? value : 0.0f); };
}
} // namespace

ValueToTextFunction getValueToTextFunction (int textType)
{
    switch (textType)
    {
        case 0:  return wrap<formatInteger>();
        case 1:  return wrap<formatTwoDecimals>();
        case 2:  return wrap<formatDecibels>();
        case 3:  return wrap<formatSeconds>();
        case 4:  return wrap<formatMilliseconds>();
        case 5:  return wrap<formatHertz>();
        case 6:  return wrap<formatFrequency>();
        case 7:  return wrap<formatPercent>();
        case 8:  return wrap<formatBipolarPercent>();
        case 9:  return wrap<formatUnitPercent>();
        case 10: return wrap<formatSemitones>();
        default: break;
    }

    jassertfalse; // callers pass text types 0 to 10 only
    return wrap<formatTwoDecimals>();
}
} // namespace parv
