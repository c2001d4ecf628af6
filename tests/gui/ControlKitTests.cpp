/*
 * Drives the kit's controls as a user and a host would, and compares the parameters, the recorded
 * host events and the painted pixels with what is expected. Tests clear the host's record once
 * they are set up, so that what it holds afterwards comes from the action under test. Two kinds of
 * change are kept apart: drags and wheel steps send bare values, while resets, choices and toggle
 * clicks are wrapped in one gesture. Controls given an unknown id are operated as well and must
 * leave the host untouched. Painting is checked by counting or sampling the pixels of a control
 * drawn into an image.
 */
#include "gui/controls/Orvanti_ComboBox.h"
#include "gui/controls/Orvanti_Component.h"
#include "gui/controls/Orvanti_NumberBox.h"
#include "gui/controls/Orvanti_RangeSlider.h"
#include "gui/controls/Orvanti_Slider.h"
#include "gui/controls/Orvanti_TextButton.h"
#include "gui/controls/Orvanti_ToggleButton.h"
#include "tests/gui/support/MouseDriver.h"
#include "tests/gui/support/TestParameterProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using kestrum::test::HostRecorder;
using kestrum::test::MouseDriver;
using kestrum::test::TestParameterProcessor;
using kestrum::test::TestWindow;
using Event = HostRecorder::Event;

const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

struct ControlKit : public ::testing::Test
{
    // Changes the parameter from the host's side and then forgets that change, so a test can count
    // from zero what the control sends. A test that wants to see the host's own change in the
    // record calls setValueNotifyingHost itself.
    void setNormalised (const juce::String& id, float value)
    {
        processor.parameter (id).setValueNotifyingHost (value);
        host.clear();
    }

    float normalised (const juce::String& id) { return processor.parameter (id).getValue(); }

    TestParameterProcessor processor;
    HostRecorder host { processor };
};

// Compares the whole colour with its alpha, so the blended edge pixels of a letter do not count
// and only fully covered ones do.
int countPixels (const juce::Image& image, juce::Colour colour)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;

    return n;
}

/** The rows that hold any pixel of the colour. */
juce::Range<int> inkRows (const juce::Image& image, juce::Colour colour)
{
    // Both stay at -1 when no pixel matches, and the result is then the range from -1 to 0.
    int first = -1, last = -1;

    // Unlike countPixels, this takes pixels of any alpha above zero by comparing them as if
    // opaque, so faint antialiased edges belong to the ink too.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0 && image.getPixelAt (x, y).withAlpha (1.0f) == colour)
            {
                first = first < 0 ? y : first;
                last = y;
            }

    return { first, last + 1 };
}

//==============================================================================
TEST_F (ControlKit, RotarySliderFollowsTheHostAndSendsDragsAndWheelStepsWithoutAGesture)
{
    parv::Orvanti_Slider slider (processor.state, true);
    slider.setSize (80, 80);
    // Set before attaching, so the slider has to fetch the 0.5 itself and cannot have learnt it
    // from a change message.
    setNormalised ("KesmPunch", 0.5f);
    slider.attachToParameter ("KesmPunch");
    const auto index = processor.indexOf ("KesmPunch");

    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);

    processor.parameter ("KesmPunch").setValueNotifyingHost (0.3f);
    EXPECT_NEAR (slider.getValue(), 0.3, 1.0e-6);
    // The one value recorded is the host's own change to 0.3; an echo from the slider would make
    // it two.
    EXPECT_EQ (host.values (index).size(), 1u) << "a host change is not sent back";
    host.clear();

    TestWindow window (slider);
    MouseDriver mouse (window, slider);

    mouse.click ({ 40.0f, 40.0f });
    EXPECT_TRUE (host.empty()) << "a click without movement changes nothing";

    // 50 / 250 is 0.2 of the range, which takes the 0.3 set above to 0.5.
    mouse.drag ({ 40.0f, 60.0f }, { 40.0f, 10.0f }); // 50 of the framework's 250 pixels
    EXPECT_NEAR (normalised ("KesmPunch"), 0.5f, 1.0e-5f);
    EXPECT_FALSE (host.values (index).empty());

    // Continues from the 0.5 that the drag left: a delta of 0.5 adds 0.075, that is 0.15 of the
    // range for a whole unit.
    mouse.wheel ({ 40.0f, 40.0f }, 0.5f);
    EXPECT_NEAR (normalised ("KesmPunch"), 0.575f, 1.0e-5f);

    // Covers the drag and the wheel step together, as the record was last cleared before both.
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);
    EXPECT_EQ (host.count (Event::gestureEnd, index), 0);
}

TEST_F (ControlKit, SliderBoundToNoParameterKeepsItsValueAndChangesNothing)
{
    parv::Orvanti_Slider slider (processor.state, false);
    slider.setSize (100, 20);
    slider.attachToParameter ("NoSuchParameter");

    TestWindow window (slider);
    MouseDriver mouse (window, slider);
    // Moves 80 of the slider's 100 pixels, far enough that a bound slider would have sent values.
    mouse.drag ({ 10.0f, 10.0f }, { 90.0f, 10.0f });

    EXPECT_TRUE (host.empty());
}

//==============================================================================
struct RangeSliderFixture : public ControlKit
{
    // Both values are in place before the slider is attached, with the lower below the upper, so
    // neither thumb pushes the other during the setup. The last clearing drops anything that
    // attaching may have sent.
    RangeSliderFixture()
    {
        slider.setSize (104, 15);
        setNormalised ("KesmLowFrequency", 0.2f);
        setNormalised ("KesmHighFrequency", 0.7f);
        slider.attachToParameters ("KesmLowFrequency", "KesmHighFrequency");
        host.clear();
    }

    parv::Orvanti_RangeSlider slider { processor.state };
};

TEST_F (RangeSliderFixture, ShowsBothParametersNormalised)
{
    EXPECT_NEAR (slider.getMinValue(), 0.2, 1.0e-6);
    EXPECT_NEAR (slider.getMaxValue(), 0.7, 1.0e-6);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
}

// The slider has one change notification for both thumbs, and the control answers it by sending
// both values. A host therefore sees the lower parameter written with its unchanged 0.2 while the
// user drags the upper thumb.
TEST_F (RangeSliderFixture, MovingOnlyTheUpperThumbAlsoResendsTheLowerValue)
{
    TestWindow window (slider);
    MouseDriver mouse (window, slider);
    const auto y = 7.0f;
    // Asks the slider where its values lie instead of working out pixels, so the press lands on
    // the upper thumb whatever margin the track has.
    mouse.drag ({ slider.getPositionOfValue (0.7), y }, { slider.getPositionOfValue (0.9), y });

    const auto low = processor.indexOf ("KesmLowFrequency");
    const auto high = processor.indexOf ("KesmHighFrequency");
    // The slider may report its change through the message loop, so the checks wait until a value
    // has reached the host.
    ASSERT_TRUE (kestrum::test::pumpUntil ([&] { return ! host.values (high).empty(); }));

    // On a slider 104 pixels wide one pixel is about 0.01 of the range, so the drag can hit 0.9
    // only roughly. The lower value is not dragged and is held to a much tighter limit.
    EXPECT_NEAR (normalised ("KesmHighFrequency"), 0.9f, 0.02f);
    EXPECT_NEAR (normalised ("KesmLowFrequency"), 0.2f, 1.0e-6f);
    ASSERT_FALSE (host.values (low).empty());
    EXPECT_NEAR (host.values (low).back(), 0.2f, 1.0e-6f);
    EXPECT_EQ (host.count (Event::gestureBegin, high), 0);
}

// The slider cannot show a lower value above its upper one, so 0.9 against 0.7 moves both thumbs
// to 0.9. That push must not be sent on: the upper parameter keeps its 0.7, and from then on the
// thumb and its parameter differ.
TEST_F (RangeSliderFixture, LowerValueAboveTheUpperPushesTheUpperThumbButNotItsParameter)
{
    processor.parameter ("KesmLowFrequency").setValueNotifyingHost (0.9f);

    EXPECT_NEAR (slider.getMinValue(), 0.9, 1.0e-6);
    EXPECT_NEAR (slider.getMaxValue(), 0.9, 1.0e-6);
    EXPECT_NEAR (normalised ("KesmHighFrequency"), 0.7f, 1.0e-6f);
    EXPECT_TRUE (host.values (processor.indexOf ("KesmHighFrequency")).empty());
}

//==============================================================================
struct NumberBoxFixture : public ControlKit
{
    NumberBoxFixture()
    {
        box.attachToParameter ("KesmPunch");
        host.clear();
    }

    // The order of these members matters: the window is built around the box, and the mouse needs
    // both.
    parv::Orvanti_NumberBox box { processor.state };
    TestWindow window { kestrum::test::sized (box, 45, 25) };
    MouseDriver mouse { window, box };
    const juce::Point<float> centre { 22.0f, 12.0f };
};

TEST_F (NumberBoxFixture, ShowsTheParametersDisplayText)
{
    EXPECT_EQ (box.getText(), "0 %");

    // The text runs from 0 % at 0.5 to 100 % at 1.0, so 0.75 reads 50 %.
    processor.parameter ("KesmPunch").setValueNotifyingHost (0.75f);
    EXPECT_EQ (box.getText(), "50 %");

    parv::Orvanti_NumberBox gain (processor.state);
    gain.attachToParameter ("InputGain");
    // The gain spans 30 dB with 0 dB in the middle, so 3.5 / 30 below 0.5 is -3.5 dB.
    processor.parameter ("InputGain").setValueNotifyingHost (0.5f - 3.5f / 30.0f);
    EXPECT_EQ (gain.getText(), "-3.5 dB");
}

TEST_F (NumberBoxFixture, ChangeFromAnotherThreadShowsOnlyOnceTheMessageLoopRuns)
{
    std::thread audioThread ([this]
    {
        for (auto v : { 0.6f, 0.7f, 1.0f })
            processor.parameter ("KesmPunch").setValueNotifyingHost (v);
    });
    audioThread.join();

    // The parameter already holds 1.0 here, but the text may change only on the message thread,
    // which has not run its loop yet.
    EXPECT_EQ (box.getText(), "0 %");
    // Waits for the first text that differs; it must already be the newest value, not the 20 % or
    // 40 % that 0.6 and 0.7 would show.
    ASSERT_TRUE (kestrum::test::pumpUntil ([this] { return box.getText() != "0 %"; }));
    EXPECT_EQ (box.getText(), "100 %");
}

TEST_F (NumberBoxFixture, VerticalDragCoversTheRangeIn192Pixels)
{
    struct Case
    {
        float start;
        float pixelsUp;
        juce::ModifierKeys keys;
        float expected;
    };

    // Without keys 192 pixels cover the whole range and 96 half of it. With shift the same 192
    // pixels move 0.05, so the drag is twenty times finer.
    for (auto c : { Case { 0.0f, 192.0f, {}, 1.0f }, Case { 0.0f, 96.0f, {}, 0.5f }, Case { 1.0f, -192.0f, {}, 0.0f },
                    Case { 0.5f, 192.0f, shift, 0.55f }, Case { 0.5f, -192.0f, shift, 0.45f } })
    {
        setNormalised ("KesmPunch", c.start);
        // Screen coordinates grow downwards, so a move up is a negative y; the case with -192
        // pixels drags down.
        mouse.drag (centre, centre.translated (0.0f, -c.pixelsUp), c.keys);
        EXPECT_NEAR (normalised ("KesmPunch"), c.expected, 1.0e-5f) << c.start << " " << c.pixelsUp;
    }

    EXPECT_EQ (host.count (Event::gestureBegin, processor.indexOf ("KesmPunch")), 0);
}

TEST_F (NumberBoxFixture, DraggingPastTheTopKeepsSendingTheEnd)
{
    setNormalised ("KesmPunch", 0.0f);
    // 384 pixels in 16 steps are 24 each, or 0.125 of the range. The eighth step, values[7],
    // reaches 1.0, and the remaining eight still send 1.0 instead of falling silent.
    mouse.drag (centre, centre.translated (0.0f, -384.0f), {}, 16);

    const auto values = host.values (processor.indexOf ("KesmPunch"));
    ASSERT_EQ (values.size(), 16u);
    EXPECT_FLOAT_EQ (values[7], 1.0f);
    EXPECT_FLOAT_EQ (values.back(), 1.0f);
}

TEST_F (NumberBoxFixture, WheelMovesByATenthOfItsDelta)
{
    struct Case
    {
        float deltaY;
        bool reversed;
        juce::ModifierKeys keys;
        float expected;
    };

    // A delta of 0.5 moves 0.05. Shift makes that twenty times finer, 0.0025, as it does for
    // drags, and a reversed wheel turns the direction round.
    for (auto c : { Case { 0.5f, false, {}, 0.55f }, Case { 0.5f, false, shift, 0.5025f },
                    Case { 0.5f, true, {}, 0.45f }, Case { -0.5f, false, {}, 0.45f } })
    {
        setNormalised ("KesmPunch", 0.5f);
        mouse.wheel (centre, c.deltaY, c.reversed, c.keys);
        EXPECT_NEAR (normalised ("KesmPunch"), c.expected, 1.0e-6f) << c.deltaY << " " << c.reversed;
    }
}

TEST_F (NumberBoxFixture, DoubleClickAndCtrlReleaseResetAsOneGesture)
{
    const auto index = processor.indexOf ("KesmPunch");

    // Two lambdas have two different types, so both are wrapped in std::function to stand in one
    // list.
    for (auto reset : { std::function<void()> ([this] { mouse.doubleClick (centre); }),
                        std::function<void()> ([this] { mouse.click (centre, ctrl); }) })
    {
        // Moves off the default and clears the record, so the gesture counted below belongs to the
        // reset alone.
        setNormalised ("KesmPunch", 0.9f);
        reset();

        EXPECT_FLOAT_EQ (normalised ("KesmPunch"), 0.5f);
        EXPECT_EQ (host.count (Event::gestureBegin, index), 1);
        EXPECT_EQ (host.count (Event::gestureEnd, index), 1);
        EXPECT_EQ (box.getText(), "0 %");

        host.clear();
        // A second reset finds the parameter at 0.5 already and must not send even an empty
        // gesture.
        reset();
        EXPECT_TRUE (host.empty()) << "already at the default";
    }

    // The counterpart to the ctrl click: away from the default, the same click without the key
    // must not reset.
    setNormalised ("KesmPunch", 0.9f);
    mouse.click (centre);
    EXPECT_TRUE (host.empty()) << "a plain click changes nothing";
}

TEST_F (NumberBoxFixture, UnboundBoxChangesNothing)
{
    parv::Orvanti_NumberBox unbound (processor.state);
    // The same size as the fixture's box, so its centre point serves here too.
    unbound.setSize (45, 25);
    unbound.attachToParameter ("NoSuchParameter");
    TestWindow otherWindow (unbound, { 1200, 300 });
    MouseDriver otherMouse (otherWindow, unbound);

    otherMouse.drag (centre, centre.translated (0.0f, -100.0f));
    otherMouse.wheel (centre, 1.0f);
    otherMouse.doubleClick (centre);

    EXPECT_TRUE (host.empty());
    EXPECT_TRUE (unbound.getText().isEmpty());
}

TEST (NumberBoxPainting, DisabledTextIsGreyWhateverItsColour)
{
    TestParameterProcessor processor;
    parv::Orvanti_NumberBox box (processor.state);
    box.setSize (80, 40);
    // Large bold strokes hold pixels that the text colour covers completely, which the exact
    // comparison in countPixels needs.
    box.setFont (juce::Font (30.0f, juce::Font::bold));
    box.setText ("IIII");
    box.setColour (parv::Orvanti_NumberBox::textColourId, juce::Colours::red);

    EXPECT_GT (countPixels (kestrum::test::paintOnce (box), juce::Colours::red), 20);

    juce::Component parent;
    // Disabling the parent is enough, since a component counts as disabled when one above it is.
    // The box keeps its red text colour, so the grey has to come from the painting.
    parent.addAndMakeVisible (box);
    parent.setEnabled (false);
    const auto image = kestrum::test::paintOnce (box);
    EXPECT_EQ (countPixels (image, juce::Colours::red), 0);
    EXPECT_GT (countPixels (image, juce::Colour (0xff808080)), 20);
}

TEST (NumberBoxPainting, TextWiderThanTheBoxWrapsBelowTheMiddle)
{
    TestParameterProcessor processor;
    parv::Orvanti_NumberBox box (processor.state);
    box.setSize (40, 80);
    box.setFont (juce::Font (12.0f));
    box.setColour (parv::Orvanti_NumberBox::textColourId, juce::Colours::red);

    box.setText ("IIII");
    const auto fitting = inkRows (kestrum::test::paintOnce (box), juce::Colours::red);
    EXPECT_LT (fitting.getLength(), 14) << "one line";
    // The middle of the 80 pixel high box is 40, and one pixel down makes 41.
    EXPECT_NEAR ((float) (fitting.getStart() + fitting.getEnd()) / 2.0f, 41.0f, 3.0f) << "centred, one pixel down";

    // Four groups of letters do not fit into 40 pixels at this font size and have to break into
    // lines.
    box.setText ("IIII IIII IIII IIII");
    const auto wrapped = inkRows (kestrum::test::paintOnce (box), juce::Colours::red);
    EXPECT_GT (wrapped.getLength(), 16) << "more than one line";
    EXPECT_LE (wrapped.getEnd(), 80);
    // With the first baseline at 40, letters of a 12 pixel font reach up to about 28 at most; the
    // further lines go down from there.
    EXPECT_GE (wrapped.getStart(), 40 - 12) << "the first baseline sits at the middle";
}

//==============================================================================
TEST_F (ControlKit, ComboBoxListsTheChoicesAndSelectsAsOneGesture)
{
    parv::Orvanti_ComboBox box (processor.state);
    // The middle one of three choices: index 1 of 0 to 2 is 0.5 normalised.
    setNormalised ("KesmStereoMode", 0.5f);
    box.attachToParameter ("KesmStereoMode");

    ASSERT_EQ (box.getNumItems(), 3);

    // Item ids start at 1 because the framework's combo box uses 0 for "nothing selected"; choice
    // index and id are therefore one apart.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (box.getItemId (i), i + 1);

    EXPECT_EQ (box.getItemText (0), "stereo");
    EXPECT_EQ (box.getItemText (2), "side");
    EXPECT_EQ (box.getSelectedId(), 2);

    processor.parameter ("KesmStereoMode").setValueNotifyingHost (1.0f);
    EXPECT_EQ (box.getSelectedId(), 3);
    host.clear();

    const auto index = processor.indexOf ("KesmStereoMode");
    // The synchronous notification makes the box pass its change on within the call, so the checks
    // need no message loop. Id 1 is index 0, hence 0.0.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (normalised ("KesmStereoMode"), 0.0f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 1);
    EXPECT_EQ (host.count (Event::gestureEnd, index), 1);
}

TEST_F (ControlKit, ComboBoxIgnoresIdsThatNameNoChoiceAndAppendsOnRebinding)
{
    parv::Orvanti_ComboBox box (processor.state);
    box.attachToParameter ("NoSuchParameter");
    // A known parameter, but not one with choices, so it adds no items either.
    box.attachToParameter ("KesmPunch");
    EXPECT_EQ (box.getNumItems(), 0);

    box.attachToParameter ("KesmStereoMode");
    // Binding again adds the three choices after the ones already there and starts the ids over,
    // so item 3 has id 1 like item 0, and item 5 is the second "side".
    box.attachToParameter ("KesmStereoMode");
    ASSERT_EQ (box.getNumItems(), 6);
    EXPECT_EQ (box.getItemId (3), 1);
    EXPECT_EQ (box.getItemText (5), "side");
}

TEST_F (ControlKit, ToggleTakesTheParameterNameAndClicksAsOneGesture)
{
    parv::Orvanti_ToggleButton toggle (processor.state);
    toggle.setSize (65, 14);
    // The button text comes from the parameter's name, not from the id given here.
    toggle.attachToParameter ("KesmSoftClip");
    EXPECT_EQ (toggle.getButtonText(), "soft clip");
    EXPECT_FALSE (toggle.getToggleState());

    TestWindow window (toggle);
    MouseDriver mouse (window, toggle);
    mouse.click ({ 30.0f, 7.0f });

    const auto index = processor.indexOf ("KesmSoftClip");
    EXPECT_FLOAT_EQ (normalised ("KesmSoftClip"), 1.0f);
    EXPECT_EQ (host.count (Event::gestureBegin, index), 1);
    EXPECT_EQ (host.count (Event::gestureEnd, index), 1);

    // The click left the button on, so the host's change to 0 has to switch it off again for the
    // check to pass.
    processor.parameter ("KesmSoftClip").setValueNotifyingHost (0.0f);
    EXPECT_FALSE (toggle.getToggleState());
}

TEST_F (ControlKit, UnboundToggleKeepsItsTextAndTogglesByItself)
{
    parv::Orvanti_ToggleButton toggle (processor.state);
    // Set before attaching, to show that an unknown id does not replace a text the button already
    // has.
    toggle.setButtonText ("plain");
    toggle.attachToParameter ("NoSuchParameter");
    toggle.setSize (65, 14);

    TestWindow window (toggle);
    MouseDriver mouse (window, toggle);
    mouse.click ({ 30.0f, 7.0f });

    EXPECT_EQ (toggle.getButtonText(), "plain");
    // The button's own click handling still flips its state, although there is no parameter to
    // follow it.
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (host.empty());
}

//==============================================================================
TEST (OrvantiTextButton, ShowsTheImageOfItsStateOverTheWholeButton)
{
    auto solid = [] (juce::Colour c)
    {
        // The image starts without being cleared, so the fill below is what defines its pixels. It
        // is much smaller than the button and has other proportions.
        juce::Image image (juce::Image::ARGB, 3, 2, false);
        image.clear (image.getBounds(), c);
        return image;
    };

    parv::Orvanti_TextButton button;
    EXPECT_EQ (button.getButtonText(), "Orvanti_TextButton");
    button.setSize (97, 12);
    button.setImages (solid (juce::Colours::red), solid (juce::Colours::blue), solid (juce::Colours::lime));
    // Setting the images a second time must replace the first set cleanly, so the checks below run
    // against the result of the repeat.
    button.setImages (solid (juce::Colours::red), solid (juce::Colours::blue), solid (juce::Colours::lime));
    EXPECT_EQ (&button.getLookAndFeel(), &button.getKitLookAndFeel());

    struct Case
    {
        juce::Button::ButtonState state;
        juce::Colour colour;
    };

    // The images are given in the order normal, down, over, which is why the pointer over the
    // button shows lime and a press shows blue.
    for (auto c : { Case { juce::Button::buttonNormal, juce::Colours::red }, Case { juce::Button::buttonOver, juce::Colours::lime },
                    Case { juce::Button::buttonDown, juce::Colours::blue } })
    {
        button.setState (c.state);
        const auto image = kestrum::test::paintOnce (button);
        EXPECT_EQ (image.getPixelAt (48, 6), c.colour) << (int) c.state;
        // Points close to two opposite corners. A 3 by 2 image that kept its proportions would be
        // 18 pixels wide at a height of 12 and leave them empty, so the picture must be stretched.
        EXPECT_EQ (image.getPixelAt (2, 1), c.colour);
        EXPECT_EQ (image.getPixelAt (94, 10), c.colour);
    }

    button.setImages (solid (juce::Colours::red), juce::Image(), solid (juce::Colours::lime));
    button.setState (juce::Button::buttonDown);
    // Counts the full area, 97 * 12 = 1164 pixels, so a single painted pixel would fail the check.
    EXPECT_EQ (countPixels (kestrum::test::paintOnce (button), juce::Colours::transparentBlack), 97 * 12)
        << "a missing image leaves the button blank, without text or background";
}

TEST (OrvantiComponent, FillsItsBoundsAsARoundedRectangle)
{
    parv::Orvanti_Component component;
    component.setSize (40, 20);
    EXPECT_EQ (component.findColour (parv::Orvanti_Component::backgroundColourId), juce::Colours::white);

    component.setColour (parv::Orvanti_Component::backgroundColourId, juce::Colour (27, 27, 27));
    component.setCornerSize (4);
    const auto image = kestrum::test::paintOnce (component);

    // 27 is 0x1b in each channel. The middle of the top and left edges must have the same full
    // colour as the centre, so the shape reaches the bounds without an inset.
    EXPECT_EQ (image.getPixelAt (20, 10).getARGB(), 0xff1b1b1bu);
    EXPECT_EQ (image.getPixelAt (20, 0).getARGB(), 0xff1b1b1bu);
    EXPECT_EQ (image.getPixelAt (0, 10).getARGB(), 0xff1b1b1bu);
    // With a radius of 4 the centre of this pixel is about 4.9 from the corner circle's centre,
    // outside the curve, so less than half of it may be covered.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128) << "rounded corner";
}
} // namespace
