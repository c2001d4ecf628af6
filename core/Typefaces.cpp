#include "core/Typefaces.h"

#include "KestrumBinaryData.h"
#include "core/ScaledTypeface.h"
#include "core/SfntMetrics.h"

namespace parv
{
namespace
{
    juce::Typeface::Ptr makeEmbeddedTypeface (const char* data, int size)
    {
        auto typeface = createEmbeddedTypeface (data, (size_t) size);

        // Loading one glyph here brings the framework's bookkeeping for glyph outlines into
        // being before the static that keeps this typeface, so that the bookkeeping still
        // exists when the typeface and its glyphs are released at unload.
        typeface->getStringWidth ("A");

        return typeface;
    }

    const juce::Typeface::Ptr& getLatoRegular()
    {
        static const auto typeface = makeEmbeddedTypeface (KestrumBinaryData::LatoRegular_ttf,
                                                           KestrumBinaryData::LatoRegular_ttfSize);
        return typeface;
    }

    const juce::Typeface::Ptr& getLatoBold()
    {
        static const auto typeface = makeEmbeddedTypeface (KestrumBinaryData::LatoBold_ttf,
                                                           KestrumBinaryData::LatoBold_ttfSize);
        return typeface;
    }

    juce::Font makeFont (const EmbeddedTypeface& typeface, float height)
    {
        return juce::Font (typeface.getPtr()).withHeight (height);
    }
} // namespace

juce::Typeface::Ptr createEmbeddedTypeface (const void* data, size_t size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

   #if JUCE_LINUX || JUCE_BSD
    // FreeType may measure the face by other metrics than Windows does (Lato 2 asks for its
    // typographic ones, one em high, where Windows takes its Windows ones, 1.2 em): the same
    // font height would draw larger letters here than in the Windows module.
    if (typeface != nullptr)
    {
        if (const auto metrics = SfntMetrics::read (data, size))
        {
            const auto measuredHere = metrics->getFreeTypeAscent() + metrics->getFreeTypeDescent();
            const auto measuredOnWindows = metrics->getWindowsAscent() + metrics->getWindowsDescent();

            if (measuredHere > 0 && measuredOnWindows > 0 && measuredHere != measuredOnWindows)
                typeface = new ScaledTypeface (typeface, (float) measuredHere / (float) measuredOnWindows,
                                               (float) metrics->getWindowsAscent() / (float) measuredOnWindows);
        }
    }
   #endif

    return typeface;
}

juce::Font withEmbeddedBold (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    if (name == juce::Font::getDefaultSansSerifFontName() || name == latoRegular->getName())
        return juce::Font (latoBold.getPtr()).withHeight (font.getHeight()).withHorizontalScale (font.getHorizontalScale());

    return font.boldened();
}

const EmbeddedTypeface latoRegular { getLatoRegular };
const EmbeddedTypeface latoBold { getLatoBold };

juce::Font getRegularFont8()    { return makeFont (latoRegular, 8.0f); }
juce::Font getRegularFont9()    { return makeFont (latoRegular, 9.0f); }
juce::Font getRegularFont10_5() { return makeFont (latoRegular, 10.5f); }
juce::Font getRegularFont11_5() { return makeFont (latoRegular, 11.5f); }
juce::Font getRegularFont12()   { return makeFont (latoRegular, 12.0f); }
juce::Font getRegularFont13()   { return makeFont (latoRegular, 13.0f); }
juce::Font getRegularFont14()   { return makeFont (latoRegular, 14.0f); }
juce::Font getBoldFont12()      { return makeFont (latoBold, 12.0f); }
juce::Font getBoldFont13()      { return makeFont (latoBold, 13.0f); }
juce::Font getBoldFont17()      { return makeFont (latoBold, 17.0f); }

juce::Font getDefaultFont13()
{
    return juce::Font().withHeight (13.0f).withStyle (juce::Font::plain);
}
} // namespace parv
