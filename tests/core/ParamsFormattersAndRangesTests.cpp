/*
 * Pins down the parameter layer with tables of expected results. An integer type picks a text
 * function or a pair of mapping functions between a value and its 0 to 1 position, and the factory
 * combines one of each into a float parameter. The tests go in that order: texts, mappings, then
 * the finished parameters and the list that holds them.
 */
#include "core/params/ParameterFactory.h"
#include "core/params/RangeMappings.h"
#include "core/params/ValueFormatters.h"

#include <gtest/gtest.h>

namespace
{
TEST (ParamsValueFormatters, TextOfEachType)
{
    struct Case
    {
        int type;
        float value;
        const char* text;
    };

    // Several rows sit where the unit or the number of decimals changes, such as 0.5 and 1.0 s in
    // type 3 or 1000 Hz in type 6. Formats without decimals drop the fraction instead of rounding:
    // 999.9 gives 999 Hz and -0.7 gives 0.
    const Case cases[] = {
        { 0, 12.9f, "12" },
        { 0, -0.7f, "0" },
        { 1, 1.5f, "1.50" },
        { 2, 0.0f, "0.0 dB" },
        { 2, -3.5f, "-3.5 dB" },
        { 2, 15.0f, "15.0 dB" },
        { 2, -0.04f, "-0.0 dB" },
        { 3, 0.25f, "0.250 s" },
        { 3, 0.5f, "0.50 s" },
        { 3, 1.0f, "1.0 s" },
        { 4, 9.5f, "9.5 ms" },
        { 4, 10.0f, "10 ms" },
        { 5, 0.5f, "0.500 Hz" },
        { 5, 2.0f, "2.00 Hz" },
        { 5, 7.5f, "7.5 Hz" },
        { 5, 440.7f, "440 Hz" },
        { 6, 40.0f, "40 Hz" },
        { 6, 999.9f, "999 Hz" },
        { 6, 1000.0f, "1.0 kHz" },
        { 6, 20000.0f, "20.0 kHz" },
        { 7, 42.7f, "42 %" },
        { 8, 0.5f, "0 %" },
        { 8, 0.75f, "50 %" },
        { 8, 0.0f, "-100 %" },
        { 8, 1.0f, "100 %" },
        // (2 x 0.3 - 1) x 100 is -39.999996 in single precision, truncated.
        { 8, 0.3f, "-39 %" },
        { 8, 0.7f, "39 %" },
        { 9, 0.2f, "20 %" },
        { 9, 1.0f, "100 %" },
        { 10, 0.0f, "0 semi" },
        { 10, 0.9f, "0 semi" },
        { 10, 3.0f, "+3 semi" },
        { 10, -2.0f, "-2 semi" },
    };

    // The second argument, 2, does not shorten the text: longer ones such as 15.0 dB are expected
    // in full.
    for (const auto& c : cases)
        EXPECT_EQ (parv::getValueToTextFunction (c.type) (c.value, 2), juce::String (c.text)) << "type " << c.type << " value " << c.value;
}

// Types 0 to 4 are powers of the position over the range: at 0.5 they give 20 + 19980 x 0.5^n with
// n = 1, 2, 3, 5, 4, so type 3 is the fifth power and type 4 the fourth. For type 4 that is 20 +
// 1248.75 = 1268.75.
TEST (ParamsRangeMappings, PositionsAndValuesOnTheFrequencyRange)
{
    struct Case
    {
        int type;
        float value;
        float position;
        float positionTolerance;
        float valueTolerance;
    };

    // On 20 .. 20000 Hz; each pair is checked in both directions, and each value comes back
    // from its own position.
    const Case cases[] = {
        { 0, 10010.0f, 0.5f, 1.0e-6f, 0.01f },
        { 1, 5015.0f, 0.5f, 1.0e-6f, 0.01f },
        { 2, 2517.5f, 0.5f, 1.0e-6f, 0.01f },
        { 3, 644.375f, 0.5f, 1.0e-6f, 0.001f },
        { 4, 1268.75f, 0.5f, 1.0e-6f, 0.001f },
        { 4, 40.0f, 0.17787f, 1.0e-5f, 0.01f },
        { 4, 20.0f, 0.0f, 0.0f, 0.0f },
        { 4, 20000.0f, 1.0f, 0.0f, 0.0f },
        { 5, 17618.32f, 0.5f, 1.0e-5f, 0.05f },
        { 5, 20.0f, 0.0f, 1.0e-6f, 0.01f },
        { 5, 20000.0f, 1.0f, 1.0e-5f, 0.05f },
    };

    for (const auto& c : cases)
    {
        const auto to0To1 = parv::getConvertTo0To1Function (c.type);
        const auto from0To1 = parv::getConvertFrom0To1Function (c.type);
        const auto position = to0To1 (20.0f, 20000.0f, c.value);

        EXPECT_NEAR (position, c.position, c.positionTolerance) << "type " << c.type << " value " << c.value;
        EXPECT_NEAR (from0To1 (20.0f, 20000.0f, c.position), c.value, c.valueTolerance) << "type " << c.type << " position " << c.position;
        // The round trip uses the computed position, not the table's rounded one, so the tolerance
        // can be relative and tight: 0.00008 at 40 Hz against 0.01 above.
        EXPECT_NEAR (from0To1 (20.0f, 20000.0f, position), c.value, c.value * 2.0e-6f) << "type " << c.type << " value " << c.value;
    }
}

TEST (ParamsRangeMappings, PowerTypesClampAndTheOthersDoNot)
{
    for (int type = 0; type <= 4; ++type)
    {
        const auto to0To1 = parv::getConvertTo0To1Function (type);
        const auto from0To1 = parv::getConvertFrom0To1Function (type);

        EXPECT_EQ (to0To1 (20.0f, 20000.0f, 25000.0f), 1.0f) << type;
        EXPECT_EQ (to0To1 (20.0f, 20000.0f, 5.0f), 0.0f) << type;
        EXPECT_EQ (from0To1 (20.0f, 20000.0f, 1.5f), 20000.0f) << type;
    }

    EXPECT_EQ (parv::getConvertFrom0To1Function (0) (20.0f, 20000.0f, -0.5f), 20.0f);

    // Types 5 and 6 run on past the upper end instead of stopping at it.
    EXPECT_GT (parv::getConvertFrom0To1Function (5) (20.0f, 20000.0f, 1.1f), 20000.0f);
    EXPECT_GT (parv::getConvertTo0To1Function (6) (0.0f, 1.0f, 66200.0f), 1.0f);
}

TEST (ParamsRangeMappings, FrequencyScaleIgnoresTheRange)
{
    struct Case
    {
        float value;
        float position;
    };

    const auto to0To1 = parv::getConvertTo0To1Function (6);
    const auto from0To1 = parv::getConvertFrom0To1Function (6);

    // Straight segments join the points: 1397 is midway between 44 and 2750, so it sits at 0.1,
    // midway between 0 and 0.2. Past 44100 the last slope goes on, 22100 Hz for another 0.2, which
    // gives 1.2 at 66200.
    for (auto c : { Case { 44.0f, 0.0f }, Case { 1397.0f, 0.1f }, Case { 2750.0f, 0.2f }, Case { 8250.0f, 0.5f },
                    Case { 11000.0f, 0.6f }, Case { 22000.0f, 0.8f }, Case { 44100.0f, 1.0f }, Case { 66200.0f, 1.2f } })
    {
        EXPECT_NEAR (to0To1 (20.0f, 20000.0f, c.value), c.position, 1.0e-6f) << c.value;
        EXPECT_NEAR (to0To1 (0.0f, 1.0f, c.value), c.position, 1.0e-6f) << c.value;
        EXPECT_NEAR (from0To1 (20.0f, 20000.0f, c.position), c.value, c.value * 1.0e-6f) << c.position;
    }
}

TEST (ParamsParameterFactory, FloatParameterUsesTheChosenMappingAndText)
{
    // The last two arguments choose mapping type 4 and text type 6.
    auto parameter = parv::makeFloatParameter ("KesmLowFrequency", "Low Frequency", { 20.0f, 20000.0f }, 40.0f, 4, 6);
    // The framework's float parameter overrides the default, text and text-to-value calls as
    // private members, so they are reached through the base class.
    juce::AudioProcessorParameter& hostView = *parameter;

    EXPECT_EQ (parameter->getParameterID(), "KesmLowFrequency");
    EXPECT_EQ (parameter->getName (100), "Low Frequency");
    EXPECT_EQ (parameter->get(), 40.0f);
    EXPECT_NEAR (hostView.getDefaultValue(), 0.17787f, 1.0e-5f);
    EXPECT_EQ (parameter->getLabel(), juce::String());
    EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_EQ (parameter->getCurrentValueAsText(), "40 Hz");
    EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (0.5f), 1268.75f);
    EXPECT_EQ (hostView.getText (1.0f, 4), "20.0 kHz");

    // Typed text is read in the parameter's units; an exponent too long for an int stands for
    // its limit.
    EXPECT_NEAR (hostView.getValueForText ("1268.75"), 0.5f, 1.0e-6f);
    EXPECT_NEAR (hostView.getValueForText (" 1.26875e3 Hz"), 0.5f, 1.0e-6f);
    // The infinite value is clamped to 20000, position 1, and the one below reads as 0, clamped to
    // 20, position 0. An exponent wrapped to 0 would swap them: 2 lies below the range and 30000
    // above it.
    EXPECT_EQ (hostView.getValueForText ("2e4294967296"), 1.0f);
    EXPECT_EQ (hostView.getValueForText ("30000e-4294967296"), 0.0f);
}

TEST (ParamsParameterFactory, BoolAndChoiceParametersKeepTheFrameworkTexts)
{
    auto toggle = parv::makeBoolParameter ("KesmSoftClip", "soft clip", true);
    EXPECT_EQ (toggle->getParameterID(), "KesmSoftClip");
    EXPECT_TRUE (toggle->get());
    EXPECT_EQ (toggle->getCurrentValueAsText(), "On");

    auto choice = parv::makeChoiceParameter ("KesmStereoMode", "StereoMode", { "stereo", "mid", "side" }, 1);
    EXPECT_EQ (choice->getIndex(), 1);
    EXPECT_EQ (choice->getCurrentValueAsText(), "mid");
}

TEST (ParamsParameterFactory, AddParameterKeepsTheOrderOfTheCalls)
{
    parv::ParameterList list;
    parv::addParameter (list, parv::makeFloatParameter ("A", "A", { 0.0f, 1.0f }, 0.5f, 0, 8));
    parv::addParameter (list, parv::makeBoolParameter ("B", "B", false));
    parv::addParameter (list, parv::makeChoiceParameter ("C", "C", { "x", "y" }, 0));

    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0]->getParameterID(), "A");
    EXPECT_EQ (list[1]->getParameterID(), "B");
    EXPECT_EQ (list[2]->getParameterID(), "C");
    // Text type 8 is centred on the middle of the range: (2 x 0.5 - 1) x 100 = 0.
    EXPECT_EQ (list[0]->getCurrentValueAsText(), "0 %");
}
} // namespace
