#include "core/OutsideNumber.h"

namespace parv
{
juce::String withBoundedExponent (const juce::String& text)
{
    // The framework's reader: white space, a sign, digits with at most one point, then 'e' or
    // 'E', a sign and the exponent's digits. Only the first number in the text counts.
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    for (bool point = false; p.isDigit() || (! point && *p == '.'); ++p)
        point = point || *p == '.';

    if (*p != 'e' && *p != 'E')
        return text;

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    const auto digitsStart = p;

    while (*p == '0')
        ++p;

    auto digitsEnd = p;

    while (digitsEnd.isDigit())
        ++digitsEnd;

    // Digits are single bytes.
    if (digitsEnd.getAddress() - p.getAddress() <= maxOutsideExponentDigits)
        return text;

    return juce::String (text.getCharPointer(), digitsStart) + juce::String::repeatedString ("9", maxOutsideExponentDigits)
           + juce::String (digitsEnd);
}

double readOutsideNumber (const juce::String& text)
{
    return withBoundedExponent (text).getDoubleValue();
}
} // namespace parv
