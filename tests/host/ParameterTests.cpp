// The parameter list as a VST3 host sees it, and setting values by number and by text.

#include "tests/host/HostTestSupport.h"

namespace
{
using namespace kestrum::hosttest;

// One row of the typed text table: the parameter, what the user enters, and the text the parameter
// must show afterwards.
struct TypedText
{
    const char* id;
    const char* typed;
    const char* shown;
};

// GoogleTest finds this by its name and argument type and uses it to describe a row in its
// messages; without it a plain struct is printed as raw bytes.
void PrintTo (const TypedText& c, std::ostream* out) { *out << c.id << " typed as \"" << c.typed << "\""; }

class TypedTexts : public ::testing::TestWithParam<TypedText> {};

// Compares displayed texts, not normalised values, so a row states its expectation in the form a
// user sees. "1300 Hz" typed into KesmLowFrequency, for instance, must come back as "1.3 kHz".
TEST_P (TypedTexts, AreReadAsThePluginShowsValues)
{
    const auto& c = GetParam();
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    // Must succeed for every row, even for "loud" or "huge": the call returns true once the
    // parameter is known, and the shown text then tells what became of the input. "99" for
    // GlobalOutputVolume is expected to end at "15.0 dB".
    ASSERT_TRUE (session->setParameterText (c.id, c.typed));
    const auto* parameter = session->findParameter (c.id);
    EXPECT_EQ (parameter->getText (parameter->getValue(), 1024), c.shown) << c.id << " typed as " << c.typed;
}

// What users type: the shown form, the number alone, another unit or a "k", a sign; text that
// names no value leaves the parameter at its default.
INSTANTIATE_TEST_SUITE_P (
    Host, TypedTexts,
    ::testing::Values (TypedText { "KesmPunch", "-80 %", "-80 %" },
                       TypedText { "KesmPunch", "-80", "-80 %" },
                       TypedText { "KesmPunch", "+35 %", "35 %" },
                       TypedText { "KesmPunch", "loud", "0 %" },
                       TypedText { "KesmAttack", "10 %", "10 %" },
                       TypedText { "KesmSmoother", "10", "10 %" },
                       TypedText { "KesmMix", "10 %", "10 %" },
                       TypedText { "KesmLowFrequency", "1.3 kHz", "1.3 kHz" },
                       TypedText { "KesmLowFrequency", "1300 Hz", "1.3 kHz" },
                       TypedText { "KesmHighFrequency", "1.3k", "1.3 kHz" },
                       TypedText { "KesmHighFrequency", "999 Hz", "999 Hz" },
                       TypedText { "InputGain", "+3 dB", "3.0 dB" },
                       TypedText { "InputGain", "-3.5", "-3.5 dB" },
                       TypedText { "GlobalOutputVolume", "99", "15.0 dB" },
                       TypedText { "KesmStereoMode", "side", "side" },
                       TypedText { "KesmMode", "hard", "Hard" },
                       TypedText { "KesmSoftClip", "on", "On" },
                       TypedText { "GlobalUISize", "125 %", "125%" },
                       TypedText { "GlobalUISize", "huge", "100%" }),
    [] (const ::testing::TestParamInfo<TypedText>& test)
    { return std::string (test.param.id) + "_" + std::to_string (test.index); });

// A round trip for each of the plug-in's own parameters: set a position, take its text, move away,
// then enter that text. The texts are compared instead of the values, because a text rounds and
// may stand for a slightly different position.
TEST (Parameters, ShownTextsReadBackAsTheSameSetting)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    for (const auto& info : ownParameters (*session))
    {
        auto* parameter = session->findParameter (info.id);
        ASSERT_NE (parameter, nullptr) << info.id;

        for (const auto position : { 0.0f, 0.07f, 0.25f, 0.333f, 0.5f, 0.63f, 0.9f, 0.999f, 1.0f })
        {
            // The position may be snapped to a step, so the text is taken from the value read back
            // and not from the position itself.
            parameter->setValueNotifyingHost (position);
            const auto shown = parameter->getText (parameter->getValue(), 1024);

            // Elsewhere first, so that reading the text has to move it back.
            parameter->setValueNotifyingHost (position < 0.5f ? 1.0f : 0.0f);
            ASSERT_TRUE (session->setParameterText (info.id, shown));
            EXPECT_EQ (parameter->getText (parameter->getValue(), 1024), shown) << info.id << " at " << position;
        }
    }
}

// Walks the full list, not ownParameters, so the entry that the wrapper adds is looked up as well.
// An unknown id must give a null parameter and a refused setting.
TEST (Parameters, AreFoundByThePluginsOwnIdAndByTheFormatsId)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    EXPECT_EQ (session->findParameter ("NoSuchParameter"), nullptr);
    EXPECT_FALSE (session->setParameter ("NoSuchParameter", 0.5f));

    for (const auto& p : session->getParameters())
    {
        EXPECT_NE (session->findParameter (p.formatId), nullptr) << p.formatId;
        // Compares pointers: both ids have to lead to the very same parameter object, not just to
        // two that look alike.
        EXPECT_EQ (session->findParameter (p.id), session->findParameter (p.formatId)) << p.id;
    }
}

// The comparison depends on order, so moving, adding or renaming a parameter fails it. The list
// comes through ownParameters, as the wrapper's bypass would otherwise appear as an extra id.
TEST (Parameters, ListGlobalParametersThenTheModulesInOrder)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    juce::StringArray ids;

    for (const auto& p : ownParameters (*session))
        ids.add (p.id);

    const juce::StringArray expected { "GlobalUISize",   "GlobalBypass",     "InputGain",         "GlobalOutputVolume",
                                       "GlobalAB",       "KesmPunch",        "KesmStereoLink",    "KesmSoftClip",
                                       "KesmSolo",       "KesmStereoMode",   "KesmMode",          "KesmAttack",
                                       "KesmLowFrequency", "KesmHighFrequency", "KesmSmoother",   "KesmMix" };
    EXPECT_EQ (ids, expected) << ids.joinIntoString (", ").toStdString();
    EXPECT_FALSE (ids.contains ("GlobalMix"));
    EXPECT_FALSE (ids.contains ("GlobalMixLock"));
}

// One row of expectations for a parameter. The two default fields have separate marks for "not
// checked", so a row can test the number, the text, both or neither: GlobalUISize gives -1 and
// "100%", which tests the text alone.
struct ParameterCase
{
    const char* id;
    const char* name;
    const char* group;
    float defaultValue; // normalised; below zero: not checked
    const char* defaultText; // empty: not checked
};

// Each row becomes a test of its own with a new plug-in instance, so values changed elsewhere
// cannot disturb the check that it starts at its defaults.
class ParameterDetails : public ::testing::TestWithParam<ParameterCase> {};

TEST_P (ParameterDetails, HaveTheirNamesGroupsAndDefaults)
{
    const auto& c = GetParam();
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    // Held in a local because found points into it; the search and all checks below need the same
    // list. A missing id has to end the test before found is dereferenced.
    const auto parameters = session->getParameters();
    const auto found = std::find_if (parameters.begin(), parameters.end(),
                                     [&c] (const kestrum::host::ParameterInfo& p) { return p.id == c.id; });
    ASSERT_NE (found, parameters.end()) << c.id;

    EXPECT_EQ (found->name, c.name);
    EXPECT_EQ (found->group, c.group);

    if (c.defaultValue >= 0.0f)
    {
        // The expected numbers are rounded, such as 0.17787 for KesmLowFrequency, hence the
        // tolerance.
        EXPECT_NEAR (found->defaultValue, c.defaultValue, 1.0e-4f);
    }

    // Looks at the first character, so a row must pass an empty string and never a null pointer.
    if (*c.defaultText != 0)
    {
        EXPECT_EQ (found->defaultText, c.defaultText);
    }

    // A new instance starts at the defaults.
    EXPECT_EQ (found->value, found->defaultValue);
}

// The defaults are normalised positions, not units: KesmPunch sits at 0.5, the middle of its
// range, and shows "0 %", while KesmHighFrequency sits at 1.0 and shows "20.0 kHz". The ids serve
// as test names and so must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (
    Host, ParameterDetails,
    ::testing::Values (ParameterCase { "GlobalUISize", "GlobalUISize", "", -1.0f, "100%" },
                       ParameterCase { "GlobalBypass", "GlobalBypass", "", 0.0f, "" },
                       ParameterCase { "InputGain", "InputGain", "", 0.5f, "" },
                       ParameterCase { "GlobalOutputVolume", "GlobalOutputVolume", "", 0.5f, "" },
                       ParameterCase { "GlobalAB", "GlobalAB", "", 0.0f, "" },
                       ParameterCase { "KesmPunch", "Punch", "Kestrum", 0.5f, "0 %" },
                       ParameterCase { "KesmStereoLink", "stereo link", "Kestrum", 0.0f, "" },
                       ParameterCase { "KesmSoftClip", "soft clip", "Kestrum", 0.0f, "" },
                       ParameterCase { "KesmSolo", "solo", "Kestrum", 0.0f, "" },
                       ParameterCase { "KesmStereoMode", "StereoMode", "Kestrum", 0.0f, "stereo" },
                       ParameterCase { "KesmMode", "Mode", "Kestrum", 0.0f, "Soft" },
                       ParameterCase { "KesmAttack", "Attack", "Kestrum", 0.5f, "" },
                       ParameterCase { "KesmLowFrequency", "Low Frequency", "Kestrum", 0.17787f, "40 Hz" },
                       ParameterCase { "KesmHighFrequency", "High Frequency", "Kestrum", 1.0f, "20.0 kHz" },
                       ParameterCase { "KesmSmoother", "Smoother", "Kestrum", 0.2f, "" },
                       ParameterCase { "KesmMix", "Mix", "Kestrum", 1.0f, "" }),
    [] (const ::testing::TestParamInfo<ParameterCase>& test) { return std::string (test.param.id); });
} // namespace
