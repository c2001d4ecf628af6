/*
 * Checks a rotary knob in three ways: the shapes it builds, the pixels it paints, and the events a
 * host sees when the mouse is used on it. The shapes live in a unit square with its centre at
 * (0.5, 0.5), so radii are fractions of the knob's size and the angle is given as a proportion of
 * one turn. The fixture ties the knob to one parameter of a test processor and records what that
 * processor reports. Tests that count events must clear the recorder after their own preparations.
 */
#include "core/Palette.h"
#include "gui/controls/PVSlider.h"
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

constexpr auto pi = juce::MathConstants<float>::pi;

/** The point at radius r from the knob's centre, at the angle of slider proportion p. */
juce::Point<float> at (float r, float p)
{
    // Slider angles run clockwise from twelve o'clock, while cos and sin start at three, hence the
    // last quarter turn. With y growing downwards, p = 0 gives (0.5, 0.5 + r) at six o'clock, 0.25
    // gives (0.5 - r, 0.5) at nine, and 0.5 gives the top.
    const auto angle = -pi + 2.0f * pi * p - pi / 2.0f;
    return { 0.5f + r * std::cos (angle), 0.5f + r * std::sin (angle) };
}

struct PVSliderFixture : public ::testing::Test
{
    // Cleared last, so that nothing reported while attaching is counted by a test.
    PVSliderFixture()
    {
        knob.setSize (173, 173);
        knob.attachToParameter ("KesmPunch");
        host.clear();
    }

    // Sets the value as a host would, drops the events this causes, then paints so that the knob
    // has drawn itself at the new value before a test inspects it.
    void showValue (float normalised)
    {
        processor.parameter ("KesmPunch").setValueNotifyingHost (normalised);
        host.clear();
        kestrum::test::paintOnce (knob);
    }

    // The order matters: recorder and knob are both built from the processor, so it must be
    // constructed before them and destroyed after them.
    TestParameterProcessor processor;
    HostRecorder host { processor };
    parv::PVSlider knob { processor.state };
};

TEST_F (PVSliderFixture, ValueArcRunsClockwiseFromSixOClockAndThePointerFollows)
{
    // Directions are unit vectors with y pointing down. The two lists hold proportions at which
    // the arc must be present and absent.
    struct Case
    {
        float value;
        juce::Point<float> pointerDirection;
        std::vector<float> coveredProportions;
        std::vector<float> freeProportions;
    };

    // Values 0 and 1 point the same way, to six o'clock; only the empty or full arc tells them
    // apart.
    for (const auto& c : { Case { 0.0f, { 0.0f, 1.0f }, {}, { 0.1f, 0.5f, 0.9f } },
                           Case { 0.25f, { -1.0f, 0.0f }, { 0.1f, 0.2f }, { 0.3f, 0.6f } },
                           Case { 0.5f, { 0.0f, -1.0f }, { 0.1f, 0.25f, 0.45f }, { 0.55f, 0.75f } },
                           Case { 1.0f, { 0.0f, 1.0f }, { 0.1f, 0.5f, 0.9f }, {} } })
    {
        showValue (c.value);
        const auto pointer = knob.getPointerLine();

        EXPECT_NEAR (pointer.getStart().getDistanceFrom ({ 0.5f, 0.5f }), 0.184f, 1.0e-5f);
        EXPECT_NEAR (pointer.getEnd().getDistanceFrom ({ 0.5f, 0.5f }), 0.31f, 1.0e-5f);
        // Dividing by the length, 0.31 - 0.184 = 0.126, leaves a pure direction to compare.
        const auto direction = (pointer.getEnd() - pointer.getStart()) / pointer.getLength();
        EXPECT_NEAR (direction.x, c.pointerDirection.x, 1.0e-5f) << c.value;
        EXPECT_NEAR (direction.y, c.pointerDirection.y, 1.0e-5f) << c.value;

        for (auto p : c.coveredProportions)
        {
            EXPECT_TRUE (knob.getValuePath().contains (at (0.40f, p))) << c.value << " at " << p;
            EXPECT_FALSE (knob.getValuePath().contains (at (0.47f, p))) << "the arc stays inside radius 0.45";
            EXPECT_FALSE (knob.getValuePath().contains (at (0.34f, p))) << "the arc stays outside radius 0.36";
        }

        for (auto p : c.freeProportions)
            EXPECT_FALSE (knob.getValuePath().contains (at (0.40f, p))) << c.value << " at " << p;
    }
}

TEST_F (PVSliderFixture, TrackIsTheAnnulusBetweenTheOuterEdgeAndTheTrackWidth)
{
    for (auto p : { 0.0f, 0.3f, 0.7f })
    {
        // Proportion 0 is among the tested ones because the track, unlike the value arc, has to be
        // closed at six o'clock.
        EXPECT_TRUE (knob.getTrackPath().contains (at (0.49f, p)));
        EXPECT_TRUE (knob.getTrackPath().contains (at (0.37f, p)));
        EXPECT_FALSE (knob.getTrackPath().contains (at (0.35f, p)));
        EXPECT_FALSE (knob.getTrackPath().contains (at (0.1f, p)));
    }

    EXPECT_NEAR (knob.getPointerSpan().getStart(), 0.184f, 1.0e-6f);
    EXPECT_NEAR (knob.getPointerSpan().getEnd(), 0.31f, 1.0e-6f);
}

TEST_F (PVSliderFixture, RingShowsTheLevelInTheOutermostBand)
{
    // The ring stays hidden until a level is set for the first time. After that even level 0
    // counts as visible, as the last case below expects.
    EXPECT_FALSE (knob.isRingVisible());
    EXPECT_FLOAT_EQ (knob.getRingLevel(), 0.0f);

    struct Case
    {
        float level;
        std::vector<float> lit;
        std::vector<float> unlit;
    };

    // Level 0 has to stay last, since the check after the loop looks at the path it leaves behind.
    // Coming after 0.25, it also shows that an earlier sector is not kept.
    for (const auto& c : { Case { 0.5f, { 0.05f, 0.45f }, { 0.55f, 0.95f } },
                           Case { 1.0f, { 0.05f, 0.5f, 0.95f }, {} },
                           Case { 0.25f, { 0.2f }, { 0.3f, 0.7f } },
                           Case { 0.0f, {}, { 0.05f, 0.5f, 0.95f } } })
    {
        knob.setRingLevel (c.level);
        EXPECT_TRUE (knob.isRingVisible());
        EXPECT_EQ (knob.getRingLevel(), c.level);

        for (auto p : c.lit)
        {
            // Radius 0.485 is the middle of the band from 0.47 to 0.5.
            EXPECT_TRUE (knob.getRingPath().contains (at (0.485f, p))) << c.level << " at " << p;
            EXPECT_FALSE (knob.getRingPath().contains (at (0.46f, p))) << "the ring is 0.03 wide";
        }

        for (auto p : c.unlit)
            EXPECT_FALSE (knob.getRingPath().contains (at (0.485f, p))) << c.level << " at " << p;
    }

    EXPECT_LT (knob.getRingPath().getBounds().getWidth(), 0.01f) << "level 0 leaves a sector of no length";
}

TEST_F (PVSliderFixture, RingLevelIsKeptExactlyAsGiven)
{
    // Exact comparison: levels outside 0 to 1 must be neither clamped nor rounded.
    for (auto level : { 0.891006f, 1.7f, -0.2f, 0.0f })
    {
        knob.setRingLevel (level);
        EXPECT_EQ (knob.getRingLevel(), level);
    }

    // 1.25 turns cover the first quarter twice, and 0.1 lies in that quarter, so the overlap must
    // stay filled and not cancel out.
    knob.setRingLevel (1.25f);
    EXPECT_TRUE (knob.getRingPath().contains (at (0.485f, 0.1f))) << "a level above 1 wraps past six o'clock";
}

TEST_F (PVSliderFixture, RingIsDrawnOverTheTrackInItsOwnColour)
{
    showValue (0.0f);
    // Pixel (86, 170) of 173 lies at six o'clock, about 84 / 173 = 0.486 from the centre, which is
    // inside the ring's band and beyond the value arc's.
    const auto before = kestrum::test::paintOnce (knob).getPixelAt (86, 170);
    EXPECT_EQ (before, parv::Palette::panel);

    knob.setRingLevel (1.0f);
    const auto after = kestrum::test::paintOnce (knob).getPixelAt (86, 170);
    // The ring is half transparent, so the panel colour shows through it. The tolerance of 2
    // allows for rounding in the blend.
    const auto expected = parv::Palette::panel.overlaidWith (knob.getRingColour());
    EXPECT_NEAR (after.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (after.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (after.getBlue(), expected.getBlue(), 2);
    EXPECT_EQ (after.getAlpha(), 255);
    EXPECT_EQ (knob.getRingColour().getAlpha(), 128);
}

TEST_F (PVSliderFixture, KnobThatIsNotSquareIsDrawnAsAnEllipse)
{
    showValue (0.5f);

    auto pointerPixels = [this] (int width, int height)
    {
        knob.setSize (width, height);
        const auto image = kestrum::test::paintOnce (knob);
        // For a height of 100 this is row 25, about 0.245 from the centre and so between the
        // pointer's ends at 0.184 and 0.31.
        const auto y = height / 4; // on the pointer, which points up at 0.5
        int covered = 0;

        // Only the exact accent colour counts, which leaves out the blended pixels at the edges.
        for (int x = 0; x < width; ++x)
            covered += image.getPixelAt (x, y) == parv::Palette::accent ? 1 : 0;

        EXPECT_EQ (image.getPixelAt (width / 2, 2), parv::Palette::panel) << "the track reaches the top";
        EXPECT_EQ (image.getPixelAt (2, height / 2), parv::Palette::panel) << "and the left edge";
        EXPECT_EQ (image.getPixelAt (width / 2, height / 2).getAlpha(), 0) << "the centre is open";
        return covered;
    };

    // The pointer's stroke is in unit-square units: twice as wide a knob draws it twice as wide.
    const auto square = pointerPixels (100, 100);
    const auto wide = pointerPixels (200, 100);
    // The minimum keeps the next check from passing with no pixels found at either size.
    EXPECT_GE (square, 2);
    EXPECT_GE (wide, 2 * square);
}

TEST_F (PVSliderFixture, DoubleClickResetsAsOneGestureAndSendsNothingAtTheDefault)
{
    // Starts away from the default of 0.5, so that the reset has something to change.
    showValue (0.9f);
    TestWindow window (knob);
    MouseDriver mouse (window, knob);
    const auto index = processor.indexOf ("KesmPunch");

    // A double-click is two presses, yet the host must see a single begin and a single end.
    mouse.doubleClick ({ 86.0f, 86.0f });
    EXPECT_FLOAT_EQ (processor.parameter ("KesmPunch").getValue(), 0.5f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 1);
    EXPECT_EQ (host.count (Event::gestureEnd, index), 1);

    // Forgets the first reset, so that the empty recorder below speaks for the second double-click
    // alone.
    host.clear();
    mouse.doubleClick ({ 86.0f, 86.0f });
    EXPECT_TRUE (host.empty());

    // Moving up raises the value: 25 / 250 = 0.1, from 0.5 to 0.6.
    mouse.drag ({ 86.0f, 100.0f }, { 86.0f, 75.0f }); // a tenth of the framework's 250 pixels
    EXPECT_NEAR (processor.parameter ("KesmPunch").getValue(), 0.6f, 1.0e-5f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);
}
} // namespace
