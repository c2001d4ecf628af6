#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace parv
{
/** The editor's base size and the GUI size the user has selected. The toolbar owns one; the
    editor shell listens to it and rescales when the selection changes. Message thread only. */
class EditorInfo : public juce::ChangeBroadcaster
{
public:
    EditorInfo (float baseWidth, float baseHeight);
    ~EditorInfo() override;

    /** The selected percentage as a factor: 0.8, 1.0, 1.25 or 1.5. */
    float getScaleFactor() const;

    /** The percentage at index, with the index limited to the list of sizes. */
    int getScaleClamped (int index) const;

    /** Stores the index as given and tells the listeners, asynchronously. */
    void setScaleIndex (int index);

    /** "80%", "100%", "125%", "150%". */
    juce::StringArray getScaleNames() const;

    float width;
    float height;
    std::vector<int> scales;

    /** Starts outside the list (5); the main panel sets it from the host's size parameter
        before anything reads it. */
    int scaleIndex;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorInfo)
};
} // namespace parv
