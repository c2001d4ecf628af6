/*
 * Pins down the fixed facts about the product: how a version text becomes numbers, which names and
 * file names the factory hands out, which controls the configuration turns on, and how interface
 * sizes map to indexes and names. The tests share no state; they build the objects they need and
 * compare plain values, so a deliberate change to one of these facts has to be made here as well.
 */
#include "core/Identifiers.h"
#include "core/factory/KestrumFreeFactory.h"

#include <gtest/gtest.h>

namespace
{
struct VersionCase
{
    const char* text;
    int major, minor, patch;
};

class VersionNumbers : public ::testing::TestWithParam<VersionCase> {};

TEST_P (VersionNumbers, AreDerivedFromTheVersionText)
{
    const auto& c = GetParam();
    const parv::ProductInfo info ("Kestrum", c.text, "Default/Default Preset");
    EXPECT_EQ (info.versionMajor, c.major);
    EXPECT_EQ (info.versionMinor, c.minor);
    EXPECT_EQ (info.versionPatch, c.patch);
}

INSTANTIATE_TEST_SUITE_P (ProductInfo, VersionNumbers,
                          ::testing::Values (VersionCase { "1.0.1", 1, 0, 1 },
                                             VersionCase { "2.13", 2, 13, 0 },
                                             VersionCase { "", 0, 0, 0 },
                                             VersionCase { "3.4.5.6", 3, 4, 5 }));

TEST (ProductInfo, FactoryGivesTheProductsNamesAndFiles)
{
    parv::KestrumFreeFactory factory;
    const auto info = factory.createProductInfo();

    EXPECT_EQ (factory.version, "1.0.1");
    EXPECT_EQ (info.getCompanyName(), "Parlovane");
    EXPECT_EQ (info.getProductName(), "Kestrum");
    EXPECT_EQ (info.getVersionString(), "1.0.1");
    EXPECT_EQ (info.getPresetExtension(), "pv");
    // The factory's preset name with the extension from the line above appended.
    EXPECT_EQ (info.getDefaultPresetFileName(), "Default/Default Preset.pv");
}

TEST (ProductInfo, StateTagReplacesSpaces)
{
    EXPECT_EQ (parv::getStateTagName (parv::ProductInfo ("My Product", "1", "x")), "My_Product");
    // Spaces are replaced one by one, without merging or trimming: two in the middle and one at
    // the end give "A__B_".
    EXPECT_EQ (parv::getStateTagName (parv::ProductInfo ("A  B ", "1", "x")), "A__B_");
    EXPECT_EQ (parv::getStateTagName (parv::KestrumFreeFactory().createProductInfo()), "Kestrum");
}

TEST (PluginConfig, FreeEditionHasBypassAndGainsButNoMixOrPresetControls)
{
    const auto config = parv::KestrumFreeFactory().createPluginConfig();

    EXPECT_FALSE (config.showPresetControls);
    EXPECT_TRUE (config.hasBypass);
    EXPECT_FALSE (config.hasMix);
    EXPECT_FALSE (config.hasMixLock);
    EXPECT_TRUE (config.hasOutputVolume);
    EXPECT_TRUE (config.hasInputGain);
    EXPECT_EQ (config.outputVolumeRange, juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (config.inputGainRange, juce::Range<float> (-15.0f, 15.0f));
    EXPECT_EQ (config.oversamplingFactor, 1);
}

TEST (UIScale, IndexOfEachSizeAndOfUnknownOnes)
{
    // Sizes not in the list, including 0 and negative ones, give 5, which lies outside the valid
    // indexes 0 to 3.
    const std::vector<std::pair<int, int>> cases { { 80, 0 }, { 100, 1 }, { 125, 2 }, { 150, 3 }, { 110, 5 }, { 0, 5 }, { -80, 5 } };

    for (auto [percent, index] : cases)
        EXPECT_EQ (parv::getUIScaleIndex (percent), index) << percent;
}

TEST (UIScale, NamesFollowThePercentages)
{
    // Names and percentages share one order, so an index fits both: 125 has index 2, which is
    // "125%".
    EXPECT_EQ (parv::getUIScaleNames(), juce::StringArray ({ "80%", "100%", "125%", "150%" }));
    EXPECT_EQ (parv::uiScalePercentages, (std::vector<int> { 80, 100, 125, 150 }));
}
} // namespace
