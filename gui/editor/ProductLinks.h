#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** Web addresses and short texts of the product that the editor shows or opens. */
namespace ProductLinks
{
    /** The full edition's product page, opened from the veil over the inactive controls. */
    inline const juce::String productPageUrl { "https://www.parlovane.com/kestrum" };

    /** The maker's support page, opened from the settings menu and the about dialog. Short,
        because the about dialog shows it in a fixed area. */
    inline const juce::String supportPageUrl { "https://parlovane.com/help" };

    /** The footer's line naming what the effect is. */
    inline const juce::String footerSubtitle { "Transient Shaper" };
} // namespace ProductLinks
} // namespace parv
