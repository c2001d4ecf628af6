#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::fuzz
{
/** The version number of a dotted text by the rules the update check follows, where they define
    one: nothing when a part has no leading number, when a part or the weighted sum does not fit
    an int, or when the first part's weight (1000 to the power of the count of parts less one)
    does not fit an int. */
inline std::optional<int> modelVersionNumber (std::string text)
{
    const auto isSpace = [] (char c) { return std::isspace (static_cast<unsigned char> (c)) != 0; };
    const auto isDigit = [] (char c) { return std::isdigit (static_cast<unsigned char> (c)) != 0; };
    const auto trim = [&] (std::string& t)
    {
        while (! t.empty() && isSpace (t.front()))
            t.erase (0, 1);
        while (! t.empty() && isSpace (t.back()))
            t.pop_back();
    };

    trim (text);

    if (text.empty())
        return 0;

    while (! text.empty() && ! isDigit (text.front()))
        text.erase (0, 1);

    trim (text);

    std::vector<std::string> parts;
    std::string part;

    for (const auto c : text)
    {
        if (c == '.')
        {
            parts.push_back (part.empty() ? "0" : part);
            part.clear();
        }
        else
        {
            part += c;
        }
    }

    if (! part.empty())
        parts.push_back (part);

    if (parts.size() > 4)
        return std::nullopt;

    long long value = 0;
    long long weight = 1;

    for (size_t i = 1; i < parts.size(); ++i)
        weight *= 1000;

    for (const auto& p : parts)
    {
        size_t i = 0;

        while (i < p.size() && isSpace (p[i]))
            ++i;

        bool negative = false;

        if (i < p.size() && (p[i] == '+' || p[i] == '-'))
            negative = p[i++] == '-';

        if (i >= p.size() || ! isDigit (p[i]))
            return std::nullopt;

        long long number = 0;

        for (; i < p.size() && isDigit (p[i]); ++i)
        {
            number = number * 10 + (p[i] - '0');

            if (number > 2147483648LL)
                return std::nullopt;
        }

        number = negative ? -number : number;

        if (number < -2147483648LL || number > 2147483647LL)
            return std::nullopt;

        value += number * weight;
        weight /= 1000;
    }

    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;

    return static_cast<int> (value);
}
} // namespace kestrum::fuzz
