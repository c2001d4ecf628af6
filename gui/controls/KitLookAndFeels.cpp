/*
 * Draws the kit's knobs, combo boxes, buttons and linear sliders for several look-and-feel
 * classes. The drawing they share sits in free functions, drawArcKnob and those in KitComboBox,
 * and the class overrides forward to it, so a change there reaches each look that uses it. The
 * shared code reads its colours from the component it draws, apart from the black combo box
 * outline. Only the text button look keeps state: its images, and the flag that setImages turns on
 * to switch both of its drawing methods together.
 */
#include "gui/controls/KitLookAndFeels.h"

#include "KestrumBinaryData.h"
#include "core/Typefaces.h"

namespace parv
{
void drawArcKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                  float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto outline = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    // An area under 4 pixels wide or high would give a negative size, so it stops at 0.
    const auto w = (float) juce::jmax (width - 4, 0);
    const auto h = (float) juce::jmax (height - 4, 0);
    const auto cx = (float) x + 2.0f + w / 2.0f;
    const auto cy = (float) y + 2.0f + h / 2.0f;
    const auto radius = juce::jmin (w, h) / 2.0f;
    const auto lineW = juce::jmin (radius / 2.0f, 4.0f);
    const auto arcRadius = radius - lineW / 2.0f;
    // sliderPos is the proportion 0 to 1 of the rotary range, so 0.5 ends the value arc midway
    // between the two angles.
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType stroke (lineW, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (outline);
    g.strokePath (background, stroke);

    // A disabled knob keeps its background arc and thumb, so its position stays readable.
    if (slider.isEnabled())
    {
        juce::Path valueArc;
        valueArc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, toAngle, true);
        g.setColour (fill);
        g.strokePath (valueArc, stroke);
    }

    // Arcs are measured clockwise from twelve o'clock, cos and sin from three o'clock, so a
    // quarter turn is taken off: angle 0 becomes a point straight above the centre.
    const auto thumbAngle = toAngle - juce::MathConstants<float>::halfPi;
    const juce::Point<float> thumbCentre (cx + arcRadius * std::cos (thumbAngle), cy + arcRadius * std::sin (thumbAngle));
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (lineW * 2.0f, lineW * 2.0f).withCentre (thumbCentre));
}

namespace KitComboBox
{
    void draw (juce::Graphics& g, int width, int height, juce::ComboBox& box)
    {
        g.setColour (juce::Colours::black);
        // The half-pixel offset keeps the line inside the box, and jmax keeps a box of size 0 from
        // giving a negative size.
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                                6.0f, 0.5f);

        // The arrow follows the box's own size, whatever area the caller passed.
        const auto boxWidth = (float) box.getWidth();
        // The arrow is 5 high with its tip down: in a box 100 by 24 it spans x 84 to 92 and y 9 to
        // 14.
        const auto top = (float) ((box.getHeight() - 5) / 2);
        juce::Path arrow;
        arrow.addTriangle (boxWidth - 16.0f, top, boxWidth - 12.0f, top + 5.0f, boxWidth - 8.0f, top);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }

    void positionText (juce::ComboBox& box, juce::Label& label, const juce::Font& font)
    {
        label.setBounds (5, 0, box.getWidth() - 15, box.getHeight());
        label.setJustificationType (juce::Justification::centredLeft); // repaints only on a change
        label.setColour (juce::Label::textColourId, box.findColour (juce::ComboBox::textColourId));
        label.setFont (font);
    }
} // namespace KitComboBox

//==============================================================================
namespace
{
    /** The light face of the alert texts, made anew on each call from the embedded data.
        It is not given the bold style flag: the framework answers that flag by dropping a
        font's own typeface and looking the family up among the system's fonts, so the
        embedded face would never be drawn. */
    juce::Font makeAlertFont (float height)
    {
        auto typeface = createEmbeddedTypeface (KestrumBinaryData::LatoLight_ttf,
                                                (size_t) KestrumBinaryData::LatoLight_ttfSize);
        return juce::Font (typeface).withHeight (height);
    }
} // namespace

// These are the look's defaults: a component that has its own colour for one of these ids still
// uses that one. Text buttons get the same text colour on and off, so only the fill tells the two
// states apart.
Orvanti_DefaultLAF::Orvanti_DefaultLAF()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xFF000000));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xFF000000));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFFE1E1E1));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFF000000));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF202122));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xFF7F8488));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xFF7F8488));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF202122));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF808080));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xFF7F8488));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFF7F8488));
}

Orvanti_DefaultLAF::~Orvanti_DefaultLAF() = default;

juce::Font Orvanti_DefaultLAF::getAlertWindowTitleFont()   { return makeAlertFont (23.0f); }
juce::Font Orvanti_DefaultLAF::getAlertWindowMessageFont() { return makeAlertFont (16.0f); }

void Orvanti_DefaultLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    KitComboBox::draw (g, width, height, box);
}

juce::Font Orvanti_DefaultLAF::getComboBoxFont (juce::ComboBox&)
{
    return getDefaultFont13();
}

// Asks the virtual getComboBoxFont, so a subclass that overrides the font changes the label too.
void Orvanti_DefaultLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    KitComboBox::positionText (box, label, getComboBoxFont (box));
}

void Orvanti_DefaultLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawArcKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}

//==============================================================================
Orvanti_SliderLAF::Orvanti_SliderLAF() = default;
Orvanti_SliderLAF::~Orvanti_SliderLAF() = default;

// sliderPos is a pixel coordinate along the slider, and the bar runs 5 pixels on from it: a
// vertical slider 20 wide at position 30 fills y 30 to 35 over its whole width. The minimum and
// maximum positions are ignored, so a two- or three-value slider shows just this one bar.
void Orvanti_SliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
                          || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;

    g.setColour (slider.findColour (juce::Slider::trackColourId));

    if (vertical)
        g.fillRect (juce::Rectangle<float> ((float) x, sliderPos, (float) width, 5.0f));
    else
        g.fillRect (juce::Rectangle<float> (sliderPos, (float) y, 5.0f, (float) height));
}

// Empty, as is the thumb method below, so the framework's own track and thumb stay out when either
// is called.
void Orvanti_SliderLAF::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider&)
{
}

void Orvanti_SliderLAF::drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider&)
{
}

void Orvanti_SliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawArcKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}

//==============================================================================
Orvanti_ComboBoxLAF::Orvanti_ComboBoxLAF() = default;
Orvanti_ComboBoxLAF::~Orvanti_ComboBoxLAF() = default;

void Orvanti_ComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    KitComboBox::draw (g, width, height, box);
}

juce::Font Orvanti_ComboBoxLAF::getComboBoxFont (juce::ComboBox&)
{
    return getDefaultFont13();
}

void Orvanti_ComboBoxLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    KitComboBox::positionText (box, label, getComboBoxFont (box));
}

//==============================================================================
Orvanti_TextButtonLAF::Orvanti_TextButtonLAF() = default;
Orvanti_TextButtonLAF::~Orvanti_TextButtonLAF() = default;

// Image objects share their pixels when copied, so the caller's later edits to the same image can
// show here too.
void Orvanti_TextButtonLAF::setImages (const juce::Image& normal, const juce::Image& down, const juce::Image& over)
{
    normalImage = normal;
    downImage = down;
    overImage = over;
    useImages = true;
}

// The framework paints a text button's background first and its text second; with images this step
// draws nothing and drawButtonText paints the one picture.
void Orvanti_TextButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                  const juce::Colour& backgroundColour,
                                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! useImages)
        juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour,
                                                    shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void Orvanti_TextButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! useImages)
    {
        juce::LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // Down is tested first because a pressed button is normally under the mouse as well. The whole
    // image is scaled to the button without keeping its proportions, so a 120 by 40 image on a 60
    // by 60 button is squeezed to half its width and stretched to one and a half times its height.
    const auto& image = shouldDrawButtonAsDown          ? downImage
                        : shouldDrawButtonAsHighlighted ? overImage
                                                        : normalImage;

    // A null image for this state leaves the button blank.
    g.drawImage (image, 0, 0, button.getWidth(), button.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==============================================================================
Orvanti_ToggleButtonLAF::Orvanti_ToggleButtonLAF() = default;
Orvanti_ToggleButtonLAF::~Orvanti_ToggleButtonLAF() = default;
} // namespace parv
