/*
 * Declares three independent looks, for sliders, combo boxes and toggles, that override a few
 * drawing methods of the framework's V4 look and inherit the rest. Their sizes, fonts and accent
 * colour are public fields that are read anew at each draw or measurement, so a change shows at
 * the next repaint or menu layout without any setter. A component keeps a bare pointer to its
 * look, so the owner must keep the look alive until the component has let go of it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kesm
{
/** The band-filter range slider: a rounded track with a range bar between two thumbs,
    in the slider's own background, track and thumb colours. The slider runs on 0..1. */
class Punch_SliderLAF : public juce::LookAndFeel_V4
{
public:
    Punch_SliderLAF() = default;
    ~Punch_SliderLAF() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    // Corner radius in pixels, shared by the track, the bars and the thumbs.
    int cornerSize = 3;
    // Length of a thumb along the track, in pixels. Keep it even: the radius is a whole-number
    // half, so 7 would give 3, and a background moved left by 3 but widened by 7 would no longer
    // sit evenly around the track.
    int thumbSize = 8;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Punch_SliderLAF)
};

//==============================================================================
/** The stereo-mode box: a filled rounded box with its text centred and no arrow; its menu
    has the editor's menu look at a smaller size. */
class Punch_ComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    Punch_ComboBoxLAF() = default;
    ~Punch_ComboBoxLAF() override = default;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Sets the measured width of items and separators, not the height of drawn text.
    float menuFontHeight = 10.0f;
    // Besides the row height this decides the size of bold items, which are drawn at half of it: 8
    // for a row of 16.
    float menuItemHeight = 16.0f;
    // Cut to whole pixels when measured, so a value below 1 would give separators no height.
    float menuSeparatorHeight = 1.625f;
    // Its typeface and style count, not its height: each use sets a height of its own.
    juce::Font textFont;
    // Measures items with the bold prefix. They are drawn from textFont, so a change of typeface
    // belongs in both.
    juce::Font titleFont;
    // Hue, saturation and brightness, not red, green and blue: 0.1083333 of a turn is a hue of 39
    // degrees, a muted orange. The cast selects the constructor with a byte alpha; a plain 255
    // would fit the one with a float alpha equally well and be ambiguous.
    juce::Colour accentColour { 0.1083333f, 0.39f, 0.75f, (juce::uint8) 255 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Punch_ComboBoxLAF)
};

//==============================================================================
/** The panel's toggles: a filled rounded box whose fill and text colours swap with the state. */
class Punch_ToggleLAF : public juce::LookAndFeel_V4
{
public:
    Punch_ToggleLAF() = default;
    ~Punch_ToggleLAF() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // A toggle button paints itself through this one call, so it draws fill and text together,
    // while drawButtonBackground leaves the text to the base look.
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Punch_ToggleLAF)
};
} // namespace kesm
