#pragma once

#include "core/factory/ProductInfo.h"
#include "core/prefs/IPreferenceManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace parv
{
/** The product's preferences in the framework's XML properties file "<product>.settings", kept
    in the company's folder for the product beside the preset folders.

    Several instances, in one process or in several, share the file, each through its own
    manager; there is no lock between processes. A file that exists but cannot be parsed is
    never overwritten: reads give the caller's defaults and writes are dropped until it parses.
*/
class PreferenceManager : public IPreferenceManager,
                          private juce::ChangeListener
{
public:
    /** Opens the file. Takes the message-manager lock, so it may run on the host's thread. */
    explicit PreferenceManager (const ProductInfo& productInfo);
    ~PreferenceManager() override;

    double getDouble (juce::String key, double defaultValue) override;
    juce::String getString (juce::String key, juce::String defaultValue) override;
    void setDouble (juce::String key, double value) override;
    void setString (juce::String key, juce::String value) override;

    void addListener (IPreferenceManagerListener* listener) override;
    void removeListener (IPreferenceManagerListener* listener) override;

    /** Where and how the preferences of this product are stored. */
    static juce::PropertiesFile::Options getStorageOptions (const ProductInfo& productInfo);

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Replaces the values in memory by those in the file; false when the file cannot be parsed. */
    bool reread();
    void store (const juce::String& key, const juce::var& value);
    /** The opened properties file; null while the file on disk is not one to hand to the
        framework's reader, which opens it at the first access where it is. */
    juce::PropertiesFile* getFile();

    const juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> userFile;
    juce::ListenerList<IPreferenceManagerListener> listeners;
    const juce::File fileOnDisk;
    std::atomic<bool> opened { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferenceManager)
};
} // namespace parv
