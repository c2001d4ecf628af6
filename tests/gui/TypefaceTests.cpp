#include "KestrumBinaryData.h"
#include "core/Palette.h"
#include "core/Typefaces.h"
#include "gui/controls/KitLookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
juce::Typeface::Ptr embedded (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

/** The text's glyph outlines, taken from the font's own typeface, filled into an image. */
juce::Image render (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 240, 40, true);
    juce::Graphics g (image);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 4.0f, 28.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    g.setColour (juce::Colours::white);
    g.fillPath (outline);
    return image;
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int different = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            different += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return different;
}

int countInkedPixels (const juce::Image& image)
{
    int inked = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return inked;
}

TEST (Typefaces, BoldFontRendersTheEmbeddedBoldFace)
{
    const juce::String text ("Kestrum Punch 0123");
    const auto font = parv::getBoldFont17();

    // The font must carry the shared embedded typeface itself; a font looked up by name would
    // come from the system's fonts (or a fallback) instead.
    EXPECT_EQ (font.getTypefacePtr().get(), parv::latoBold.get());

    const auto bold = render (juce::Font (embedded (KestrumBinaryData::LatoBold_ttf,
                                                    KestrumBinaryData::LatoBold_ttfSize)).withHeight (17.0f), text);
    const auto regular = render (juce::Font (embedded (KestrumBinaryData::LatoRegular_ttf,
                                                       KestrumBinaryData::LatoRegular_ttfSize)).withHeight (17.0f), text);
    const auto actual = render (font, text);

    ASSERT_GT (countInkedPixels (actual), 200);
    EXPECT_EQ (countDifferentPixels (actual, bold), 0);
    EXPECT_GT (countDifferentPixels (actual, regular), 100);
}

TEST (Typefaces, SharedTypefacesAreLatoRegularAndBold)
{
    ASSERT_NE (parv::latoRegular.get(), nullptr);
    ASSERT_NE (parv::latoBold.get(), nullptr);
    EXPECT_EQ (parv::latoRegular->getName(), "Lato");
    EXPECT_EQ (parv::latoRegular->getStyle(), "Regular");
    EXPECT_EQ (parv::latoBold->getName(), "Lato");
    EXPECT_EQ (parv::latoBold->getStyle(), "Bold");
}

TEST (Typefaces, FactoriesGiveTheirFaceAtTheirHeight)
{
    struct Case
    {
        juce::Font (*make)();
        const juce::Typeface* typeface;
        float height;
    };

    const auto* regular = parv::latoRegular.get();
    const auto* bold = parv::latoBold.get();

    for (const auto& c : { Case { parv::getRegularFont8, regular, 8.0f }, Case { parv::getRegularFont9, regular, 9.0f },
                           Case { parv::getRegularFont10_5, regular, 10.5f },
                           Case { parv::getRegularFont11_5, regular, 11.5f },
                           Case { parv::getRegularFont12, regular, 12.0f }, Case { parv::getRegularFont13, regular, 13.0f },
                           Case { parv::getRegularFont14, regular, 14.0f }, Case { parv::getBoldFont12, bold, 12.0f },
                           Case { parv::getBoldFont13, bold, 13.0f }, Case { parv::getBoldFont17, bold, 17.0f } })
    {
        const auto font = c.make();
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        EXPECT_EQ (font.getTypefacePtr().get(), c.typeface) << c.height;
        EXPECT_EQ (font.getTypefaceName(), "Lato");
    }
}

TEST (Typefaces, ReturnedFontsAreIndependent)
{
    auto first = parv::getRegularFont10_5();
    EXPECT_EQ (first, parv::getRegularFont10_5());

    first.setHeight (30.0f);
    EXPECT_FLOAT_EQ (parv::getRegularFont10_5().getHeight(), 10.5f);
}

TEST (Typefaces, AlertFontsUseTheEmbeddedLightFace)
{
    parv::Orvanti_DefaultLAF laf;

    for (auto [font, height] : { std::pair { laf.getAlertWindowTitleFont(), 23.0f },
                                 std::pair { laf.getAlertWindowMessageFont(), 16.0f } })
    {
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Lato");
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), "Light");
    }
}

TEST (Palette, ColoursHaveTheirArgbValues)
{
    for (auto [colour, argb] : { std::pair { parv::Palette::background, 0xFF252526u },
                                 { parv::Palette::panel, 0xFF1B1B1Bu },
                                 { parv::Palette::menuPanel, 0xFF1B1B1Bu },
                                 { parv::Palette::accent, 0xFFBFA575u },
                                 { parv::Palette::text, 0xFFFFFFFFu },
                                 { parv::Palette::textDim, 0x8CFFFFFFu },
                                 { parv::Palette::overlay, 0xBF1B1B1Bu } })
        EXPECT_EQ (colour.getARGB(), argb) << juce::String::toHexString ((int) argb);
}
} // namespace
