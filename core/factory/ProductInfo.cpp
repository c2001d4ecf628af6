/*
 * Stores the product's names, splits its version text into numbers and derives the state tag.
 */
#include "core/factory/ProductInfo.h"

namespace parv
{
ProductInfo::ProductInfo (juce::String productNameIn, juce::String versionStringIn, juce::String defaultPresetNameIn)
    : companyName ("Parlovane"),
      productName (std::move (productNameIn)),
      versionString (std::move (versionStringIn)),
      presetExtension ("pv"),
      defaultPresetName (std::move (defaultPresetNameIn))
{
    juce::StringArray tokens;
    tokens.addTokens (versionString, ".", "\"");

    // A missing part reads as 0, since indexing past the tokens gives an empty string: "1.0.1"
    // gives 1, 0, 1, and "2.1" gives 2, 1, 0.
    versionMajor = tokens[0].getIntValue();
    versionMinor = tokens[1].getIntValue();
    versionPatch = tokens[2].getIntValue();
}

juce::String getStateTagName (const ProductInfo& info)
{
    return info.productName.replace (" ", "_");
}
} // namespace parv
