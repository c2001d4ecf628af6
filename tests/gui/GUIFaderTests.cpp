/*
 * Drives a GUIFader with simulated mouse input and host changes, then checks the parameter value,
 * the events the host would see and the painted pixels. The fixture builds a processor, a recorder
 * on it, a 47 by 182 fader and a window with a mouse. Its tests put the parameter at a known
 * value, act through the mouse or the parameter, and then read value, record and geometry. The
 * last test gives the fader an unknown parameter and builds its objects itself.
 */
#include "gui/controls/GUIFader.h"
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

const auto fill = juce::Colour (0xFFBFA575);
const auto background = juce::Colour (0xFF1B1B1B);

struct GUIFaderFixture : public ::testing::Test
{
    GUIFaderFixture()
    {
        // All members exist before this body runs, so the fader is already sized and in its window
        // when attached. Clearing afterwards drops whatever the attachment itself reported.
        fader.attachToParameter ("InputGain");
        host.clear();
    }

    void setNormalised (float value)
    {
        processor.parameter ("InputGain").setValueNotifyingHost (value);
        // The clear must follow the change, or the set-up value would count as an event of the
        // test. The paint then lets the fader work out its drawing for the new value before
        // geometry is read.
        host.clear();
        kestrum::test::paintOnce (fader);
    }

    float normalised() { return processor.parameter ("InputGain").getValue(); }
    // Distance the thumb can move: the height less the thumb's own, which is the width over 2.25.
    // That is 182 - 20.89 = 161.11 pixels for the range 0 to 1.
    float travel() const { return 182.0f - 47.0f / 2.25f; }

    // Declaration order matters: later members are built from earlier ones, and destruction runs
    // backwards, so mouse and window go before the fader, and the fader before the processor.
    TestParameterProcessor processor;
    HostRecorder host { processor };
    int index = processor.indexOf ("InputGain");
    GUIFader fader { processor.state, fill, background, { -15, 15 }, false };
    TestWindow window { kestrum::test::sized (fader, 47, 182) };
    MouseDriver mouse { window, fader };
};

TEST_F (GUIFaderFixture, ScaleNumbersLightUpFromTheBottomToTheValue)
{
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (fader.getScaleNumberText (i), juce::String (-15 + 5 * i));

    struct Case
    {
        float value;
        int lit;
    };

    // Neighbouring numbers are 1/6 of the range apart, and a number lights slightly below its own
    // position: number 3 sits at 0.5 and switches between 0.4814 and 0.4816. At 0 the lowest
    // number is already lit.
    for (auto c : { Case { 0.0f, 1 }, Case { 0.14f, 1 }, Case { 0.15f, 2 }, Case { 0.4814f, 3 }, Case { 0.4816f, 4 },
                    Case { 0.5f, 4 }, Case { 0.9814f, 6 }, Case { 0.9816f, 7 }, Case { 1.0f, 7 } })
    {
        setNormalised (c.value);

        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (fader.getScaleNumberColour (i), i < c.lit ? fill : juce::Colour::fromHSV (0.0f, 0.0f, 0.35f, 1.0f))
                << c.value << " number " << i;
    }
}

TEST_F (GUIFaderFixture, PaintedScaleShowsTheLitNumbersInTheFillColour)
{
    setNormalised (0.5f); // 0 dB: -15, -10, -5 and 0 lit
    const auto image = kestrum::test::paintOnce (fader);

    // Glyph edges are blended with the transparent background; their colour stays that of the ink.
    auto inkIn = [&image] (juce::Rectangle<int> area, juce::Colour ink)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                n += (p.getAlpha() > 100 && std::abs (p.getRed() - ink.getRed()) < 6
                      && std::abs (p.getGreen() - ink.getGreen()) < 6 && std::abs (p.getBlue() - ink.getBlue()) < 6)
                         ? 1 : 0;
            }

        return n;
    };

    const auto dim = juce::Colour::fromHSV (0.0f, 0.0f, 0.35f, 1.0f);

    for (int i = 0; i < 7; ++i)
    {
        // Only the part beside the bar, which is drawn in the dim colour too.
        const auto area = fader.getScaleNumberArea (i).withLeft (fader.getSlider().getRight());
        EXPECT_GT (inkIn (area, i < 4 ? fill : dim), 5) << "number " << i;
        EXPECT_EQ (inkIn (area, i < 4 ? dim : fill), 0) << "number " << i;
    }
}

TEST_F (GUIFaderFixture, BarAndScaleShareTheWidth)
{
    EXPECT_EQ (fader.getSlider().getBounds(), juce::Rectangle<int> (0, 0, 23, 182));

    for (int i = 0; i < 7; ++i)
    {
        const auto area = fader.getScaleNumberArea (i);
        EXPECT_EQ (area.getX(), 9);
        EXPECT_EQ (area.getRight(), 47);
        EXPECT_EQ (area.getHeight(), 14);
        // The height divides into 13 rows of 14 pixels and the numbers take alternate ones, so
        // number 0 ends at 182 and number 6 at 182 - 168 = 14.
        EXPECT_EQ (area.getBottom(), 182 - 28 * i) << "numbers on the even rows from the bottom";
    }

    GUIFader left (processor.state, fill, background, { -15, 15 }, true);
    left.setSize (47, 182);
    EXPECT_EQ (left.getSlider().getBounds(), juce::Rectangle<int> (24, 0, 23, 182));
    EXPECT_EQ (left.getScaleNumberArea (0).getX(), 0);
    EXPECT_EQ (left.getScaleNumberArea (0).getRight(), 38);
}

TEST_F (GUIFaderFixture, DragOfTheTravelCoversTheRangeWhereverItStarts)
{
    for (auto pressY : { 170.0f, 90.0f, 10.0f })
    {
        setNormalised (0.0f);
        // The press at 10 ends about 151 pixels above the fader, so the drag has to keep counting
        // outside its bounds.
        mouse.drag ({ 23.0f, pressY }, { 23.0f, pressY - travel() });
        EXPECT_NEAR (normalised(), 1.0f, 1.0e-4f) << pressY;
    }

    setNormalised (0.5f);
    mouse.drag ({ 23.0f, 90.0f }, { 23.0f, 90.0f + travel() / 4.0f });
    EXPECT_NEAR (normalised(), 0.25f, 1.0e-4f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);
}

TEST_F (GUIFaderFixture, PressAloneChangesNothing)
{
    setNormalised (0.3f);

    // At 0.3 the thumb covers about 113 to 134, so all three presses land beside it, where a jump
    // would show.
    for (auto y : { 5.0f, 100.0f, 181.0f })
        mouse.click ({ 23.0f, y });

    EXPECT_TRUE (host.empty());
    EXPECT_FLOAT_EQ (normalised(), 0.3f);
}

TEST_F (GUIFaderFixture, DoubleClickOnTheThumbResetsAndElsewhereJumps)
{
    setNormalised (0.8f);
    const auto thumb = fader.getThumbArea();
    EXPECT_NEAR (thumb.getY(), 0.2f * travel(), 1.0e-3f);
    EXPECT_NEAR (thumb.getHeight(), 47.0f / 2.25f, 1.0e-4f);
    EXPECT_FLOAT_EQ (thumb.getWidth(), 47.0f);

    mouse.doubleClick (thumb.getCentre());
    EXPECT_FLOAT_EQ (normalised(), 0.5f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 1);
    EXPECT_EQ (host.count (Event::gestureEnd, index), 1);

    host.clear();
    kestrum::test::paintOnce (fader);
    // After the reset the thumb covers about 81 to 101, so 140 is beside it. The jump goes to 1 -
    // 140 / 161.11 = 0.13 and, unlike the reset, reports no gesture.
    mouse.doubleClick ({ 23.0f, 140.0f });
    EXPECT_NEAR (normalised(), 1.0f - 140.0f / travel(), 1.0e-4f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);
}

TEST_F (GUIFaderFixture, WheelOverTheFaderChangesTheParameter)
{
    setNormalised (0.5f);
    mouse.wheel ({ 23.0f, 90.0f }, 0.5f);
    EXPECT_NEAR (normalised(), 0.575f, 1.0e-5f); // the framework slider's step
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);

    fader.setEnabled (false);
    mouse.wheel ({ 23.0f, 90.0f }, 0.5f);
    EXPECT_NEAR (normalised(), 0.575f, 1.0e-5f) << "a disabled fader ignores the wheel";
}

TEST_F (GUIFaderFixture, FollowsTheHostWithoutSendingBack)
{
    // Set directly, because setNormalised would empty the record: the one value expected is this
    // call's own, and a second would be an echo from the fader.
    processor.parameter ("InputGain").setValueNotifyingHost (0.7f);
    EXPECT_NEAR (fader.getSlider().getValue(), 0.7, 1.0e-6);
    EXPECT_EQ (host.values (index).size(), 1u);

    kestrum::test::paintOnce (fader);
    EXPECT_NEAR (fader.getThumbArea().getY(), 0.3f * travel(), 1.0e-3f);
}

TEST (GUIFaderUnbound, MovesItsBarButChangesNoParameter)
{
    TestParameterProcessor processor;
    HostRecorder host (processor);
    GUIFader fader (processor.state, fill, background, { -15, 15 }, true);
    fader.setSize (47, 182);
    fader.attachToParameter ("NoSuchParameter");

    TestWindow window (fader);
    MouseDriver mouse (window, fader);
    mouse.drag ({ 23.0f, 170.0f }, { 23.0f, 100.0f });

    EXPECT_GT (fader.getSlider().getValue(), 0.3);
    EXPECT_TRUE (host.empty());
}
} // namespace
