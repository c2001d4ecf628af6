#pragma once

#include <juce_core/juce_core.h>

namespace parv
{
/** Told on the message thread after a preference was changed through the manager it listens to.
    Values written by other plug-in instances arrive silently and are seen at the next read. */
class IPreferenceManagerListener
{
public:
    virtual ~IPreferenceManagerListener() = default;
    virtual void preferencesChanged() = 0;
};

/** Per-user preferences that outlive a plug-in instance, shared by every instance of the product.

    Every read goes back to the stored file, so a value written by another instance is seen at
    once; every write is stored before the call returns.
*/
class IPreferenceManager
{
public:
    virtual ~IPreferenceManager() = default;

    virtual double getDouble (juce::String key, double defaultValue) = 0;
    virtual juce::String getString (juce::String key, juce::String defaultValue) = 0;
    virtual void setDouble (juce::String key, double value) = 0;
    virtual void setString (juce::String key, juce::String value) = 0;

    /** A null listener is ignored, and a listener is registered at most once. */
    virtual void addListener (IPreferenceManagerListener* listener) = 0;
    virtual void removeListener (IPreferenceManagerListener* listener) = 0;
};
} // namespace parv
