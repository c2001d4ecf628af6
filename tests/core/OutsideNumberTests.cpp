/*
 * Table test for reading numbers out of text. Each row goes through withBoundedExponent, which may
 * replace the exponent, and through readOutsideNumber, which must give the matching double.
 */
#include "core/OutsideNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (OutsideNumber, ExponentsTooLongForAnIntAreBoundedAndTheRestIsLeftAlone)
{
    struct Case
    {
        const char* text;
        const char* bounded;
        double number;
    };

    const auto inf = std::numeric_limits<double>::infinity();

    for (const auto& c : {
             // Nine significant exponent digits stay; from ten on the exponent becomes 999999999.
             // Leading zeros do not count. 4294967296 is 2^32 and would wrap to 0 in 32 bits,
             // turning 2e4294967296 into 2.
             Case { "0.5", "0.5", 0.5 },
             Case { "1e39", "1e39", 1.0e39 },
             Case { "-2.5E+123456789", "-2.5E+123456789", -inf },
             Case { "3e0000000000000000000012", "3e0000000000000000000012", 3.0e12 },
             Case { "20.01e394695320129395", "20.01e999999999", inf },
             Case { "2e4294967296", "2e999999999", inf },
             Case { "30000e-4294967297", "30000e-999999999", 0.0 },
             Case { "  -7.e-1234567890123 dB", "  -7.e-999999999 dB", -0.0 },
             Case { "+.5e00012345678901x1e99999999999", "+.5e999999999x1e99999999999", inf },
             Case { "e12345678901", "e999999999", 0.0 },
             Case { "12 e12345678901", "12 e12345678901", 12.0 },
             Case { "inf", "inf", inf },
             Case { "", "", 0.0 },
         })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parv::withBoundedExponent (c.text), juce::String (c.bounded));

        const auto number = parv::readOutsideNumber (c.text);
        EXPECT_EQ (number, c.number);
        // 0.0 == -0.0 holds, so the sign needs its own check.
        EXPECT_EQ (std::signbit (number), std::signbit (c.number));
    }
}
