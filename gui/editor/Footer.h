#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumvale
{
/** The strip along the editor's bottom edge: the maker's name at the left and a short product
    description at the right, over the dark band that the editor shell paints. */
class Footer : public juce::Component
{
public:
    Footer();
    ~Footer() override;

    /** Sets the description without notification and repaints. */
    void setDescription (const juce::String& description);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label makerLabel;
    juce::Label descriptionLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footer)
};
} // namespace lumvale
