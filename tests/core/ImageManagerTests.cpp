/*
 * Checks how a store of images keyed by integer id fills its entries, and how it marks images for
 * double resolution. The display scale, given at construction or set later, decides a flag, and
 * images read back carry that flag as a property. Each test builds its own manager.
 */
#include "core/ImageManager.h"

#include <gtest/gtest.h>

namespace
{
TEST (ImageManager, UnknownIdStoresAnEmptyImage)
{
    parv::ImageManager images (1.0);
    EXPECT_FALSE (images.getImage (7).isValid());
    EXPECT_EQ (images.getNumEntries(), 1u);
}

TEST (ImageManager, SecondImageUnderAnIdReplacesTheFirst)
{
    parv::ImageManager images (1.0);
    images.addImage (1, juce::Image (juce::Image::ARGB, 4, 4, true));
    images.addImage (1, juce::Image (juce::Image::ARGB, 8, 2, true));
    EXPECT_EQ (images.getImage (1).getWidth(), 8);
    EXPECT_EQ (images.getNumEntries(), 1u);
}

TEST (ImageManager, DoubleResolutionFlagFollowsTheMainDisplayScale)
{
    // Of these scales only 2.0 sets the flag; 3.0 does not, so the rule is no lower threshold.
    for (auto [scale, expected] : { std::pair { 2.0, true }, std::pair { 1.25, false }, std::pair { 1.5, false }, std::pair { 3.0, false } })
    {
        parv::ImageManager images (scale);
        EXPECT_EQ (images.isHighResolution(), expected);
        images.addImage (3, juce::Image (juce::Image::ARGB, 2, 2, true));
        // The fallback is the opposite of the expected value, so an image without the property
        // fails in both cases.
        EXPECT_EQ ((bool) images.getImage (3).getProperties()->getWithDefault ("2xResolution", ! expected), expected) << scale;
    }
}
} // namespace

namespace
{
TEST (ImageManager, KnowsNoDisplayUntilAnEditorNamesOne)
{
    // Built with every plug-in instance, also where no editor ever opens: it asks nothing of
    // the windowing system, and the flag follows the display the editor reports.
    parv::ImageManager images;
    EXPECT_FALSE (images.isHighResolution());

    images.setDisplayScale (2.0);
    EXPECT_TRUE (images.isHighResolution());
    images.addImage (1, juce::Image (juce::Image::ARGB, 2, 2, true));
    EXPECT_TRUE ((bool) images.getImage (1).getProperties()->getWithDefault ("2xResolution", false));

    images.setDisplayScale (1.5);
    EXPECT_FALSE (images.isHighResolution());
}
} // namespace
