/*
 * Wraps another typeface and forwards glyph work to it, applying the scale to widths, offsets,
 * outlines and edge tables alike. All of these must use the same factor, or letters would no
 * longer fit their spacing.
 */
#include "core/ScaledTypeface.h"

namespace parv
{
// innerTypeface must not be null. The base class is initialised first, so its name and style are
// read before the pointer is moved into inner.
ScaledTypeface::ScaledTypeface (juce::Typeface::Ptr innerTypeface, float scaleOfInner, float ascentProportion)
    : juce::Typeface (innerTypeface->getName(), innerTypeface->getStyle()),
      inner (std::move (innerTypeface)),
      scale (scaleOfInner),
      ascent (ascentProportion)
{
}

float ScaledTypeface::getStringWidth (const juce::String& text)
{
    return inner->getStringWidth (text) * scale;
}

void ScaledTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    inner->getGlyphPositions (text, glyphs, xOffsets);

    for (auto& x : xOffsets)
        x *= scale;
}

bool ScaledTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! inner->getOutlineForGlyph (glyphNumber, path))
        return false;

    // The outline's origin is the glyph's place on the baseline.
    path.applyTransform (juce::AffineTransform::scale (scale));
    return true;
}

juce::EdgeTable* ScaledTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                       float fontHeight)
{
    // The scale comes before the caller's transform, so positions in that transform stay unscaled.
    // At scale 0.8 a height of 20 reaches the inner typeface as 16.
    return inner->getEdgeTableForGlyph (glyphNumber, juce::AffineTransform::scale (scale).followedBy (transform),
                                        fontHeight * scale);
}
} // namespace parv
