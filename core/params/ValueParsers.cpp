#include "core/params/ValueParsers.h"

#include "core/OutsideNumber.h"

#include <cmath>

namespace parv
{
namespace
{
/** The first number in a text and what follows it. */
struct TypedNumber
{
    double value = 0.0;
    bool isWhole = false;   // typed without a point or an exponent
    juce::String unit;      // the rest, lower case, without white space
};

std::optional<TypedNumber> findNumber (const juce::String& text)
{
    auto start = text.getCharPointer();

    // The number starts at the first digit, or at a sign or point just before one.
    for (;; ++start)
    {
        if (start.isEmpty())
            return std::nullopt;

        if (start.isDigit())
            break;

        auto next = start + 1;

        if (*start == '.' && next.isDigit())
            break;

        if ((*start == '-' || *start == '+') && (next.isDigit() || (*next == '.' && (next + 1).isDigit())))
            break;
    }

    auto end = start;

    if (*end == '-' || *end == '+')
        ++end;

    auto isWhole = true;

    for (auto point = false; end.isDigit() || (! point && *end == '.'); ++end)
    {
        point = point || *end == '.';
        isWhole = isWhole && *end != '.';
    }

    // An exponent only when digits follow it: "5e" is 5 and a unit starting with e.
    if (*end == 'e' || *end == 'E')
    {
        auto exponent = end + 1;

        if (*exponent == '-' || *exponent == '+')
            ++exponent;

        if (exponent.isDigit())
        {
            while (exponent.isDigit())
                ++exponent;

            end = exponent;
            isWhole = false;
        }
    }

    TypedNumber number;
    number.value = readOutsideNumber (juce::String (start, end));
    number.isWhole = isWhole;
    number.unit = juce::String (end).removeCharacters (" \t\r\n").toLowerCase();

    if (! std::isfinite (number.value))
        number.value = number.value > 0.0 ? 3.0e38 : -3.0e38; // beyond every range: its end

    return number;
}

/** A whole number typed into a field whose text shows whole numbers truncated toward zero
    is moved a hundredth of a display step away from zero, so that the rounding of the value's
    way through the host's normalised position cannot show the number below it. */
double intoItsDisplayCell (const TypedNumber& number, double step)
{
    if (! number.isWhole || number.value == 0.0)
        return number.value;

    return number.value + (number.value > 0.0 ? 0.01 : -0.01) * step;
}

double kiloFactor (const juce::String& unit) { return unit.startsWith ("k") ? 1000.0 : 1.0; }

std::optional<float> readPlain (const juce::String& text)
{
    if (const auto number = findNumber (text))
        return (float) number->value;

    return std::nullopt;
}

std::optional<float> readWholeTruncated (const juce::String& text)
{
    if (const auto number = findNumber (text))
        return (float) intoItsDisplayCell (*number, 1.0);

    return std::nullopt;
}

std::optional<float> readSeconds (const juce::String& text)
{
    if (const auto number = findNumber (text))
        return (float) (number->unit.startsWith ("ms") ? number->value / 1000.0 : number->value);

    return std::nullopt;
}

std::optional<float> readMilliseconds (const juce::String& text)
{
    if (const auto number = findNumber (text))
    {
        if (number->unit.startsWith ("s"))
            return (float) (number->value * 1000.0);

        // Shown whole from 10 ms on.
        return (float) (std::abs (number->value) >= 10.0 ? intoItsDisplayCell (*number, 1.0) : number->value);
    }

    return std::nullopt;
}

std::optional<float> readHertz (const juce::String& text, double wholeBelow, double wholeFrom)
{
    if (const auto number = findNumber (text))
    {
        const auto factor = kiloFactor (number->unit);
        const auto hertz = number->value * factor;

        // Shown as whole hertz in [wholeFrom, wholeBelow); typed so, it stays in that cell.
        if (factor == 1.0 && hertz >= wholeFrom && hertz < wholeBelow)
            return (float) intoItsDisplayCell (*number, 1.0);

        return (float) hertz;
    }

    return std::nullopt;
}

std::optional<float> readBipolarPercent (const juce::String& text)
{
    if (const auto number = findNumber (text))
        return (float) ((intoItsDisplayCell (*number, 1.0) / 100.0 + 1.0) * 0.5);

    return std::nullopt;
}

std::optional<float> readUnitPercent (const juce::String& text)
{
    if (const auto number = findNumber (text))
        return (float) (intoItsDisplayCell (*number, 1.0) / 100.0);

    return std::nullopt;
}
} // namespace

TextToValueFunction getTextToValueFunction (int textType)
{
    switch (textType)
    {
        case 0:  return readWholeTruncated;
        case 4:  return readMilliseconds;
        case 3:  return readSeconds;
        case 5:  return [] (const juce::String& text) { return readHertz (text, 1.0e300, 10.0); };
        case 6:  return [] (const juce::String& text) { return readHertz (text, 1000.0, 0.0); };
        case 7:  return readWholeTruncated;
        case 8:  return readBipolarPercent;
        case 9:  return readUnitPercent;
        case 10: return readWholeTruncated;
        case 1:  // two decimals and decibels are shown rounded: the number as typed
        case 2:
        default: return readPlain;
    }
}

std::optional<int> findChoiceForText (const juce::StringArray& choices, const juce::String& text)
{
    const auto typed = text.removeCharacters (" \t\r\n");

    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].removeCharacters (" \t\r\n").equalsIgnoreCase (typed))
            return i;

    if (const auto number = findNumber (text))
        for (int i = 0; i < choices.size(); ++i)
            if (const auto named = findNumber (choices[i]); named && named->value == number->value)
                return i;

    return std::nullopt;
}

std::optional<bool> findSwitchStateForText (const juce::String& text)
{
    const auto typed = text.trim().toLowerCase();

    for (const auto* on : { "on", "yes", "true" })
        if (typed == on)
            return true;

    for (const auto* off : { "off", "no", "false" })
        if (typed == off)
            return false;

    if (const auto number = findNumber (text))
        return number->value != 0.0;

    return std::nullopt;
}
} // namespace parv
