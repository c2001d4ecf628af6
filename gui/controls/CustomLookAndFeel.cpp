/*
 * Paints and measures the framework's standard widgets in one palette and two fonts, all held in
 * public fields that are read at each call. Several methods work in pairs and must agree: tooltip
 * sizing and tooltip drawing break the text through the same helper, the button background and the
 * button text swap the same two colours, and the alert factory hides the children whose buttons
 * the alert painter then draws itself. Popup menus are forwarded to a shared drawing helper along
 * with this object's fonts and sizes, and linear sliders go to the static fader painter.
 */
#include "gui/controls/CustomLookAndFeel.h"

#include "gui/controls/PopupMenuDrawing.h"

#include <cmath>

namespace
{
// The text-editor highlight and background colour ids, reused as a text button's ink and paper.
constexpr int buttonInkColourId = juce::TextEditor::highlightColourId;
constexpr int buttonPaperColourId = juce::TextEditor::backgroundColourId;

// The heights are read from the look's public fields at each call, so a changed field takes effect
// the next time a menu item is measured.
parv::PopupMenuDrawing::Metrics menuMetrics (const CustomLookAndFeel& laf)
{
    return { laf.menuFontHeight, laf.menuItemHeight, laf.menuSeparatorHeight, "MMMMM", "MMMMMMMMMMMMMMMMM" };
}

constexpr float tooltipFontHeight = 11.0f;
// Its text is only measured, not drawn. Tooltip lines are centred, so the width of these three
// letters ends up as a margin split between left and right.
const juce::String tooltipPadding { "MMM" };

int tooltipLineHeight()
{
    // The cast truncates: 11 * 1.3 = 14.3 gives 14 pixels per line.
    return (int) (tooltipFontHeight * 1.3f);
}

// Rounds up, so a box made as wide as the result cannot be a fraction of a pixel too narrow for
// the text.
int measure (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** A tooltip's text in lines: one line when the padded text fits the width, else broken
    between words into lines that fit it with the padding. */
juce::StringArray tooltipLines (const juce::Font& font, const juce::String& text, int width)
{
    // Has to be the same measurement that getTooltipBounds uses for the width. A tip that was not
    // capped by its parent then compares equal here and stays on one line.
    if (measure (font, text + tooltipPadding) <= width)
        return { text };

    // May be zero or negative when the width is smaller than the padding. The loop still ends,
    // with each word on a line of its own.
    const auto maxLineWidth = width - measure (font, tooltipPadding);
    juce::StringArray lines;
    juce::String line;

    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        const auto longer = line.isEmpty() ? word : line + " " + word;

        // A line is closed only once it holds something, so an overlong first word does not leave
        // a blank line before it; such a word is kept whole and may exceed the width. With a limit
        // of 100, words 60, 30 and 50 wide and a space of 5: 60, then 95, then 150 is too much,
        // which gives two lines, the second holding the last word.
        if (line.isNotEmpty() && measure (font, longer) > maxLineWidth)
        {
            lines.add (line);
            line = word;
        }
        else
        {
            line = longer;
        }
    }

    // Adds the unfinished last line. The second test gives empty text one empty line, so callers
    // can rely on at least one line and a tooltip height above zero.
    if (line.isNotEmpty() || lines.isEmpty())
        lines.add (line);

    return lines;
}
} // namespace

// The fonts stay default-constructed here; the drawing code takes copies with its own heights, so
// a font assigned later contributes its typeface and style, not its size. The combo box text
// colour is copied into the colour table once, so a later change to accentColour does not reach
// it.
CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::ComboBox::textColourId, accentColour);
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

//==============================================================================
void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool, bool shouldDrawButtonAsDown)
{
    // Pressed and toggled-on look the same. drawButtonText repeats this test and must keep to it,
    // or the label would be drawn in the colour of its own background.
    const auto on = button.getToggleState() || shouldDrawButtonAsDown;
    const auto ink = button.findColour (buttonInkColourId);
    const auto paper = button.findColour (buttonPaperColourId);
    const auto bounds = button.getLocalBounds();

    g.setColour (on ? ink : paper);
    g.fillRoundedRectangle (bounds.toFloat(), buttonCornerSize);

    if (! on)
    {
        // The corner size of 3 gives an inset of 1 and a stroke of 1.5, which reaches 0.75
        // outwards from its path and so stays inside the button. An 80 x 24 button gets a 78 x 22
        // outline; the clamps stop a tiny button from producing a negative size.
        const auto inset = (int) (buttonCornerSize / 2.0f);
        const auto outline = juce::Rectangle<int> (inset, inset,
                                                   juce::jmax (0, bounds.getWidth() - 2 * inset),
                                                   juce::jmax (0, bounds.getHeight() - 2 * inset));
        g.setColour (ink);
        g.drawRoundedRectangle (outline.toFloat(), buttonCornerSize, buttonCornerSize / 2.0f);
    }
}

void CustomLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool, bool shouldDrawButtonAsDown)
{
    const auto on = button.getToggleState() || shouldDrawButtonAsDown;

    g.setColour (button.findColour (on ? buttonPaperColourId : buttonInkColourId));
    // Keeps the typeface already set in the graphics context and changes only the height; textFont
    // is not used for buttons.
    g.setFont (g.getCurrentFont().withHeight (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

void CustomLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto side = juce::jmin (w, h);
    const auto pad = (int) (0.1f * (float) h);
    // A 100 x 20 button has side 20 and pad 2, so the box is 16 x 16 at (2, 2). Width comes from
    // the shorter side and height from the button's height, so a button narrower than it is tall
    // gets a narrow box.
    const juce::Rectangle<int> box (pad, pad, juce::jmax (0, side - 2 * pad), juce::jmax (0, h - 2 * pad));
    const auto bh = (float) box.getHeight();

    g.setColour (juce::Colours::white);
    // The minimum of 1 keeps the edge visible on buttons less than 10 pixels high, where a tenth
    // of the height would truncate to zero.
    g.drawRect (box, (int) juce::jmax (0.1f * (float) h, 1.0f));
    g.drawRoundedRectangle (box.toFloat(), 0.1f * bh, 0.05f * bh);

    if (button.getToggleState())
    {
        // Continuing the 100 x 20 example: inset 3, origin 5, tick area 10 x 10, so the tick runs
        // from (5, 10) down to (9, 15) and up to (15, 5).
        const auto inset = (int) (0.2f * bh);
        const auto o = (float) (pad + inset);
        const auto tw = (float) juce::jmax (0, box.getWidth() - 2 * inset);
        const auto th = (float) juce::jmax (0, box.getHeight() - 2 * inset);

        juce::Path tick;
        tick.startNewSubPath (o, o + 0.5f * th);
        tick.lineTo (o + 0.4f * tw, o + th);
        tick.lineTo (o + tw, o);
        g.strokePath (tick, juce::PathStrokeType (0.13f * bh, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
    }

    // Limited to the room right of the box, so the text width cannot go negative. At 100 x 20 the
    // gap is 4 and the text starts at 24, 76 wide; at 20 x 20 both gap and text width are 0.
    const auto gap = juce::jmin (w - side, (int) (0.2f * (float) h));
    g.setFont (g.getCurrentFont().withHeight (0.9f * (float) h));
    g.drawText (button.getButtonText(), juce::Rectangle<int> (side + gap, 0, w - side - gap, h),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void CustomLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // Drawn over the editor's own area, wherever its parent has placed it.
    g.setColour (darkColour);
    g.fillRect (editor.getLocalBounds());
}

// Uses the editor's local bounds, as the background fill does, so the two cover the same area.
// Focus is not consulted, so the frame does not change with it.
void CustomLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    g.setColour (accentColour);
    g.drawRect (editor.getLocalBounds().toFloat(), 1.0f);
}

//==============================================================================
juce::AlertWindow* CustomLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                         const juce::String& button1, const juce::String& button2,
                                                         const juce::String& button3,
                                                         juce::MessageBoxIconType iconType,
                                                         int numButtons, juce::Component* associatedComponent)
{
    // The base class builds the window and its buttons, and the caller takes over the returned
    // pointer. The steps below touch only children that exist at this point; one added afterwards
    // keeps its own alpha and paints itself.
    auto* alert = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3,
                                                           iconType, numButtons, associatedComponent);

    // Set on the window itself, where they take precedence over the look's colour table;
    // drawAlertBox reads them back through findColour.
    alert->setColour (juce::AlertWindow::backgroundColourId, backgroundColour);
    alert->setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    alert->setColour (juce::AlertWindow::outlineColourId, accentColour);

    // The real children stay clickable but invisible: drawAlertBox paints the buttons.
    for (auto* child : alert->getChildren())
    {
        child->setAlpha (0.0f);
        child->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // The hover colour is painted by the alert window, not by the button. Without a repaint
        // when the mouse enters or leaves, the highlight would not follow the pointer.
        child->setRepaintsOnMouseActivity (true);
    }

    return alert;
}

void CustomLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // Overrides any outline colour given to this window since it was created.
    alert.setColour (juce::AlertWindow::outlineColourId, accentColour);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // Must come before the clip below, which would cut it off. The 2 pixel stroke is centred on
    // the window's edge, so its inner pixel is what shows, exactly the strip left free by reducing
    // the bounds by 1.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), 0.0f, 2.0f);

    const auto inner = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (inner);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (inner.toFloat(), 0.0f);

    auto iconSpaceUsed = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // In a 180 pixel high window this is min (130, 198) = 130. With extra components or more
        // than two buttons the text height limits it too: a 60 pixel text area gives 110.
        auto iconSize = juce::jmin (130, inner.getHeight() + 20);

        if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
            iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

        // The negative offset pushes a tenth of the icon past the top-left corner, where the clip
        // region trims it: size 130 is placed at (-13, -13) and ends at 117.
        const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
        juce::Path icon;
        juce::juce_wchar glyph;
        juce::Colour colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            glyph = '!';
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = accentColour;
        }
        else
        {
            // Whatever is neither a warning nor an info alert gets the question mark. These round
            // icons are drawn at about 30 % opacity (76 of 255), the warning triangle at full
            // opacity.
            glyph = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
            colour = accentColour.withAlpha ((juce::uint8) 0x4c);
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString (glyph),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);

        // Even-odd filling lets the glyph show as a hole in the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (colour);
        g.fillPath (icon);

        // A fixed shift whatever the icon's size: the text area starts at 1 + 80 = 81 while a 130
        // pixel icon reaches 117. The message therefore has to be painted after the icon.
        iconSpaceUsed = 80;
    }

    // A text layout carries its own colours, so the runs are recoloured rather than the context.
    const juce::Colour messageColour (0xffdbdbdb);

    // Changes the caller's layout in place; repeating it at the next paint gives the same result.
    for (auto& line : textLayout)
        for (auto* run : line.runs)
            run->colour = messageColour;

    g.setColour (messageColour);
    const juce::Rectangle<int> messageArea (inner.getX() + iconSpaceUsed, 30, inner.getWidth(),
                                            inner.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, messageArea.toFloat());

    // The first text button in child order gets the accent fill and the rest the background fill,
    // so reordering the children moves the emphasis.
    auto isFirstButton = true;

    for (auto* child : alert.getChildren())
    {
        auto* button = dynamic_cast<juce::TextButton*> (child);

        if (button == nullptr)
            continue;

        auto fill = isFirstButton ? accentColour : backgroundColour;
        const auto label = isFirstButton ? darkColour : accentColour;
        isFirstButton = false;

        // Brightens the button under the pointer by 32 %, capped at full brightness: the accent
        // goes from 0.75 to about 0.99, the background from 0.15 to about 0.2.
        if (button->isMouseOver (false))
            fill = juce::Colour (fill.getHue(), fill.getSaturation(),
                                 juce::jmin (1.0f, fill.getBrightness() * 1.32f), fill.getAlpha());

        // Bounds relative to the parent, which is the alert window being painted, so they can be
        // used in this context without an offset.
        const auto bounds = button->getBounds().toFloat();
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, 2.0f);
        g.setColour (accentColour);
        g.drawRoundedRectangle (bounds, 2.0f, 1.0f);
        g.setColour (label);
        g.setFont (textFont.withHeight (0.4f * bounds.getHeight()));
        g.drawText (button->getButtonText(), bounds, juce::Justification::centred, true);
    }
}

// The framework also lays out the alert's text with this font and the next one, so their heights
// affect the window's size as well as its look.
juce::Font CustomLookAndFeel::getAlertWindowTitleFont()
{
    return titleFont.withHeight (32.0f);
}

juce::Font CustomLookAndFeel::getAlertWindowFont()
{
    return textFont.withHeight (16.0f);
}

//==============================================================================
void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

// Does the same as the plain form, so a menu's background does not depend on which of the two the
// framework calls.
void CustomLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                            const juce::PopupMenu::Options&)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

// Shortcut text, icon and custom text colour are dropped here and do not reach the drawing helper.
void CustomLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String&,
                                           const juce::Drawable*, const juce::Colour*)
{
    parv::PopupMenuDrawing::drawItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                      text, textFont, accentColour);
}

void CustomLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    parv::PopupMenuDrawing::drawSectionHeader (g, area, sectionName, textFont);
}

// The framework's standard item height is ignored; the sizes come from menuMetrics, and the result
// is returned through the two references.
void CustomLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                   int& idealWidth, int& idealHeight)
{
    parv::PopupMenuDrawing::getIdealItemSize (text, isSeparator, textFont, titleFont, menuMetrics (*this),
                                              idealWidth, idealHeight);
}

//==============================================================================
void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox&)
{
    // Centres the arrow in a strip at the right edge. A 120 x 24 box gives 120 - 24 + 16 / 2 =
    // 104, so the triangle spans x 100 to 108 and y 11 to 17; its size is fixed, only its place
    // follows the box. No box background or frame is painted.
    const auto cx = width - height + juce::roundToInt (0.666 * height) / 2;
    const auto my = height / 2;

    juce::Path arrow;
    arrow.addTriangle ((float) (cx + 4), (float) (my - 1), (float) cx, (float) (my + 5),
                       (float) (cx - 4), (float) (my - 1));
    g.setColour (accentColour);
    g.fillPath (arrow);
}

void CustomLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setJustificationType (juce::Justification::right);
    // Leaves the right end, about as wide as the box is high, to the arrow: a 120 x 24 box gets a
    // 101 x 22 label whose right-aligned text ends beside it.
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 5, box.getHeight() - 2);
    // Multiplies before dividing to lose less to integer division: a height of 26 gives 17,
    // whereas 26 / 3 * 2 would give 16.
    label.setFont (juce::Font ((float) ((2 * box.getHeight()) / 3), juce::Font::plain));
}

//==============================================================================
void CustomLookAndFeel::drawFaderBar (juce::Graphics& g, int width, int height, juce::Slider& slider)
{
    const auto v = (float) slider.getValue();
    // A 30 pixel wide fader has a 6 pixel track starting at x = 12.
    const auto trackW = (int) (0.2f * (float) width);
    const auto trackX = (int) (0.5f * (float) (width - trackW));

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRect (trackX, 0, trackW, height);

    // The y axis points down, so the filled part starts at the value and runs to the bottom:
    // height 200 and value 0.75 give top 50 and a fill 150 high.
    const auto top = (int) ((float) height - (float) height * v);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRect (trackX, top, trackW, juce::jmax (0, height - top));

    // A meter is the same bar without a thumb, so it has to leave before the thumb is drawn.
    if (slider.getName() == "_meter_")
        return;

    const auto w = (float) width;
    const auto thumbH = w / 2.25f;
    // Scales over the height less the thumb, so the thumb stays wholly inside at both ends. For 30
    // x 200 at 0.75 it spans about 46.7 to 60 and covers the fill's upper edge at 50, as it does
    // for any value from 0 to 1.
    const auto thumbY = ((float) height - thumbH) * (1.0f - v);
    const juce::Rectangle<float> thumb (0.0f, thumbY, w, thumbH);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (thumb, w / 10.0f);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    // Shrinking by half the stroke width keeps the outline within the thumb: at width 30 the
    // stroke is 2 and the reduction 1.
    g.drawRoundedRectangle (thumb.reduced (w / 30.0f), w / 10.0f, w / 15.0f);
}

// Position and style arguments are ignored: drawFaderBar reads the slider's value itself and draws
// a vertical bar from the origin, even for a horizontal style.
void CustomLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    drawFaderBar (g, width, height, slider);
}

// Left empty because drawFaderBar paints the track itself.
void CustomLookAndFeel::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider&)
{
}

//==============================================================================
juce::Rectangle<int> CustomLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    const auto font = textFont.withHeight (tooltipFontHeight);
    // Capping at the parent's width is what makes a long tip wrap. The framework hands the
    // resulting size to drawTooltip, which breaks the text again from that width.
    const auto w = juce::jmin (measure (font, tipText + tooltipPadding), parentArea.getWidth());
    const auto h = tooltipLineHeight() * tooltipLines (font, tipText, w).size();
    // Opens towards the middle: in a parent spanning 0 to 800, a pointer at 100 puts the left edge
    // at 120, and one at 700 puts the right edge at 700.
    const auto x = screenPos.x < parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x + 20
                                                                                 : screenPos.x - w;

    // Above the pointer, its lowest line where a one-line tip sits; then moved as far as it
    // takes to lie wholly inside the parent area, which clips whatever is outside it.
    const juce::Rectangle<int> tip (x, screenPos.y - 20 - 11 + tooltipLineHeight() - h, w, h);
    // With 14 pixel lines, a one-line tip starts 31 above the pointer and a three-line tip 59
    // above, so both end 17 above it before being moved.
    return tip.constrainedWithin (parentArea);
}

void CustomLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> area (0, 0, width, height);

    g.setColour (darkColour);
    g.fillRect (area);

    const auto font = textFont.withHeight (tooltipFontHeight);
    // Needs the same font and width as getTooltipBounds; otherwise the line count could differ
    // from the one the height was made for.
    const auto lines = tooltipLines (font, text, width);
    // A single line takes the full height and is centred in it. Several lines use the measured
    // line height, and the block is centred as a whole: three lines in 42 pixels start at 0.
    const auto lineHeight = lines.size() > 1 ? tooltipLineHeight() : height;
    auto top = (height - lineHeight * lines.size()) / 2;

    g.setFont (font);
    g.setColour (juce::Colours::white);

    for (const auto& line : lines)
    {
        g.drawText (line, juce::Rectangle<int> (0, top, width, lineHeight), juce::Justification::centred, false);
        top += lineHeight;
    }

    // The frame comes last so that neither the background nor the text covers it.
    g.setColour (accentColour);
    g.drawRect (area.toFloat(), 0.5f);
}

//==============================================================================
void CustomLookAndFeel::drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&)
{
}

// Draws in the column's own coordinates, with (0, 0) as its top-left corner. The column flags are
// ignored, so no sort arrow appears.
void CustomLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                               const juce::String& columnName, int, int width, int height,
                                               bool, bool, int)
{
    g.setFont (titleFont.withHeight (0.6f * (float) height));
    g.setColour (juce::Colours::white);
    g.drawText (columnName, 0, 0, width, height, juce::Justification::centred, true);

    if (width > 0)
    {
        g.setColour (accentColour);
        // One pixel along the bottom, row 24 of a 25 pixel header. It spans the full column width,
        // so the lines of adjoining columns meet.
        g.fillRect (0, height - 1, width, 1);
    }
}
