/*
 * Draws sliders, a combo box with its menu, and toggles as flat rounded boxes. The slider code
 * takes positions from the slider's values rather than from the pixel positions the framework
 * passes, so it needs a slider on 0..1. drawLinearSlider is the entry point there: it lays down
 * the background, then either a range bar with two thumbs or a value bar with one. Menu and knob
 * drawing are handed to helpers shared with other looks, with the fonts, sizes and accent colour
 * held here.
 */
#include "gui/controls/PunchLookAndFeels.h"

#include "core/Palette.h"
#include "core/Typefaces.h"
#include "gui/controls/KitLookAndFeels.h"
#include "gui/controls/PopupMenuDrawing.h"

namespace kesm
{
namespace
{
    // Chooses the axis for the thumb and the value bar; a style not named here is treated as
    // horizontal.
    bool isVertical (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
               || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
    }
} // namespace

//==============================================================================
int Punch_SliderLAF::getSliderThumbRadius (juce::Slider&)
{
    // The framework's default layout insets a horizontal slider's track by this radius at both
    // ends, and the drawing below counts on it: with a thumbSize of 8 the track starts at x = 4.
    return thumbSize / 2;
}

void Punch_SliderLAF::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                  float, float, float, juce::Slider::SliderStyle,
                                                  juce::Slider& slider)
{
    const auto r = getSliderThumbRadius (slider);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    // Widens the inset track back to the slider's full width: x = 4 and a width of 100 give a box
    // from 0 to 108.
    g.fillRoundedRectangle (juce::Rectangle<int> (x - r, y, width + thumbSize, height).toFloat(), (float) cornerSize);
}

void Punch_SliderLAF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                             float, float, float, juce::Slider::SliderStyle style,
                                             juce::Slider& slider)
{
    const auto v = (float) slider.getValue();
    const auto r = (float) getSliderThumbRadius (slider);
    // In the horizontal case x is not added, because it equals the thumb radius: a left edge at
    // width * v puts the thumb's centre at x + width * v. With a width of 100 and v = 0.5 the
    // thumb covers 50 to 58, around 54.
    const auto thumb = isVertical (style)
                           ? juce::Rectangle<float> ((float) x, (float) height * v - r, (float) width, (float) thumbSize)
                           : juce::Rectangle<float> ((float) width * v, (float) y, (float) thumbSize, (float) height);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (thumb, (float) cornerSize);
}

void Punch_SliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);

    const auto corner = (float) cornerSize;
    const auto w = (float) width;

    if (style == juce::Slider::TwoValueHorizontal)
    {
        // This style holds two values instead of one, so the minimum and maximum are read in place
        // of getValue.
        const auto lo = (float) slider.getMinValue();
        const auto hi = (float) slider.getMaxValue();
        const auto top = (float) y;
        const auto h = (float) height;
        const auto size = (float) thumbSize;

        g.setColour (slider.findColour (juce::Slider::trackColourId));
        // The bar runs from the left edge of the low thumb to the right edge of the high one,
        // hence the extra thumb size. With w = 100, lo = 0.2 and hi = 0.6 it covers 20 to 68, and
        // the thumbs then drawn over its ends cover 20 to 28 and 60 to 68.
        g.fillRoundedRectangle (w * lo, top, (hi - lo) * w + size, h, corner);

        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillRoundedRectangle (w * lo, top, size, h, corner);
        g.fillRoundedRectangle (w * lo + (hi - lo) * w, top, size, h, corner);
        return;
    }

    // Other styles keep the background colour for the value bar, so it only shows where that
    // colour is translucent.
    const auto v = (float) slider.getValue();
    const auto r = (float) getSliderThumbRadius (slider);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));

    // The horizontal bar starts at the slider's outer edge and ends under the thumb's centre: x =
    // 4, w = 100 and v = 0.5 give a bar from 0 to 54.
    if (isVertical (style))
        g.fillRoundedRectangle ((float) x, (float) y, w, v * (float) height, corner);
    else
        g.fillRoundedRectangle ((float) x - r, (float) y, v * w + r, (float) height, corner);

    // Comes last so that the thumb lies over the end of the value bar.
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void Punch_SliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    // cornerSize and thumbSize play no part here: the knob helper gets just the geometry and the
    // slider.
    parv::drawArcKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}

//==============================================================================
void Punch_ComboBoxLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

void Punch_ComboBoxLAF::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                            const juce::PopupMenu::Options&)
{
    // Repeats the fill of the overload without options, so the menu looks the same whichever of
    // the two is called.
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

void Punch_ComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String&,
                                           const juce::Drawable*, const juce::Colour*)
{
    // textFont is the base for bold items. The shortcut text, icon and text colour passed in by
    // the framework are not drawn.
    parv::PopupMenuDrawing::drawItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                      text, textFont, accentColour);
}

void Punch_ComboBoxLAF::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    parv::PopupMenuDrawing::drawSectionHeader (g, area, sectionName, textFont);
}

void Punch_ComboBoxLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                   int& idealWidth, int& idealHeight)
{
    // The standard item height offered by the framework is ignored in favour of this look's own
    // sizes. Two letters pad the text, and an item is at least six of them wide.
    const parv::PopupMenuDrawing::Metrics metrics { menuFontHeight, menuItemHeight, menuSeparatorHeight,
                                                    "MM", "MMMMMM" };
    parv::PopupMenuDrawing::getIdealItemSize (text, isSeparator, textFont, titleFont, metrics,
                                              idealWidth, idealHeight);
}

void Punch_ComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
}

juce::Font Punch_ComboBoxLAF::getComboBoxFont (juce::ComboBox&)
{
    return parv::getRegularFont9();
}

void Punch_ComboBoxLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // With no arrow to leave room for, the label takes the whole box, which centres the text over
    // the full width.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, box.findColour (juce::ComboBox::textColourId));
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void Punch_ToggleLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The toggle state alone picks the fill; hovering and pressing change nothing.
    g.setColour (button.getToggleState() ? parv::Palette::accent : parv::Palette::panel);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 3.0f);
}

void Punch_ToggleLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto on = button.getToggleState();

    g.setColour (on ? parv::Palette::accent : parv::Palette::panel);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 3.0f);

    // The text takes whichever of the two colours the fill does not use, so it stands out in both
    // states.
    g.setColour (on ? parv::Palette::panel : parv::Palette::accent);
    g.setFont (parv::getRegularFont9());
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
} // namespace kesm
