/*
 * Checks that the embedded Lato faces are the ones really used, at the right size, and that the
 * palette has its exact colours. Faces are compared by pointer, by name and by rendered pixels,
 * because a font looked up by name could quietly come from the system. The size test derives its
 * expected values from the font's own tables, read by SfntMetrics, and compares the shared
 * typefaces with the same data loaded plainly. A further test gives that reader cut or foreign
 * data.
 */
#include "KestrumBinaryData.h"
#include "core/Palette.h"
#include "core/SfntMetrics.h"
#include "core/Typefaces.h"
#include "gui/controls/KitLookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
// Builds a separate typeface from the raw data, so that the shared one can be compared with
// something other than itself.
juce::Typeface::Ptr embedded (const char* data, int size)
{
    return parv::createEmbeddedTypeface (data, (size_t) size);
}

/** The text's glyph outlines, taken from the font's own typeface, filled into an image. */
juce::Image render (const juce::Font& font, const juce::String& text)
{
    // Starts fully transparent, so a pixel with any alpha was touched by a glyph. All images have
    // this one size, which countDifferentPixels relies on because it loops over the first image's
    // bounds only.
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

    // Two blank images would compare as equal, so enough ink is required first. The comparison
    // with the regular face then shows that the pixel count can tell the two weights apart.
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
        // Plain function pointers let one loop call all the factories. Each face is compared by
        // address, so an equal but separately loaded typeface would fail.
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

    // Changes only the caller's copy. If the factory handed out shared state, the next call would
    // return 30 instead of 10.5.
    first.setHeight (30.0f);
    EXPECT_FLOAT_EQ (parv::getRegularFont10_5().getHeight(), 10.5f);
}

TEST (Typefaces, TextHasTheSizeThatWindowsGivesTheFontsOwnMetrics)
{
    struct Face
    {
        const char* data;
        int size;
        const parv::EmbeddedTypeface& typeface;
    };

    for (const auto& face : { Face { KestrumBinaryData::LatoRegular_ttf, KestrumBinaryData::LatoRegular_ttfSize, parv::latoRegular },
                              Face { KestrumBinaryData::LatoBold_ttf, KestrumBinaryData::LatoBold_ttfSize, parv::latoBold } })
    {
        const auto metrics = parv::SfntMetrics::read (face.data, (size_t) face.size);
        ASSERT_TRUE (metrics.has_value());

        // The face as the platform's engine measures it, which the framework scales to the font height.
        const auto plain = juce::Typeface::createSystemTypefaceFor (face.data, (size_t) face.size);
        // JUCE scales a face so that ascent plus descent fills the font height, hence its
        // getAscent() is a fraction of that sum and not a number of font units.
        const auto hereAscent = (float) metrics->getFreeTypeAscent();
        const auto hereHeight = hereAscent + (float) metrics->getFreeTypeDescent();
        // The expected values below are ratios of table values, so they mean something only if the
        // engine measures the plain face by those same tables. The test stops here if it doesn't.
        ASSERT_FLOAT_EQ (plain->getAscent(), hereAscent / hereHeight) << "the engine measures the face as its tables say";

        // Windows' measure: the Windows ascent and descent; Lato 2 asks other engines for its
        // typographic ones, a sixth smaller.
        const auto windowsAscent = (float) metrics->getWindowsAscent();
        const auto windowsHeight = windowsAscent + (float) metrics->getWindowsDescent();
        EXPECT_GT (windowsHeight, hereHeight);

        const juce::String text ("PUNCHINESS Kestrum");
        // A larger measured height makes the letters smaller at the same font height. With
        // hereHeight about a sixth below windowsHeight the factor is near 5/6, so text 120 wide
        // would shrink to about 100.
        EXPECT_NEAR (face.typeface->getStringWidth (text), plain->getStringWidth (text) * hereHeight / windowsHeight, 1.0e-4f);
        EXPECT_FLOAT_EQ (face.typeface->getAscent(), windowsAscent / windowsHeight);

        // The letters themselves are drawn at that size, on the font's baseline.
        juce::Path letter, plainLetter;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // Both typefaces come from the same data, so the glyph number found in one is valid in the
        // other. Comparing the bottom edge as well as the height catches a letter that has the
        // right size but is shifted off the baseline.
        plain->getGlyphPositions ("P", glyphs, offsets);
        ASSERT_TRUE (face.typeface->getOutlineForGlyph (glyphs[0], letter));
        ASSERT_TRUE (plain->getOutlineForGlyph (glyphs[0], plainLetter));
        EXPECT_NEAR (letter.getBounds().getHeight(), plainLetter.getBounds().getHeight() * hereHeight / windowsHeight, 1.0e-5f);
        EXPECT_NEAR (letter.getBounds().getBottom(), plainLetter.getBounds().getBottom() * hereHeight / windowsHeight, 1.0e-5f);
    }
}

TEST (Typefaces, FontTablesOfDataThatIsNoFontReadAsNothing)
{
    const auto font = juce::MemoryBlock (KestrumBinaryData::LatoRegular_ttf, (size_t) KestrumBinaryData::LatoRegular_ttfSize);
    const auto metrics = parv::SfntMetrics::read (font.getData(), font.getSize());
    ASSERT_TRUE (metrics.has_value());
    EXPECT_EQ (metrics->unitsPerEm, 2000);

    EXPECT_FALSE (parv::SfntMetrics::read (nullptr, 0).has_value());
    // An sfnt header takes 12 bytes, so 11 can't even hold that.
    EXPECT_FALSE (parv::SfntMetrics::read (font.getData(), 11).has_value());

    // Cut inside its table directory, or inside a table that the directory says is longer.
    for (const auto size : { (size_t) 40, (size_t) 300, font.getSize() / 2 })
    {
        // At 40 bytes the data ends inside the second directory entry: 12 for the header, 16 for
        // the first entry and 12 of the next. Either outcome is accepted, nothing or the true
        // 2000, since the needed table may lie before the cut; a wrong number is not.
        const auto cut = parv::SfntMetrics::read (font.getData(), size);
        EXPECT_TRUE (! cut.has_value() || cut->unitsPerEm == 2000) << size;
    }

    // Long enough to hold a header, so it has to be refused for its content and not for its
    // length.
    const juce::String text ("no font at all, just some words that go on for a while and then stop");
    EXPECT_FALSE (parv::SfntMetrics::read (text.toRawUTF8(), text.getNumBytesAsUTF8()).has_value());
}

TEST (Typefaces, AlertFontsUseTheEmbeddedLightFace)
{
    parv::Orvanti_DefaultLAF laf;

    // The fonts come from the look-and-feel itself, so this covers what an alert window asks for:
    // title at 23, message at 16.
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
    // Only the first entry spells out std::pair, which fixes the type of the list. The top byte is
    // the alpha: textDim is white at 0x8C, 140/255 or about 55%, and overlay is the panel colour
    // at 0xBF, about 75%. The hex text is added because a failure would print the values in
    // decimal.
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
