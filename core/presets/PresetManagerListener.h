#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** What the preset manager hands preset files to: the owner of the plug-in state. */
class PresetManagerListener
{
public:
    virtual ~PresetManagerListener() = default;

    /** Reads the state from element, which may be null. A partial restore (fullRestore false)
        keeps the settings that belong to the session rather than to a preset. */
    virtual void restoreStateFrom (const juce::XmlElement* element, bool fullRestore) = 0;

    /** Adds the state to element, which may be null; with withPresetLocation the element also
        gets the current preset's path. */
    virtual void saveStateTo (juce::XmlElement* element, bool withPresetLocation) = 0;
};
} // namespace parv
