/*
 * Checks parameter text in both directions: typed text to plain values, and values to the text
 * shown. Tables of cases run through the parser picked by an integer text type, through the
 * readers for choices and switches, and then through whole parameters built by the factory, which
 * answer with a 0..1 value. Text that holds no value has to stay apart from zero, so the readers
 * return an empty optional and a parameter answers with the value it already has.
 */
#include "core/params/ParameterFactory.h"
#include "core/params/ValueFormatters.h"
#include "core/params/ValueParsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct Typed
{
    int textType;
    const char* text;
    float value;
};

TEST (ParamsValueParsers, ReadTextAsItsTextTypeShowsValues)
{
    const Typed cases[] {
        // Percent of a 0..1 value shown as -100 % to +100 %, with or without the sign.
        { 8, "-80 %", 0.1f }, { 8, "-80", 0.1f }, { 8, "0 %", 0.5f }, { 8, "+50%", 0.75f }, { 8, "100 %", 1.0f },
        // Percent of a 0..1 value.
        { 9, "10 %", 0.1f }, { 9, "10", 0.1f }, { 9, "  45.5 % ", 0.455f },
        // Hertz, kilohertz by unit or by a "k".
        { 6, "1.3 kHz", 1300.0f }, { 6, "1.3k", 1300.0f }, { 6, "1300 Hz", 1300.0f }, { 6, "1300", 1300.0f },
        { 6, "20.0 kHz", 20000.0f }, { 5, "2.5 kHz", 2500.0f }, { 5, "0.125 Hz", 0.125f },
        // Decibels and the rest: the number with its sign.
        { 2, "+3 dB", 3.0f }, { 2, "-3.5 dB", -3.5f }, { 2, "-0.0 dB", 0.0f }, { 1, "0.25", 0.25f },
        { 10, "-2 semi", -2.0f }, { 7, "35 %", 35.0f },
        // Seconds and milliseconds, each also typed in the other unit.
        { 3, "0.250 s", 0.25f }, { 3, "250 ms", 0.25f }, { 4, "9.5 ms", 9.5f }, { 4, "0.5 s", 500.0f },
    };

    for (const auto& c : cases)
    {
        const auto read = parv::getTextToValueFunction (c.textType) (c.text);
        ASSERT_TRUE (read.has_value()) << c.text;
        // A whole number lands a hundredth of a display step inside the cell it is shown in.
        constexpr float steps[] { 1.0f, 0.01f, 0.1f, 0.001f, 1.0f, 1.0f, 1.0f, 1.0f, 0.005f, 0.01f, 1.0f };
        // steps is indexed by text type, so a new type needs an entry there. Type 8 spreads 200
        // percent points over 0..1, which makes one point 0.005: "-80 %" is (-0.8 + 1) / 2 = 0.1,
        // give or take about 0.00005. The part scaled by the value leaves room for float rounding
        // at numbers such as 20000.
        EXPECT_NEAR (*read, c.value, 1.0e-6f * std::abs (c.value) + 0.0101f * steps[c.textType]) << c.textType << " " << c.text;
    }
}

TEST (ParamsValueParsers, TextWithoutANumberNamesNoValue)
{
    // A lone sign, or a sign with a point, has no digit and must not read as zero.
    for (int type = 0; type <= 10; ++type)
        for (const auto* text : { "", "   ", "kHz", "%", "-", "+.", "loud" })
            EXPECT_FALSE (parv::getTextToValueFunction (type) (text).has_value()) << type << " '" << text << "'";
}

TEST (ParamsValueParsers, ChoicesAndSwitchesAreReadByName)
{
    const juce::StringArray sizes { "80%", "100%", "125%", "150%" };
    EXPECT_EQ (parv::findChoiceForText (sizes, "125%"), 2);
    // A space or a missing percent sign does not stop a match, but a number that is no entry, such
    // as 90, gives no index rather than the nearest one.
    EXPECT_EQ (parv::findChoiceForText (sizes, "125 %"), 2);
    EXPECT_EQ (parv::findChoiceForText (sizes, "150"), 3);
    EXPECT_FALSE (parv::findChoiceForText (sizes, "90 %").has_value());
    EXPECT_FALSE (parv::findChoiceForText (sizes, "huge").has_value());

    const juce::StringArray modes { "stereo", "mid", "side" };
    EXPECT_EQ (parv::findChoiceForText (modes, "Side"), 2);
    EXPECT_FALSE (parv::findChoiceForText (modes, "left").has_value());

    EXPECT_EQ (parv::findSwitchStateForText ("On"), true);
    // An empty optional does not equal false, so this also fails if "off" is merely not
    // understood.
    EXPECT_EQ (parv::findSwitchStateForText ("off"), false);
    EXPECT_EQ (parv::findSwitchStateForText ("1"), true);
    EXPECT_EQ (parv::findSwitchStateForText ("0"), false);
    EXPECT_FALSE (parv::findSwitchStateForText ("maybe").has_value());
}

TEST (ParamsValueParsers, UnreadableTextLeavesTheParameterWhereItIs)
{
    auto punch = parv::makeFloatParameter ("KesmPunch", "Punch", { 0.0f, 1.0f }, 0.5f, 0, 8);
    auto clip = parv::makeBoolParameter ("KesmSoftClip", "soft clip", false);
    auto mode = parv::makeChoiceParameter ("KesmStereoMode", "StereoMode", { "stereo", "mid", "side" }, 0);

    // Each parameter leaves its default first, so that a fallback to the default would be noticed.
    // These are 0..1 values: 1.0 on three modes is index 2.
    punch->setValueNotifyingHost (0.8f);
    clip->setValueNotifyingHost (1.0f);
    mode->setValueNotifyingHost (1.0f);

    for (juce::AudioProcessorParameter* parameter : std::initializer_list<juce::AudioProcessorParameter*> { punch.get(), clip.get(), mode.get() })
        for (const auto* text : { "", "none", "???" })
            EXPECT_EQ (parameter->getValueForText (text), parameter->getValue()) << parameter->getName (64) << " '" << text << "'";

    // And readable text moves it.
    juce::AudioProcessorParameter& punchView = *punch;
    EXPECT_NEAR (punchView.getValueForText ("-80 %"), 0.1f, 1.0e-4f);
    // -39 % is 0.305, and showing it again must not slip to a neighbouring percent.
    EXPECT_EQ (punchView.getText (punchView.getValueForText ("-39 %"), 64), "-39 %");
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter&> (*clip).getValueForText ("Off"), 0.0f);
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter&> (*mode).getValueForText ("side"), 1.0f);
}

TEST (ParamsValueFormatters, ValuesThatAreNotNumbersShowAsZero)
{
    for (int type = 0; type <= 10; ++type)
    {
        const auto format = parv::getValueToTextFunction (type);

        for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            // The reference is the raw value zero, whatever a type makes of it: type 8 shows it as
            // -100 %.
            EXPECT_EQ (format (value, 64), format (0.0f, 64)) << type << " " << value;
            EXPECT_FALSE (format (value, 64).containsIgnoreCase ("nan")) << type;
            EXPECT_FALSE (format (value, 64).containsIgnoreCase ("inf")) << type;
        }
    }
}
} // namespace
