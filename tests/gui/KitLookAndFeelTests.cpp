/*
 * Draws knobs, linear sliders and combo boxes into transparent images and looks for exact colours,
 * giving the parts different colours so that their pixels can be told apart. The knob test uses a
 * helper that renders one slider, and a counter of matching pixels serves both slider tests. The
 * combo box test also checks the label that the look positions, and the last test reads registered
 * colours without drawing.
 */
#include "gui/controls/KitLookAndFeels.h"
#include "core/Typefaces.h"

#include <gtest/gtest.h>

namespace
{
// Colour and alpha must match exactly, so blended edge pixels are not counted; for curved shapes
// the tests therefore ask for a minimum and not a total.
int countPixels (const juce::Image& image, juce::Colour colour)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;

    return n;
}

juce::Image drawKnob (juce::Slider& slider, int width, int height, float position)
{
    parv::Orvanti_SliderLAF laf;
    // At least 1 by 1 even for an empty size, and transparent at the start.
    juce::Image image (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true);
    juce::Graphics g (image);
    // The sweep runs clockwise from 1.06 pi to 2.94 pi, measured from the top, which leaves a gap
    // of 0.12 pi at the bottom. Position 0.5 is then 2 pi, straight up.
    laf.drawRotarySlider (g, 0, 0, width, height, position, juce::MathConstants<float>::pi * 1.06f,
                          juce::MathConstants<float>::pi * 2.94f, slider);
    return image;
}

TEST (KitLooks, ArcKnobDrawsTheValueArcOnlyWhileEnabled)
{
    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::red);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::lime);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::blue);

    const auto enabled = drawKnob (slider, 64, 64, 0.5f);
    EXPECT_GT (countPixels (enabled, juce::Colours::lime), 20);
    EXPECT_GT (countPixels (enabled, juce::Colours::red), 20);
    EXPECT_GT (countPixels (enabled, juce::Colours::blue), 10);

    slider.setEnabled (false);
    const auto disabled = drawKnob (slider, 64, 64, 0.5f);
    EXPECT_EQ (countPixels (disabled, juce::Colours::lime), 0);
    EXPECT_GT (countPixels (disabled, juce::Colours::red), 20);
    EXPECT_GT (countPixels (disabled, juce::Colours::blue), 10);

    // Enabled again first, so that an empty result comes from the size and not from the disabled
    // state. All 4 * 4 pixels must stay transparent.
    slider.setEnabled (true);
    const auto tiny = drawKnob (slider, 4, 4, 0.5f);
    EXPECT_EQ (countPixels (tiny, juce::Colours::transparentBlack), 16) << "radius 0 draws nothing";
}

TEST (KitLooks, LinearSliderIsAFivePixelPositionBar)
{
    parv::Orvanti_SliderLAF laf;
    juce::Slider slider;
    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);

    juce::Image horizontal (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (horizontal);
        // The bar begins at the given position and is not centred on it: 30 covers columns 30 to
        // 34 over the full height.
        laf.drawLinearSlider (g, 0, 0, 100, 20, 30.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    }

    for (int x : { 30, 34 })
        for (int y : { 0, 19 })
            EXPECT_EQ (horizontal.getPixelAt (x, y), juce::Colours::red) << x << "," << y;

    EXPECT_EQ (horizontal.getPixelAt (29, 10).getAlpha(), 0);
    EXPECT_EQ (horizontal.getPixelAt (35, 10).getAlpha(), 0);
    EXPECT_EQ (countPixels (horizontal, juce::Colours::red), 5 * 20);

    juce::Image vertical (juce::Image::ARGB, 20, 100, true);
    {
        juce::Graphics g (vertical);
        laf.drawLinearSlider (g, 0, 0, 20, 100, 40.0f, 0.0f, 0.0f, juce::Slider::LinearBarVertical, slider);
    }

    // The same bar turned: rows 40 to 44 across all 20 columns, here with a bar style of slider.
    EXPECT_EQ (vertical.getPixelAt (0, 40), juce::Colours::red);
    EXPECT_EQ (vertical.getPixelAt (19, 44), juce::Colours::red);
    EXPECT_EQ (countPixels (vertical, juce::Colours::red), 5 * 20);
}

TEST (KitLooks, ComboBoxTextStartsFiveInAndTheArrowEndsEightFromTheRight)
{
    parv::Orvanti_ComboBoxLAF laf;
    juce::ComboBox box;
    box.setSize (80, 21);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::orange);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::blue);

    juce::Label label;
    laf.positionComboBoxText (box, label);
    // The label runs from 5 to 70 of the 80 pixels, so it reaches under the arrow, which starts at
    // 64.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 0, 65, 21));
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 13.0f);
    EXPECT_EQ (label.getFont(), parv::getDefaultFont13());

    juce::Image image (juce::Image::ARGB, 80, 21, true);
    {
        juce::Graphics g (image);
        laf.drawComboBox (g, 80, 21, false, 0, 0, 0, 0, box);
    }

    // top = (21 - 5) / 2 = 8; the triangle runs from x 64 to 72, its tip at (68, 13).
    EXPECT_EQ (image.getPixelAt (68, 9), juce::Colours::blue);
    EXPECT_NE (image.getPixelAt (73, 9), juce::Colours::blue);
    EXPECT_NE (image.getPixelAt (63, 9), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (40, 10).getAlpha(), 0) << "no background";
}

TEST (KitLooks, DefaultLookRegistersWhiteMenusAndDarkAlerts)
{
    parv::Orvanti_DefaultLAF laf;
    // The values are read from the look itself, with no component involved that could override
    // them.
    EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::white);
    EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xFFE1E1E1u);
    EXPECT_EQ (laf.findColour (juce::AlertWindow::backgroundColourId).getARGB(), 0xFF202122u);
    EXPECT_EQ (laf.findColour (juce::TextButton::textColourOffId).getARGB(), 0xFF7F8488u);
}
} // namespace
