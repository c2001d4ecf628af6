/*
 * Checks a row of option buttons bound to a parameter: its layout, both directions of the
 * parameter link, its tooltips and its painting. The fixture puts the row on a test processor's
 * state and records what the host sees, so a test can tell a change made by the row from one made
 * by the host. Tests set the options before attaching the parameter, and clear the record after
 * attaching so that only later events count.
 */
#include "core/Palette.h"
#include "gui/controls/RadioButton.h"
#include "tests/gui/support/MouseDriver.h"
#include "tests/gui/support/TestParameterProcessor.h"

#include <gtest/gtest.h>

namespace
{
using kestrum::test::HostRecorder;
using kestrum::test::MouseDriver;
using kestrum::test::TestParameterProcessor;
using kestrum::test::TestWindow;
using Event = HostRecorder::Event;

struct RadioButtonFixture : public ::testing::Test
{
    // Declared first because the recorder and the row are both built on it, and it must outlive
    // them.
    TestParameterProcessor processor;
    HostRecorder host { processor };
    parv::RadioButton row { processor.state };
};

TEST_F (RadioButtonFixture, OptionsAreLaidOutInOneOrTwoRows)
{
    row.setSize (110, 32);

    struct Case
    {
        juce::StringArray options;
        std::vector<juce::Rectangle<int>> bounds;
    };

    // Each cell is 110 / 2 = 55 wide, less a gap of 2, giving 53. Beyond two options the height is
    // split into 16 and 16, and filling starts in the lower row: options 0 and 1 sit at y 16, and
    // options 2 and 3 at y 0.
    for (const auto& c : { Case { { "Soft", "Hard" }, { { 0, 0, 53, 32 }, { 55, 0, 53, 32 } } },
                           Case { { "a", "b", "c" }, { { 0, 16, 53, 16 }, { 55, 16, 53, 16 }, { 0, 0, 53, 16 } } },
                           Case { { "a", "b", "c", "d" },
                                  { { 0, 16, 53, 16 }, { 55, 16, 53, 16 }, { 0, 0, 53, 16 }, { 55, 0, 53, 16 } } } })
    {
        row.setOptions (c.options);
        ASSERT_EQ (row.getNumOptions(), c.options.size());

        for (int i = 0; i < row.getNumOptions(); ++i)
        {
            EXPECT_EQ (row.getOptionButton (i).getBounds(), c.bounds[(size_t) i]) << c.options.size() << " " << i;
            EXPECT_EQ (row.getOptionButton (i).getButtonText(), c.options[i]);
            // JUCE switches off the other buttons of the same group and parent when one is
            // switched on, so the options must share this id.
            EXPECT_EQ (row.getOptionButton (i).getRadioGroupId(), 1000);
        }
    }
}

TEST_F (RadioButtonFixture, HostChangesSwitchTheOptionWithoutSendingBack)
{
    row.setOptions ({ "Soft", "Hard" });
    row.attachToParameter ("KesmMode");
    EXPECT_TRUE (row.getOptionButton (0).getToggleState());

    host.clear();
    // Normalised 1.0 is the last choice, which is index 1 for two options.
    processor.parameter ("KesmMode").setValueNotifyingHost (1.0f);

    EXPECT_FALSE (row.getOptionButton (0).getToggleState());
    EXPECT_TRUE (row.getOptionButton (1).getToggleState());
    EXPECT_EQ (host.values (processor.indexOf ("KesmMode")).size(), 1u) << "only the host's own change";
}

TEST_F (RadioButtonFixture, ValueBeyondTheOptionsKeepsTheSelection)
{
    // Only two options are given for a parameter with three choices, so index 2 has no button and
    // the first option stays on.
    row.setOptions ({ "stereo", "mid" });
    row.attachToParameter ("KesmStereoMode");
    processor.parameter ("KesmStereoMode").setValueNotifyingHost (1.0f); // option 2 of 3

    EXPECT_TRUE (row.getOptionButton (0).getToggleState());
    EXPECT_FALSE (row.getOptionButton (1).getToggleState());
}

TEST_F (RadioButtonFixture, ClickingAnOptionSetsTheParameterAndHoveringTheSelectedOneResendsIt)
{
    row.setSize (110, 32);
    row.setOptions ({ "Soft", "Hard" });
    row.attachToParameter ("KesmMode");
    host.clear();

    TestWindow window (row);
    MouseDriver mouse (window, row);
    const auto index = processor.indexOf ("KesmMode");

    // x 80 lies in the second button, which spans 55 to 107; x 20, used below, lies in the first.
    mouse.click ({ 80.0f, 16.0f });
    EXPECT_FLOAT_EQ (processor.parameter ("KesmMode").getValue(), 1.0f);
    EXPECT_TRUE (row.getOptionButton (1).getToggleState());
    EXPECT_FALSE (row.getOptionButton (0).getToggleState());
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);

    mouse.move ({ 20.0f, 16.0f });
    // Cleared once the pointer is already on the first option, so only the small move within it is
    // checked.
    host.clear();
    mouse.move ({ 22.0f, 16.0f });
    EXPECT_TRUE (host.empty()) << "the option that is off sends nothing";

    mouse.move ({ 80.0f, 16.0f });
    // An ASSERT, because calling back() on an empty list below would be undefined.
    ASSERT_FALSE (host.values (index).empty()) << "entering the selected option sends its index again";
    EXPECT_FLOAT_EQ (host.values (index).back(), 1.0f);
    EXPECT_FLOAT_EQ (processor.parameter ("KesmMode").getValue(), 1.0f);
}

TEST_F (RadioButtonFixture, TooltipReachesOnlyTheButtonsThatExist)
{
    // Set before any button exists: the row keeps the text, but buttons created afterwards do not
    // receive it until it is set again.
    row.setTooltip ("Sets the punch mode");
    row.setOptions ({ "Soft", "Hard" });

    EXPECT_EQ (row.getTooltip(), "Sets the punch mode");
    EXPECT_TRUE (row.getOptionButton (0).getTooltip().isEmpty());

    row.setTooltip ("Sets the punch mode");
    EXPECT_EQ (row.getOptionButton (1).getTooltip(), "Sets the punch mode");
}

TEST_F (RadioButtonFixture, SelectedOptionIsAFilledAccentBoxAndTheOthersDark)
{
    row.setSize (110, 32);
    row.setOptions ({ "Soft", "Hard" });
    row.attachToParameter ("KesmMode");

    const auto image = kestrum::test::paintOnce (row);

    // The parameter starts at its first choice, so Soft is the selected box. Both samples lie 4
    // pixels inside their own button, clear of the margin.
    EXPECT_EQ (image.getPixelAt (4, 4), parv::Palette::accent);
    EXPECT_EQ (image.getPixelAt (55 + 4, 4), parv::Palette::panel);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "2 pixels of margin";
}
} // namespace
