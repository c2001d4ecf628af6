#include "core/params/RangeMappings.h"

#include <cmath>

namespace parv
{
namespace
{
float clampBetween (float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

float linearPosition (float start, float end, float value)
{
    return (clampBetween (value, start, end) - start) / (end - start);
}

float fromPosition (float start, float end, float shapedPosition)
{
    return start + (end - start) * clampBetween (shapedPosition, 0.0f, 1.0f);
}

//==============================================================================
// Power-law types: the position is the linear position raised to 1/n.
float linearTo0To1 (float s, float e, float v) { return linearPosition (s, e, v); }
float squareTo0To1 (float s, float e, float v) { return std::pow (linearPosition (s, e, v), 0.5f); }
float cubeTo0To1 (float s, float e, float v) { return std::pow (linearPosition (s, e, v), 0.33333334f); }
float fifthTo0To1 (float s, float e, float v) { return std::pow (linearPosition (s, e, v), 0.2f); }
float fourthTo0To1 (float s, float e, float v) { return std::pow (linearPosition (s, e, v), 0.25f); }

float linearFrom0To1 (float s, float e, float p) { return fromPosition (s, e, p); }
// Raised with pow rather than repeated products: it brings whole values such as 40 Hz back
// exactly from their own position, where the products land an ulp below and read "39 Hz".
float squareFrom0To1 (float s, float e, float p) { return fromPosition (s, e, std::pow (p, 2.0f)); }
float cubeFrom0To1 (float s, float e, float p) { return fromPosition (s, e, std::pow (p, 3.0f)); }
float fifthFrom0To1 (float s, float e, float p) { return fromPosition (s, e, std::pow (p, 5.0f)); }
float fourthFrom0To1 (float s, float e, float p) { return fromPosition (s, e, std::pow (p, 4.0f)); }

//==============================================================================
// Exponential type: the first half of the travel covers most of the range, the second half
// its top end.
constexpr float exponentialK = -4.0f;

float exponentialScale (float s, float e)
{
    return (float) ((double) (e - s) / (1.0 - std::exp ((double) exponentialK)));
}

float exponentialTo0To1 (float s, float e, float v)
{
    const float c = exponentialScale (s, e);
    return std::log ((s + c - v) / c) / exponentialK;
}

float exponentialFrom0To1 (float s, float e, float p)
{
    const float c = exponentialScale (s, e);
    return s + c - c * std::pow (std::exp (exponentialK), p);
}

//==============================================================================
// Frequency scale: piecewise linear through fixed break points; each doubling from 2750 Hz
// up takes a fifth of the travel.
constexpr int numBreakPoints = 6;
constexpr float breakValues[numBreakPoints] { 44.0f, 2750.0f, 5500.0f, 11000.0f, 22000.0f, 44100.0f };
constexpr float breakPositions[numBreakPoints] { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f };
constexpr double breakPositionsWide[numBreakPoints] { 0.0, 0.2, 0.4, 0.6, 0.8, 1.0 };

int frequencySegmentForValue (float v)
{
    for (int segment = numBreakPoints - 2; segment > 0; --segment)
        if (v >= breakValues[segment])
            return segment;

    return 0;
}

int frequencySegmentForPosition (float p)
{
    for (int segment = numBreakPoints - 2; segment > 0; --segment)
        if ((double) p >= breakPositionsWide[segment])
            return segment;

    return 0;
}

float frequencyTo0To1 (float, float, float v)
{
    const int i = frequencySegmentForValue (v);
    return breakPositions[i] + (v - breakValues[i]) * (breakPositions[i + 1] - breakPositions[i])
                                   / (breakValues[i + 1] - breakValues[i]);
}

float frequencyFrom0To1 (float, float, float p)
{
    const int i = frequencySegmentForPosition (p);
    return breakValues[i] + (p - breakPositions[i]) * (breakValues[i + 1] - breakValues[i])
                                / (breakPositions[i + 1] - breakPositions[i]);
}
} // namespace

RangeMappingFunction getConvertTo0To1Function (int rangeType)
{
    switch (rangeType)
    {
        case 0: return linearTo0To1;
        case 1: return squareTo0To1;
        case 2: return cubeTo0To1;
        case 3: return fifthTo0To1;
        case 4: return fourthTo0To1;
        case 5: return exponentialTo0To1;
        case 6: return frequencyTo0To1;
        default: break;
    }

    jassertfalse; // callers pass range types 0 to 6 only
    return linearTo0To1;
}

RangeMappingFunction getConvertFrom0To1Function (int rangeType)
{
    switch (rangeType)
    {
        case 0: return linearFrom0To1;
        case 1: return squareFrom0To1;
        case 2: return cubeFrom0To1;
        case 3: return fifthFrom0To1;
        case 4: return fourthFrom0To1;
        case 5: return exponentialFrom0To1;
        case 6: return frequencyFrom0To1;
        default: break;
    }

    jassertfalse; // callers pass range types 0 to 6 only
    return linearFrom0To1;
}
} // namespace parv
