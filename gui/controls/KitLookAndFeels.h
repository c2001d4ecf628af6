#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
/** The kit's arc knob: a background arc over the whole rotary range in the slider's outline
    colour, a value arc in its fill colour (only while enabled) and a round thumb in its thumb
    colour, inset 2 pixels from the area, at most 4 pixels thick. */
void drawArcKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                  float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider);

/** The kit combo box: a thin rounded black outline and a small arrow in the box's arrow
    colour, 8 pixels from its right edge; its text left-aligned from 5 pixels in. */
namespace KitComboBox
{
    void draw (juce::Graphics& g, int width, int height, juce::ComboBox& box);
    void positionText (juce::ComboBox& box, juce::Label& label, const juce::Font& font);
} // namespace KitComboBox

//==============================================================================
/** A general look for a whole panel: light alert fonts, the kit combo box, the arc knob and
    white popup menus. */
class Orvanti_DefaultLAF : public juce::LookAndFeel_V4
{
public:
    Orvanti_DefaultLAF();
    ~Orvanti_DefaultLAF() override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_DefaultLAF)
};

//==============================================================================
/** The kit slider: a 5-pixel position bar in the track colour for linear sliders (no track,
    no thumb), the arc knob for rotary ones. */
class Orvanti_SliderLAF : public juce::LookAndFeel_V4
{
public:
    Orvanti_SliderLAF();
    ~Orvanti_SliderLAF() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_SliderLAF)
};

//==============================================================================
/** The kit combo box on its own. */
class Orvanti_ComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    Orvanti_ComboBoxLAF();
    ~Orvanti_ComboBoxLAF() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_ComboBoxLAF)
};

//==============================================================================
/** Draws a text button as the framework does until images are handed over; from then on as
    one of three images stretched over the whole button (down, else mouse over, else normal),
    with neither background nor text. */
class Orvanti_TextButtonLAF : public juce::LookAndFeel_V4
{
public:
    Orvanti_TextButtonLAF();
    ~Orvanti_TextButtonLAF() override;

    /** Switches to image drawing for good; neither repaints nor installs itself. */
    void setImages (const juce::Image& normal, const juce::Image& down, const juce::Image& over);

    bool isUsingImages() const noexcept { return useImages; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool useImages = false;
    juce::Image normalImage;
    juce::Image downImage;
    juce::Image overImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_TextButtonLAF)
};

//==============================================================================
/** The framework's toggle button, unchanged: a look of its own for the kit toggle to carry. */
class Orvanti_ToggleButtonLAF : public juce::LookAndFeel_V4
{
public:
    Orvanti_ToggleButtonLAF();
    ~Orvanti_ToggleButtonLAF() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_ToggleButtonLAF)
};
} // namespace parv
