/*
 * Declares JUCE look-and-feel classes that each replace the stock drawing of one kind of control,
 * from faders and combo boxes to text and toggle buttons. All of them derive from LookAndFeel_V4,
 * so hooks they leave alone keep the framework's behaviour. Control runs from JUCE inwards: a
 * component calls the hooks of its installed object when it lays out, paints or opens a menu, and
 * passes itself or the needed data as arguments. setLookAndFeel takes no ownership, so an object
 * has to outlive its use by a component or be uninstalled first.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumvale
{
/** The main panel's faders: the editor-wide fader bar, without a separate background. */
class OutputFaderLAF : public juce::LookAndFeel_V4
{
public:
    // The macro below declares the copy constructor, which suppresses the implicit default
    // constructor, so it has to be requested here.
    OutputFaderLAF() = default;
    ~OutputFaderLAF() override = default;

    // The three positions are pixel coordinates, not parameter values. On a vertical slider they
    // shrink as the value rises: with y 10 and height 100, the middle of the travel arrives as 60.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    // juce::Slider itself calls only drawLinearSlider; this hook is reached from look-and-feel
    // drawing code, so its output appears only where that code calls it.
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputFaderLAF)
};

//==============================================================================
/** The toolbar's preset box: only its centred label shows; its menu is the editor's menu look. */
class PresetMenuLAF : public juce::LookAndFeel_V4
{
public:
    // A ComboBox hands its own look to the menu it opens, so one installed object serves both the
    // closed box and the popup.
    PresetMenuLAF();
    ~PresetMenuLAF() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // JUCE's menu window paints through this form, whose inherited version merely forwards to the
    // plain one above.
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    // For a separator the text is empty. icon and textColour are null when the item has none of
    // its own, so test them before use.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    // Called while the menu is laid out, before any item is drawn. The results go back through the
    // two references as whole pixels, so a fractional height such as 1.625 becomes 1 if truncated
    // and 2 if rounded.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // The button rectangle is whatever lies to the right of the label, so it depends on
    // positionComboBoxText: in a box 100 wide, a label ending at 70 gives buttonX 70 and buttonW
    // 30, and a label filling the box gives a width of 0.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // Runs when the box is resized. The inherited version also gives the label the font from
    // getComboBoxFont, so an override must do the same for that font to take effect.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    float menuFontHeight = 14.0f;
    float menuItemHeight = 30.0f;
    float menuSeparatorHeight = 1.625f;
    juce::Font regularFont;
    juce::Font boldFont;
    // Four floats select the hue, saturation, brightness and alpha constructor: hue 0.1083333 is
    // 39 degrees, which gives a muted gold of about 191, 165, 117 in RGB.
    juce::Colour accentColour { 0.1083333f, 0.39f, 0.75f, 1.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenuLAF)
};

//==============================================================================
/** The toolbar's settings box: three white bars that open the editor's menu look. */
class SettingsMenuLAF : public juce::LookAndFeel_V4
{
public:
    // This class shares no base with PresetMenuLAF although it declares the same menu hooks and
    // default values, so a change to those values must be made in both for the menus to keep
    // matching.
    SettingsMenuLAF();
    ~SettingsMenuLAF() override;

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

    float menuFontHeight = 14.0f;
    float menuItemHeight = 30.0f;
    float menuSeparatorHeight = 1.625f;
    juce::Font regularFont;
    juce::Font boldFont;
    juce::Colour accentColour { 0.1083333f, 0.39f, 0.75f, 1.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMenuLAF)
};

//==============================================================================
/** Undo and redo: small text that dims while there is nothing to undo or redo. */
class UndoButtonLAF : public juce::LookAndFeel_V4
{
public:
    UndoButtonLAF() = default;
    ~UndoButtonLAF() override = default;

    // A TextButton calls this first and drawButtonText second, so the text lands on top.
    // backgroundColour is already chosen by the button from its on or off colour.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoButtonLAF)
};

//==============================================================================
/** The preset arrows: a filled triangle pointing left (direction 0) or right (direction 1). */
class NextPresetButtonLAF : public juce::LookAndFeel_V4
{
public:
    // There is no default constructor, so each object gets its direction when it is made.
    explicit NextPresetButtonLAF (int direction);
    ~NextPresetButtonLAF() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Belongs to the look, not to the button: one object installed on both arrows would draw them
    // alike, so each direction needs its own instance. Assigning it later repaints nothing by
    // itself.
    int direction;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NextPresetButtonLAF)
};

//==============================================================================
/** The A/B copy button: its text alone, small and dim. */
class CopyButtonLAF : public juce::LookAndFeel_V4
{
public:
    CopyButtonLAF() = default;
    ~CopyButtonLAF() override = default;

    // Without this override the inherited version would fill and outline a box behind the text.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopyButtonLAF)
};

//==============================================================================
/** The A/B toggle: "A / B" with the active slot's letter bright and bold. */
class ABButtonLAF : public juce::LookAndFeel_V4
{
public:
    ABButtonLAF() = default;
    ~ABButtonLAF() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // A ToggleButton paints entirely through this call, which would otherwise draw a tick box. The
    // on or off state is not an argument; it is read from the button with getToggleState.
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABButtonLAF)
};

//==============================================================================
/** The bypass toggle: a power symbol stretched over the button, faint while bypassed. */
class BypassButtonLAF : public juce::LookAndFeel_V4
{
public:
    BypassButtonLAF();
    ~BypassButtonLAF() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The symbol in the unit square. */
    juce::Path powerSymbol;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassButtonLAF)
};
} // namespace lumvale
