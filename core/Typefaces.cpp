#include "core/Typefaces.h"

#include "KestrumBinaryData.h"

namespace parv
{
namespace
{
    juce::Typeface::Ptr makeEmbeddedTypeface (const char* data, int size)
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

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
