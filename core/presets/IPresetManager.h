#pragma once

#include "core/presets/PresetManagerListener.h"

#include <juce_events/juce_events.h>

namespace parv
{
/** The product's preset files: where they live, loading and saving them, and stepping through
    them. Sends a change message (asynchronously) whenever the current preset changes. */
class IPresetManager : public juce::ChangeBroadcaster
{
public:
    ~IPresetManager() override = default;

    /** Loads the next (0) or previous (1) preset in file order, moving on to the neighbouring
        folder at either end of the current preset's folder. */
    virtual void stepPreset (int direction) = 0;

    /** Restores the file into every listener when it is a preset of this product; anything
        else changes nothing. */
    virtual void loadPreset (juce::File presetFile) = 0;

    /** Writes the listeners' state to the file; a failure keeps the current preset and is
        reported to the user. */
    virtual void savePreset (juce::File targetFile) = 0;

    /** Loads the user's preferred default preset, or else the factory default preset. */
    virtual void loadDefaultPreset() = 0;
    virtual void loadInitPreset() = 0;

    /** Makes the current preset the user's preferred default preset. */
    virtual void setCurrentAsDefault() = 0;

    /** Safe to call from any thread: the host asks for the plug-in state on a thread of its own. */
    virtual juce::String getCurrentPresetPath() = 0;
    /** Makes the file current without loading it, and sends a change message. Safe to call from
        any thread. */
    virtual void setCurrentPresetFile (juce::String fullPath) = 0;
    virtual juce::String getCurrentPresetName() = 0;

    virtual juce::File getRootFolder() = 0;
    virtual juce::File getFactoryFolder() = 0;
    virtual juce::File getUserFolder() = 0;

    /** Registers the listener (at most once; null is ignored) and applies the current preset to
        the listeners. */
    virtual void addListener (PresetManagerListener* listener) = 0;
    virtual void removeListener (PresetManagerListener* listener) = 0;
};
} // namespace parv
