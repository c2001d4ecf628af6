/*
 * Renders menus, buttons, sliders, tooltips, an alert and the logo into images and checks single
 * pixels, peak opacity or painted bounds. Apart from component snapshots, drawing goes through one
 * helper that takes a callback, and other helpers reduce an image to a value that can be compared
 * in spite of antialiased edges. The popup menu tests loop over a table of looks with their
 * expected metrics. The alert test changes the process-wide default look and has to put it back
 * before it ends.
 */
#include "core/Palette.h"
#include "core/Typefaces.h"
#include "gui/controls/CustomLookAndFeel.h"
#include "gui/controls/LumvaleLookAndFeels.h"
#include "gui/controls/PunchLookAndFeels.h"
#include "gui/editor/ParlovaneLogo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// The fill expected for separators and highlighted menu items, the same value the
// CustomLookAndFeel test checks as its accentColour.
const juce::Colour accent { 0xffbfa575 };

juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // Starts fully transparent, so alpha 0 later means that nothing was drawn at a pixel.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

/** Equal but for a few steps of edge antialiasing. */
bool isNear (juce::Colour a, juce::Colour b)
{
    // A channel may differ by 4 at most, alpha included: 0x80 matches 0x84 but not 0x85.
    auto close = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= 4; };
    return close (a.getAlpha(), b.getAlpha()) && close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen())
           && close (a.getBlue(), b.getBlue());
}

// Peak opacity in the area, 0 when nothing is painted there. Text at a reduced alpha lowers the
// peak in proportion, so dimmed and full text can be compared without knowing which pixels a glyph
// covers.
juce::uint8 maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::uint8 result = 0;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, image.getPixelAt (x, y).getAlpha());

    return result;
}

/** The smallest rectangle holding every pixel that is not fully transparent. */
juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    // Grows from the first painted pixel: pixels at (2, 3) and (5, 4) give x 2, y 3, width 4,
    // height 2. A blank image leaves it empty, and tests use that to show that nothing was drawn.
    juce::Rectangle<int> result;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                result = result.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : result.getUnion ({ x, y, 1, 1 });

    return result;
}

// One row of the menu table: a look and the metrics its items are expected to have.
struct MenuLook
{
    const char* name;
    // A factory and not an instance, so each test works on a fresh look.
    std::function<std::unique_ptr<juce::LookAndFeel_V4>()> make;
    int itemHeight;
    int separatorWidth;
    // Font height for measuring widths, separate from the height text is drawn at.
    float measuringHeight;
    // Appended to an item's text before measuring, to leave room around it.
    const char* padding;
    // Its measured width is the least an item gets, however short the text.
    const char* minimumText;
};

// The first three looks share their metrics; the last is a compact one, with items 16 high against
// 30.
std::vector<MenuLook> menuLooks()
{
    return {
        { "CustomLookAndFeel", [] { return std::make_unique<CustomLookAndFeel>(); }, 30, 56, 14.0f, "MMMMM",
          "MMMMMMMMMMMMMMMMM" },
        { "SettingsMenuLAF", [] { return std::make_unique<lumvale::SettingsMenuLAF>(); }, 30, 56, 14.0f, "MMMMM",
          "MMMMMMMMMMMMMMMMM" },
        { "PresetMenuLAF", [] { return std::make_unique<lumvale::PresetMenuLAF>(); }, 30, 56, 14.0f, "MMMMM",
          "MMMMMMMMMMMMMMMMM" },
        { "Punch_ComboBoxLAF", [] { return std::make_unique<kesm::Punch_ComboBoxLAF>(); }, 16, 40, 10.0f, "MM",
          "MMMMMM" },
    };
}

juce::Font regularMeasuringFont (juce::LookAndFeel_V4& laf)
{
    // These two looks measure with the regular face, the others with a default-constructed font.
    // The caller sets the height, so the 13 in the name has no effect here. A new look that
    // measures with another face needs its own case, or the expected widths will be off.
    if (dynamic_cast<lumvale::SettingsMenuLAF*> (&laf) != nullptr || dynamic_cast<lumvale::PresetMenuLAF*> (&laf) != nullptr)
        return parv::getRegularFont13();

    return {};
}
} // namespace

//==============================================================================
TEST (PopupMenuLooks, ItemSizesFollowEachLooksMetrics)
{
    for (const auto& look : menuLooks())
    {
        SCOPED_TRACE (look.name);
        auto laf = look.make();
        int w = 0, h = 0;

        // The 99 is the standard item height a menu would offer; a separator ignores it and is 1
        // high.
        laf->getIdealPopupMenuItemSize ({}, true, 99, w, h);
        EXPECT_EQ (w, look.separatorWidth);
        EXPECT_EQ (h, 1);

        // A short text gets the minimum width; every item has the look's height, whatever the menu asks.
        const auto font = regularMeasuringFont (*laf).withHeight (look.measuringHeight);
        laf->getIdealPopupMenuItemSize ("x", false, 99, w, h);
        EXPECT_EQ (w, (int) std::ceil (font.getStringWidthFloat (look.minimumText)));
        EXPECT_EQ (h, look.itemHeight);

        const juce::String longText ("A rather long item text that needs more room");
        laf->getIdealPopupMenuItemSize (longText, false, 5, w, h);
        EXPECT_EQ (w, (int) std::ceil (font.getStringWidthFloat (longText + look.padding)));
        EXPECT_EQ (h, look.itemHeight);

        // A bold item is measured on its whole text, prefix included.
        int boldWidth = 0;
        laf->getIdealPopupMenuItemSize ("<b>" + longText, false, 5, boldWidth, h);
        EXPECT_GT (boldWidth, w);
    }
}

TEST (PopupMenuLooks, ItemsAreDrawnAlike)
{
    for (const auto& look : menuLooks())
    {
        SCOPED_TRACE (look.name);
        auto laf = look.make();
        // The looks are all drawn into the same area, even the one whose own items are 16 high,
        // because sizes inside an item follow the area given. The five flags in the calls below
        // are separator, active, highlighted, ticked and sub-menu, in that order.
        const juce::Rectangle<int> area (0, 0, 200, 30);

        const auto separator = render (200, 30, [&] (juce::Graphics& g)
                                       { laf->drawPopupMenuItem (g, area, true, true, false, false, false, "x", {},
                                                                 nullptr, nullptr); });
        EXPECT_EQ (separator.getPixelAt (100, 15), accent);
        EXPECT_EQ (separator.getPixelAt (0, 0), accent);

        const auto background = render (50, 40, [&] (juce::Graphics& g)
                                        { laf->drawPopupMenuBackgroundWithOptions (g, 50, 40, {}); });
        EXPECT_EQ (background.getPixelAt (25, 20), juce::Colours::white);

        // Inactive text is translucent black, and a highlight still fills an inactive item.
        const auto inactive = render (200, 30, [&] (juce::Graphics& g)
                                      { laf->drawPopupMenuItem (g, area, false, false, false, false, false, "MMMM", {},
                                                                nullptr, nullptr); });
        const auto activeAlpha = (float) maxAlpha (render (200, 30, [&] (juce::Graphics& g)
                                                          { laf->drawPopupMenuItem (g, area, false, true, false, false, false,
                                                                                    "MMMM", {}, nullptr, nullptr); }),
                                                   area);
        EXPECT_GT (activeAlpha, 240.0f);
        // Inactive text has 0x73 / 255 = 0.45 of the active text's opacity, so an active peak of
        // 255 gives 115. The ratio is applied to the measured peak, because glyphs may not cover
        // any pixel completely.
        EXPECT_NEAR ((float) maxAlpha (inactive, area), activeAlpha * (float) 0x73 / 255.0f, 2.0f);

        const auto highlighted = render (200, 30, [&] (juce::Graphics& g)
                                         { laf->drawPopupMenuItem (g, area, false, false, true, false, false, "M", {},
                                                                   nullptr, nullptr); });
        // The corner pixel is clear of the letter, so it shows the highlight alone.
        EXPECT_EQ (highlighted.getPixelAt (2, 2), accent);

        // The sub-menu arrow's tip lies at width - 0.375 height - 4.
        const auto subMenu = render (200, 30, [&] (juce::Graphics& g)
                                     { laf->drawPopupMenuItem (g, area, false, true, false, false, true, "", {},
                                                               nullptr, nullptr); });
        // 200 - 11.25 - 4 = 184.75, cut to 184: column 181 is inside the arrow and column 185 just
        // past its tip.
        const auto tipX = 200.0f - 0.375f * 30.0f - 4.0f;
        EXPECT_EQ (subMenu.getPixelAt ((int) tipX - 3, 15), juce::Colours::black);
        EXPECT_EQ (subMenu.getPixelAt ((int) tipX + 1, 15).getAlpha(), 0);

        // A "<b>" item is drawn as the bare word in the embedded bold face, half the item height
        // high: never in a bold face looked up among the system's fonts.
        const auto withPrefix = render (200, 30, [&] (juce::Graphics& g)
                                        { laf->drawPopupMenuItem (g, area, false, true, false, false, false, "<b>Word",
                                                                  {}, nullptr, nullptr); });
        const auto bareWord = render (200, 30, [&] (juce::Graphics& g)
                                      {
                                          g.setFont (parv::getBoldFont13().withHeight (15.0f));
                                          g.drawText ("Word", area, juce::Justification::centred, true);
                                      });
        // Bounds are compared, not pixels: a prefix drawn as text would widen the area, and
        // another text height would change it too.
        EXPECT_EQ (paintedArea (withPrefix), paintedArea (bareWord));

        // The current choice of a combo box (the GUI size in the settings menu) is ticked at the
        // item's left end, in the item's text colour, also on a highlighted item.
        for (const auto onHighlight : { false, true })
        {
            // Drawing the same item with and without the tick leaves the tick as the sole
            // difference, whatever the background and text look like.
            auto item = [&] (bool isTicked)
            {
                return render (200, 30, [&] (juce::Graphics& g)
                               { laf->drawPopupMenuItem (g, area, false, true, onHighlight, isTicked, false, "125%", {},
                                                         nullptr, nullptr); });
            };

            const auto ticked = item (true);
            const auto plain = item (false);
            // A square of the item's height at the left end; a changed pixel outside it means that
            // the tick is misplaced or has shifted the text.
            const juce::Rectangle<int> tickBox (0, 0, 30, 30);
            int tickPixels = 0;

            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 200; ++x)
                    if (ticked.getPixelAt (x, y) != plain.getPixelAt (x, y))
                    {
                        ++tickPixels;
                        EXPECT_TRUE (tickBox.contains (x, y)) << x << ", " << y;
                    }

            EXPECT_GT (tickPixels, 20) << "highlighted " << onHighlight;

            // Drawn in the text's black: its most covered pixels are black.
            auto darkest = 3 * 255;

            // The search starts from the sum for white, 765, so the check fails when no pixel is
            // opaque enough. On a highlighted item the accent fill sums to 191 + 165 + 117 = 473,
            // far above the limit of 60, so it cannot pass for the tick.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x)
                    if (const auto c = ticked.getPixelAt (x, y); c.getAlpha() > 200)
                        darkest = juce::jmin (darkest, (int) c.getRed() + (int) c.getGreen() + (int) c.getBlue());

            EXPECT_LT (darkest, 60) << "highlighted " << onHighlight;
        }
    }
}

//==============================================================================
TEST (CustomLookAndFeel, ColoursAndRegisteredComboTextColour)
{
    CustomLookAndFeel laf;
    EXPECT_EQ (laf.accentColour.getARGB(), 0xffbfa575u);
    EXPECT_EQ (laf.backgroundColour.getARGB(), 0xff252526u);
    EXPECT_EQ (laf.findColour (juce::ComboBox::textColourId), laf.accentColour);
    EXPECT_DOUBLE_EQ (laf.textFont.getHeight(), 14.0);
}

TEST (CustomLookAndFeel, TextButtonSwapsInkAndPaperWhenOnOrPressed)
{
    CustomLookAndFeel laf;
    juce::TextButton button ("b");
    button.setSize (60, 20);
    // The look reads its colours from the text editor ids: highlight is the ink and background the
    // paper. The green passed to the call differs from both and appears in none of the expected
    // pixels.
    button.setColour (juce::TextEditor::highlightColourId, juce::Colours::red);
    button.setColour (juce::TextEditor::backgroundColourId, juce::Colours::blue);

    auto draw = [&] (bool down)
    {
        return render (60, 20, [&] (juce::Graphics& g)
                       { laf.drawButtonBackground (g, button, juce::Colours::green, false, down); });
    };

    // The paper is pure blue, so a red channel above 0xb0 near the edge must come from the
    // outline, even where its line covers the pixel only partly.
    auto outlineIsInk = [] (const juce::Image& image) { return image.getPixelAt (30, 1).getRed() > 0xb0; };

    const auto off = draw (false);
    EXPECT_EQ (off.getPixelAt (30, 10), juce::Colours::blue);
    EXPECT_TRUE (outlineIsInk (off));

    // Pressed or toggled on: filled with ink, no outline on paper to be seen.
    const auto pressed = draw (true);
    EXPECT_EQ (pressed.getPixelAt (30, 10), juce::Colours::red);
    EXPECT_EQ (pressed.getPixelAt (30, 1), juce::Colours::red);

    // The next draw passes down as false, so the fill comes from the toggle state alone.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (draw (false).getPixelAt (30, 10), juce::Colours::red);
}

TEST (CustomLookAndFeel, ToggleBoxSitsLeftAndTicksOnlyWhenOn)
{
    CustomLookAndFeel laf;
    juce::ToggleButton toggle;
    toggle.setSize (200, 40);

    auto boxInside = [&]
    {
        const auto image = render (200, 40, [&] (juce::Graphics& g) { laf.drawToggleButton (g, toggle, false, false); });
        // The 16 by 16 middle of the box, inside its outline; while off it stays transparent, with
        // neither fill nor tick.
        return maxAlpha (image, { 12, 12, 16, 16 });
    };

    EXPECT_EQ (boxInside(), 0);
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (boxInside(), 200);
}

TEST (CustomLookAndFeel, TooltipSitsBesideTheMouseWhollyInsideTheParent)
{
    CustomLookAndFeel laf;
    // The centre lies at 191.5, which puts the mouse positions 100 and 190 left of it and 300
    // right.
    const juce::Rectangle<int> parent (0, 0, 383, 444);
    const auto font = laf.textFont.withHeight (11.0f);
    // A one-line tooltip is as wide as its text plus three Ms, rounded up.
    const auto widthOf = [&] (const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text + "MMM")); };
    const juce::String tip ("Sets the punchiness of the punch effect");
    const auto w = widthOf (tip);

    // Left of the centre it starts 20 right of the mouse, right of it it ends at the mouse,
    // 31 above it, one line high.
    EXPECT_EQ (laf.getTooltipBounds (tip, { 100, 120 }, parent), juce::Rectangle<int> (120, 89, w, 14));
    EXPECT_EQ (laf.getTooltipBounds (tip, { 300, 120 }, parent), juce::Rectangle<int> (300 - w, 89, w, 14));

    // Just left of the centre it would run past the right edge: it moves left to end there.
    EXPECT_EQ (laf.getTooltipBounds (tip, { 190, 120 }, parent), juce::Rectangle<int> (383 - w, 89, w, 14));
    // Near the top it moves down into the parent.
    EXPECT_EQ (laf.getTooltipBounds ("tip", { 300, 10 }, parent).getY(), 0);

    // A text wider than the parent is as wide as the parent, in lines that each fit it.
    const auto longTip = juce::String::repeatedString ("Sets the high and low range of the band processing filter ", 3).trim();
    const auto wrapped = laf.getTooltipBounds (longTip, { 100, 300 }, parent);
    EXPECT_TRUE (parent.contains (wrapped)) << wrapped.toString();
    EXPECT_EQ (wrapped.getWidth(), parent.getWidth());
    EXPECT_GE (wrapped.getHeight(), 3 * 14);
    // A one-line tip starts 31 above the mouse and is 14 high, so it ends 17 above it; the wrapped
    // one keeps that lower edge and grows upwards.
    EXPECT_EQ (wrapped.getBottom(), 300 - 17) << "its lowest line where a one-line tip sits";

    // Every line of it is drawn, each inside the tooltip's width.
    const auto image = render (wrapped.getWidth(), wrapped.getHeight(), [&] (juce::Graphics& g)
                               { laf.drawTooltip (g, longTip, wrapped.getWidth(), wrapped.getHeight()); });
    int rowsWithText = 0;

    // Counts pixel rows holding a bright pixel, leaving out 2 pixels at each edge so that anything
    // drawn along the border does not count as text.
    for (int y = 2; y < image.getHeight() - 2; ++y)
    {
        auto white = false;

        for (int x = 2; x < image.getWidth() - 2; ++x)
            white = white || image.getPixelAt (x, y).getBrightness() > 0.8f;

        rowsWithText += white ? 1 : 0;
    }

    EXPECT_GT (rowsWithText, 2 * 6) << "text on more than two lines";
}

TEST (CustomLookAndFeel, MeterSliderHasNoThumb)
{
    CustomLookAndFeel laf;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.0);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::green);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::blue);

    // The positions are passed as 0, which would be the top; the thumb is expected at the bottom
    // because the look goes by the slider's own value.
    auto draw = [&] { return render (45, 200, [&] (juce::Graphics& g)
                                     { laf.drawLinearSlider (g, 0, 0, 45, 200, 0, 0, 0, juce::Slider::LinearBarVertical, slider); }); };

    // At value 0 the thumb stands at the bottom: 20 high, filled in the background colour.
    EXPECT_EQ (draw().getPixelAt (3, 190), juce::Colours::blue);
    EXPECT_EQ (draw().getPixelAt (22, 100), juce::Colours::red);

    // The name is what switches the look to a meter. Column 3 is beside the track, so without a
    // thumb it stays transparent.
    slider.setName ("_meter_");
    EXPECT_EQ (draw().getPixelAt (3, 190).getAlpha(), 0);
}

TEST (CustomLookAndFeel, AlertPaintsItsOwnButtonsOverInvisibleClickableOnes)
{
    CustomLookAndFeel laf;
    // Made the default so that the alert and its buttons are drawn by this look.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);
    std::unique_ptr<juce::AlertWindow> alert (laf.createAlertWindow ("Title", "A message that is long enough to show",
                                                                     "One", "Two", "Three",
                                                                     juce::MessageBoxIconType::NoIcon, 3, nullptr));
    std::vector<juce::TextButton*> buttons;

    for (auto* child : alert->getChildren())
    {
        // At alpha 0 the children still take clicks but are not seen. What the snapshot shows of
        // the buttons is painted by the alert itself, at the children's bounds.
        EXPECT_EQ (child->getAlpha(), 0.0f);
        EXPECT_EQ (child->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);
    }

    ASSERT_EQ (buttons.size(), 3u);
    const auto image = alert->createComponentSnapshot (alert->getLocalBounds(), true, 1.0f);

    // Three pixels in from the left edge at mid-height, which is on the fill and clear of the
    // caption.
    auto fillOf = [&] (juce::TextButton* b) { return image.getPixelAt (b->getX() + 3, b->getBounds().getCentreY()); };
    EXPECT_EQ (fillOf (buttons[0]), laf.accentColour);
    EXPECT_EQ (fillOf (buttons[1]), laf.backgroundColour);
    EXPECT_EQ (fillOf (buttons[2]), laf.backgroundColour);
    EXPECT_EQ (image.getPixelAt (alert->getWidth() / 2, 0), laf.accentColour); // the outline

    // The message is light grey, not the alert's white text colour.
    juce::uint8 brightest = 0;
    for (int y = 30; y < buttons[0]->getY() - 5; ++y)
        for (int x = 0; x < alert->getWidth(); ++x)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getRed());

    // The scan covers the full width and so includes the outline, whose red is 0xbf. The lower
    // limit lies just above that, so the outline cannot meet it, and the upper one rules out
    // white.
    EXPECT_GT (brightest, 0xc0);
    EXPECT_LE (brightest, 0xdb);

    // The alert goes first and then the default is cleared, so nothing refers to laf when it is
    // destroyed at the end of the test; JUCE treats deleting a look that is still in use as an
    // error.
    alert.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
TEST (ToolbarLooks, ABToggleHighlightsTheActiveSlot)
{
    lumvale::ABButtonLAF laf;
    juce::ToggleButton toggle;
    toggle.setSize (35, 21); // odd: the left part is one pixel wider

    auto brightness = [&] (bool bActive)
    {
        toggle.setToggleState (bActive, juce::dontSendNotification);
        const auto image = render (35, 21, [&] (juce::Graphics& g) { laf.drawToggleButton (g, toggle, false, false); });
        // The letters are sampled in 13 columns at either side, leaving the middle nine out, so
        // that neither reading picks up the other letter.
        return std::make_pair (maxAlpha (image, { 0, 0, 13, 21 }), maxAlpha (image, { 22, 0, 13, 21 }));
    };

    // The active letter is opaque white, the other one white at alpha 0.55.
    EXPECT_EQ (brightness (false), std::make_pair (juce::uint8 (0xff), juce::uint8 (0x8c)));
    EXPECT_EQ (brightness (true), std::make_pair (juce::uint8 (0x8c), juce::uint8 (0xff)));
}

TEST (ToolbarLooks, BypassSymbolIsFaintWhileBypassed)
{
    lumvale::BypassButtonLAF laf;
    juce::ToggleButton toggle;
    toggle.setSize (16, 18);

    auto draw = [&] { return render (16, 18, [&] (juce::Graphics& g) { laf.drawToggleButton (g, toggle, false, false); }); };

    const auto active = (float) maxAlpha (draw(), { 0, 0, 16, 18 });
    EXPECT_GT (active, 240.0f);
    EXPECT_EQ (paintedArea (draw()), juce::Rectangle<int> (0, 0, 16, 18));

    toggle.setToggleState (true, juce::dontSendNotification);
    // Toggled on means bypassed. 0x26 / 255 is 0.15, so a peak of 255 falls to 38.
    EXPECT_NEAR ((float) maxAlpha (draw(), { 0, 0, 16, 18 }), active * (float) 0x26 / 255.0f, 1.5f);
}

TEST (ToolbarLooks, UndoTextDimsWhileDisabled)
{
    lumvale::UndoButtonLAF laf;
    juce::TextButton button ("undo");
    button.setSize (20, 15);

    auto alpha = [&] { return maxAlpha (render (20, 15, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, false, false); }),
                                        { 0, 0, 20, 15 }); };

    // Alpha 0.55 of the enabled text (small letters may cover no pixel wholly).
    const auto enabled = (float) alpha();
    EXPECT_GT (enabled, 200.0f);
    button.setEnabled (false);
    EXPECT_NEAR ((float) alpha(), enabled * (float) 0x8c / 255.0f, 2.0f);
    button.setEnabled (true);
    // Enabling again gives back exactly the first value, so the dimming follows the current state
    // and nothing is carried over between draws.
    EXPECT_EQ ((float) alpha(), enabled);
}

TEST (ToolbarLooks, PresetArrowsPointTheirWayAndLightUpOnHover)
{
    juce::TextButton button;
    button.setSize (8, 8);

    for (auto direction : { 0, 1, 2 })
    {
        SCOPED_TRACE (direction);
        lumvale::NextPresetButtonLAF laf (direction);
        const auto normal = render (8, 8, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, false, false); });
        const auto hover = render (8, 8, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, true, false); });

        // 0 points left, 1 points right and 2 paints nothing, which leaves no pixels to compare.
        if (direction == 2)
        {
            EXPECT_TRUE (paintedArea (normal).isEmpty());
            continue;
        }

        const auto pointX = direction == 0 ? 0 : 7;
        const auto baseX = direction == 0 ? 7 : 0;
        EXPECT_TRUE (isNear (normal.getPixelAt (baseX, 4), parv::Palette::panel));
        EXPECT_TRUE (isNear (hover.getPixelAt (baseX, 4), parv::Palette::accent));
        // Near the top the pointed side is mostly empty, while the base side is filled at
        // mid-height; this tells the two directions apart.
        EXPECT_LT (normal.getPixelAt (pointX, 1).getAlpha(), 0x80);
    }
}

TEST (ToolbarLooks, SettingsBoxShowsThreeBarsAndNoText)
{
    lumvale::SettingsMenuLAF laf;
    juce::ComboBox box;
    box.setSize (20, 13);
    const auto image = render (20, 13, [&] (juce::Graphics& g) { laf.drawComboBox (g, 20, 13, false, 0, 0, 0, 0, box); });

    // Bars of 3 rows repeat every 5: rows 0 to 2, 5 to 7 and 10 to 12 are white, and 3, 4, 8 and 9
    // stay transparent.
    for (auto y = 0; y < 13; ++y)
        EXPECT_EQ (image.getPixelAt (10, y), (y % 5) < 3 ? juce::Colours::white : juce::Colour()) << "y " << y;

    juce::Label label;
    laf.positionComboBoxText (box, label);
    // The box's text is hidden by a transparent label colour, so it cannot cover the bars.
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getAlpha(), 0);
}

//==============================================================================
TEST (ProductLooks, RangeBarIgnoresTheXOffsetWhileTheTrackDoesNot)
{
    kesm::Punch_SliderLAF laf;
    juce::Slider slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setMinAndMaxValues (0.0, 1.0, juce::dontSendNotification);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::blue);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::green);

    // The area starts at x 20 in an image 140 wide, which leaves room on both sides to see which
    // parts follow the offset and which start from 0.
    auto draw = [&] { return render (140, 10, [&] (juce::Graphics& g)
                                     { laf.drawLinearSlider (g, 20, 0, 100, 10, 0, 0, 0, juce::Slider::TwoValueHorizontal, slider); }); };

    // Track from x - 4 to x + width + 4 (16..124); thumbs at 0..8 and 100..108.
    const auto full = draw();
    EXPECT_EQ (full.getPixelAt (4, 5), juce::Colours::green);
    EXPECT_EQ (full.getPixelAt (104, 5), juce::Colours::green);
    EXPECT_EQ (full.getPixelAt (50, 5), juce::Colours::red);
    EXPECT_EQ (full.getPixelAt (120, 5), juce::Colours::blue);
    EXPECT_EQ (full.getPixelAt (130, 5).getAlpha(), 0);

    // Equal values: one thumb over the other, the range bar only thumbSize wide.
    slider.setMinAndMaxValues (0.5, 0.5, juce::dontSendNotification);
    // Both thumbs stand at 0.5 * 100 = 50 and cover 50 to 58. The track shows on either side, at
    // 40 and 62, so the range bar does not reach past them.
    const auto equal = draw();
    EXPECT_EQ (equal.getPixelAt (54, 5), juce::Colours::green);
    EXPECT_EQ (equal.getPixelAt (62, 5), juce::Colours::blue);
    EXPECT_EQ (equal.getPixelAt (40, 5), juce::Colours::blue);
}

TEST (ProductLooks, ToggleSwapsFillAndTextColours)
{
    kesm::Punch_ToggleLAF laf;
    juce::ToggleButton toggle ("soft clip");
    toggle.setSize (65, 14);

    auto draw = [&] { return render (65, 14, [&] (juce::Graphics& g) { laf.drawToggleButton (g, toggle, false, false); }); };

    // Column 2 is left of the caption, so this reads the fill.
    EXPECT_EQ (draw().getPixelAt (2, 7), parv::Palette::panel);
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (draw().getPixelAt (2, 7), parv::Palette::accent);
}

TEST (ProductLooks, ComboBoxTextCoversTheWholeBoxWithoutArrow)
{
    kesm::Punch_ComboBoxLAF laf;
    juce::ComboBox box;
    box.setSize (51, 14);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::backgroundColourId, parv::Palette::panel);

    juce::Label label;
    laf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), box.getLocalBounds());
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (label.getFont().getTypefaceName(), parv::latoRegular->getName());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 9.0f);

    const auto image = render (51, 14, [&] (juce::Graphics& g) { laf.drawComboBox (g, 51, 14, false, 0, 0, 0, 0, box); });
    // The middle row is uniform from column 3 to 47, so the box paints neither an arrow nor text
    // of its own there.
    for (auto x = 3; x < 48; ++x)
        EXPECT_EQ (image.getPixelAt (x, 7), parv::Palette::panel) << "x " << x;
}

//==============================================================================
TEST (ParlovaneLogo, StretchesItsMarkToItsBoundsInItsColour)
{
    ParlovaneLogo logo;
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 2, 2));

    logo.setSize (36, 17);
    // Without a fill colour the logo paints nothing, so setFillColour has to be called before it
    // can be seen.
    EXPECT_TRUE (paintedArea (logo.createComponentSnapshot (logo.getLocalBounds(), false)).isEmpty());

    logo.setFillColour (juce::Colours::white);
    const auto image = render (36, 17, [&] (juce::Graphics& g) { logo.paint (g); });
    EXPECT_EQ (paintedArea (image), juce::Rectangle<int> (0, 0, 36, 17));
    EXPECT_EQ (image.getPixelAt (2, 8), juce::Colours::white);
}
