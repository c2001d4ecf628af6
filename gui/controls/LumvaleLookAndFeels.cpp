/*
 * Draws an output fader, two drop-down menus and several small buttons. The menu looks send their
 * popup drawing through parv::PopupMenuDrawing with their own fonts, accent and metrics, and
 * differ mainly in how the closed box appears: one as text alone, the other as three bars. The
 * button looks leave the background step empty and paint in the text or toggle step, from the
 * button's state at that moment, so they keep no copy of that state themselves.
 */
#include "gui/controls/LumvaleLookAndFeels.h"

#include "core/Palette.h"
#include "core/Typefaces.h"
#include "gui/controls/CustomLookAndFeel.h"
#include "gui/controls/PopupMenuDrawing.h"

namespace lumvale
{
namespace
{
    // Both menus use the same two strings of Ms and can differ here only in the heights passed in.
    // The values are matched by position, so a new order of the struct's fields could mix up the
    // three floats without an error.
    parv::PopupMenuDrawing::Metrics toolbarMenuMetrics (float fontHeight, float itemHeight, float separatorHeight)
    {
        return { fontHeight, itemHeight, separatorHeight, "MMMMM", "MMMMMMMMMMMMMMMMM" };
    }

    void drawCentredText (juce::Graphics& g, juce::Button& button, juce::Colour colour, const juce::Font& font)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
    }
} // namespace

//==============================================================================
void OutputFaderLAF::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                       juce::Slider::SliderStyle, juce::Slider& slider)
{
    CustomLookAndFeel::drawFaderBar (g, width, height, slider);
}

void OutputFaderLAF::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                 juce::Slider::SliderStyle, juce::Slider&)
{
}

//==============================================================================
PresetMenuLAF::PresetMenuLAF()
    : regularFont (parv::getRegularFont13()),
      boldFont (parv::getBoldFont13())
{
}

PresetMenuLAF::~PresetMenuLAF() = default;

void PresetMenuLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

// The framework has two background entry points, with and without options; both fill the same way,
// so the menu looks alike whichever one is called.
void PresetMenuLAF::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                        const juce::PopupMenu::Options&)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

// Leaves out the shortcut text, the icon and the item's own text colour, so setting these on an
// item shows nothing.
void PresetMenuLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                       bool hasSubMenu, const juce::String& text, const juce::String&,
                                       const juce::Drawable*, const juce::Colour*)
{
    parv::PopupMenuDrawing::drawItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                      text, regularFont, accentColour);
}

void PresetMenuLAF::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName)
{
    parv::PopupMenuDrawing::drawSectionHeader (g, area, sectionName, regularFont);
}

// Ignores the framework's standard item height; the size comes from this look's own metrics and is
// returned through the two references.
void PresetMenuLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                               int& idealWidth, int& idealHeight)
{
    parv::PopupMenuDrawing::getIdealItemSize (text, isSeparator, regularFont, boldFont,
                                              toolbarMenuMetrics (menuFontHeight, menuItemHeight, menuSeparatorHeight),
                                              idealWidth, idealHeight);
}

void PresetMenuLAF::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font PresetMenuLAF::getComboBoxFont (juce::ComboBox&)
{
    return parv::getBoldFont12();
}

void PresetMenuLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // With no arrow to keep clear of, the label takes the whole box and its text sits in the true
    // middle.
    label.setBounds (box.getLocalBounds());
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, parv::Palette::menuPanel);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
SettingsMenuLAF::SettingsMenuLAF()
    : regularFont (parv::getRegularFont13()),
      boldFont (parv::getBoldFont13())
{
}

SettingsMenuLAF::~SettingsMenuLAF() = default;

void SettingsMenuLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

void SettingsMenuLAF::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                          const juce::PopupMenu::Options&)
{
    parv::PopupMenuDrawing::fillBackground (g, width, height);
}

// The same drawing as in PresetMenuLAF, but with this class's own font and accent; a change to how
// one menu calls it must be made in both to keep them alike.
void SettingsMenuLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text, const juce::String&,
                                         const juce::Drawable*, const juce::Colour*)
{
    parv::PopupMenuDrawing::drawItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                      text, regularFont, accentColour);
}

void SettingsMenuLAF::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    parv::PopupMenuDrawing::drawSectionHeader (g, area, sectionName, regularFont);
}

void SettingsMenuLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                 int& idealWidth, int& idealHeight)
{
    parv::PopupMenuDrawing::getIdealItemSize (text, isSeparator, regularFont, boldFont,
                                              toolbarMenuMetrics (menuFontHeight, menuItemHeight, menuSeparatorHeight),
                                              idealWidth, idealHeight);
}

void SettingsMenuLAF::drawComboBox (juce::Graphics& g, int width, int, bool, int, int, int, int, juce::ComboBox&)
{
    g.setColour (juce::Colours::white);

    // The bars cover y 0 to 3, 5 to 8 and 10 to 13 whatever the box's height, so a box lower than
    // 13 pixels cuts the bottom one.
    for (auto y : { 0, 5, 10 })
        g.fillRect (0, y, width, 3);
}

juce::Font SettingsMenuLAF::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (13.0f, juce::Font::plain);
}

void SettingsMenuLAF::positionComboBoxText (juce::ComboBox&, juce::Label& label)
{
    // The box shows only its bars, never the selected item's text.
    label.setColour (juce::Label::textColourId, juce::Colour (0x00000000));
}

//==============================================================================
void UndoButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

// The enabled state alone picks the colour; hovering and pressing change nothing.
void UndoButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawCentredText (g, button, button.isEnabled() ? parv::Palette::text : parv::Palette::textDim,
                     parv::getRegularFont9());
}

//==============================================================================
NextPresetButtonLAF::NextPresetButtonLAF (int directionToUse)
    : direction (directionToUse)
{
}

void NextPresetButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void NextPresetButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = button.getHeight();
    const auto midY = (float) (h / 2);
    juce::Path arrow;

    // Direction 0 points left, with the tip at the left edge and the base along the right; 1 is
    // the mirror image. Another value leaves the button blank. In a button 20 by 15 the tip of the
    // left arrow is at (0, 7), since the height is halved in whole pixels.
    if (direction == 0)
        arrow.addTriangle (0.0f, midY, w, (float) h, w, 0.0f);
    else if (direction == 1)
        arrow.addTriangle (w, midY, 0.0f, (float) h, 0.0f, 0.0f);
    else
        return;

    g.setColour (shouldDrawButtonAsHighlighted ? parv::Palette::accent : parv::Palette::panel);
    g.fillPath (arrow);
}

//==============================================================================
void CopyButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void CopyButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawCentredText (g, button, parv::Palette::textDim, parv::getRegularFont8());
}

//==============================================================================
void ABButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void ABButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto bounds = button.getLocalBounds();
    auto left = bounds;
    // removeFromRight also shrinks left, so the halves do not overlap: a width of 31 gives A 16
    // pixels and B 15.
    const auto right = left.removeFromRight (bounds.getWidth() / 2);
    const auto letterHeight = 0.65f * (float) bounds.getHeight();

    // The active letter is drawn in the embedded bold face: a bold flag on the regular face
    // would be looked up among the system's fonts.
    const auto regular = parv::getRegularFont13().withHeight (letterHeight);
    const auto bold = parv::getBoldFont13().withHeight (letterHeight);

    // Toggle on means B, so exactly one letter is bright and bold at a time.
    const auto bIsActive = button.getToggleState();

    auto drawLetter = [&g] (const juce::String& letter, juce::Rectangle<int> area, bool active,
                            const juce::Font& activeFont, const juce::Font& inactiveFont)
    {
        g.setColour (active ? parv::Palette::text : parv::Palette::textDim);
        g.setFont (active ? activeFont : inactiveFont);
        g.drawText (letter, area, juce::Justification::centred, false);
    };

    drawLetter ("A", left, ! bIsActive, bold, regular);
    drawLetter ("B", right, bIsActive, bold, regular);
    // The slash is centred over the whole button and passed as inactive, so it stays dim and
    // regular in both states.
    drawLetter ("/", bounds, false, bold, regular);
}

//==============================================================================
BypassButtonLAF::BypassButtonLAF()
{
    // The symbol is built once in a unit square and scaled when drawn. The bar is 0.1 wide with
    // corners of 0.05, so its ends are fully round.
    powerSymbol.addRoundedRectangle (0.45f, 0.0f, 0.1f, 0.47f, 0.05f);
    // Angles run clockwise from the top and carry one extra full turn: 6.597 to 12.252 is 18 to
    // 342 degrees, which leaves a gap for the bar. The inner arc, 0.085 inside, runs back from
    // about 335 to 25 degrees without starting a new shape, so the two arcs and the lines joining
    // them close into one ring-shaped band.
    powerSymbol.addArc (0.0f, 0.11f, 1.0f, 0.89f, 6.597345f, 12.252212f, true);
    powerSymbol.addArc (0.085f, 0.195f, 0.83f, 0.72f, 12.126548f, 6.723009f, false);
    powerSymbol.closeSubPath();
}

BypassButtonLAF::~BypassButtonLAF() = default;

void BypassButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void BypassButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The saved state takes the scale off again at the end, so later drawing on the same context
    // is unaffected. The unit square is stretched to the button's area, so a button 40 by 20 shows
    // a flattened symbol.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale ((float) button.getWidth(), (float) button.getHeight()));
    // Toggled on, the white drops to about 15 percent opacity (0x26 of 0xff); off, it is solid.
    g.setColour (button.getToggleState() ? juce::Colour (0x26ffffff) : juce::Colours::white);
    g.fillPath (powerSymbol);
}
} // namespace lumvale
