#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** Names and version of the product, as files, presets and the toolbar use them. */
class ProductInfo
{
public:
    ProductInfo (juce::String productName, juce::String versionString, juce::String defaultPresetName);

    juce::String getCompanyName() const { return companyName; }
    juce::String getProductName() const { return productName; }
    juce::String getVersionString() const { return versionString; }
    juce::String getPresetExtension() const { return presetExtension; }
    /** The default preset's path below the factory preset folder, with its extension. */
    juce::String getDefaultPresetFileName() const { return defaultPresetName + "." + presetExtension; }

    juce::String companyName;
    juce::String productName;
    juce::String versionString;
    juce::String presetExtension;
    juce::String defaultPresetName;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;
};

/** The product name with spaces replaced by underscores: the tag of the state XML. */
juce::String getStateTagName (const ProductInfo& info);
} // namespace parv
