#pragma once

#include "gui/controls/KitLookAndFeels.h"

namespace parv
{
/** A text button that can show three images (normal, pressed, mouse over) in place of its
    text. */
class Orvanti_TextButton : public juce::TextButton
{
public:
    Orvanti_TextButton();
    ~Orvanti_TextButton() override;

    /** Hands the images to the button's own look, installs that look and repaints. */
    void setImages (const juce::Image& normal, const juce::Image& pressed, const juce::Image& over);

    Orvanti_TextButtonLAF& getKitLookAndFeel() noexcept { return lookAndFeel; }

private:
    Orvanti_TextButtonLAF lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_TextButton)
};
} // namespace parv
