#pragma once

#include <juce_graphics/juce_graphics.h>

namespace parv
{
/** A typeface that draws another one at a fixed fraction of its size and with its own ascent:
    a font of height h on it draws the letters that the inner typeface draws at h * scale, with
    the baseline ascent * h below the top. Everything else (glyphs, kerning, fallbacks) is the
    inner typeface's.

    It lets a face keep one size across platforms whose font engines measure the face's height
    differently.
*/
class ScaledTypeface : public juce::Typeface
{
public:
    ScaledTypeface (juce::Typeface::Ptr innerTypeface, float scaleOfInner, float ascentProportion);

    const juce::Typeface::Ptr& getInner() const noexcept { return inner; }
    float getScale() const noexcept { return scale; }

    bool isSuitableForFont (const juce::Font& font) const override { return inner->isSuitableForFont (font); }
    float getAscent() const override { return ascent; }
    float getDescent() const override { return 1.0f - ascent; }
    float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor() * scale; }
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override { return inner->isHinted(); }

private:
    juce::Typeface::Ptr inner;
    float scale;
    float ascent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledTypeface)
};
} // namespace parv
