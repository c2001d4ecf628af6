#pragma once

#include "core/factory/ProductInfo.h"
#include "core/prefs/IPreferenceManager.h"
#include "core/presets/IPresetManager.h"

#include <functional>
#include <memory>

namespace parv
{
/** The product's presets below <application data>/<company>/<product>: factory presets in
    "Presets", the user's own in "User".

    A preset file is XML whose root element is named after the company and whose "product"
    attribute is the product name (both compared exactly); the listeners fill and read the
    content. Everything runs on the message thread except the current-preset accessors, which
    the plug-in state calls on the host's thread.
*/
class PresetManager : public IPresetManager
{
public:
    /** Both are referenced, not copied, and must outlive the manager. Creates the preset folders
        and selects the default preset; nothing is applied until a listener registers. */
    PresetManager (const ProductInfo& productInfo, IPreferenceManager& preferences);
    ~PresetManager() override;

    void stepPreset (int direction) override;
    void loadPreset (juce::File presetFile) override;
    void savePreset (juce::File targetFile) override;
    void loadDefaultPreset() override;
    void loadInitPreset() override;
    void setCurrentAsDefault() override;

    juce::String getCurrentPresetPath() override;
    /** A path that is not absolute is ignored: it would depend on the working folder. */
    void setCurrentPresetFile (juce::String fullPath) override;
    juce::String getCurrentPresetName() override;

    juce::File getRootFolder() override;
    juce::File getFactoryFolder() override;
    juce::File getUserFolder() override;

    void addListener (PresetManagerListener* listener) override;
    void removeListener (PresetManagerListener* listener) override;

    juce::File getDefaultPresetFile();
    juce::File getInitPresetFile();

    /** The preset files directly in the current preset's folder, unsorted. */
    juce::Array<juce::File> listFolderPresets();

    /** The preset files of the folder next to (0) or before (1) the current preset's folder
        among its sibling folders that hold presets, wrapping at both ends; the current folder's
        own presets when it has no such sibling. Unsorted. */
    juce::Array<juce::File> listNeighbourFolderPresets (int direction);

    /** The root element of file when it is a preset of this product, else null. */
    std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file) const;

    /** Tells the user that a preset could not be saved. The default shows the framework's
        asynchronous native message box; replace it where no desktop may be used. */
    std::function<void (const juce::String& title, const juce::String& message)> showSaveFailure;

private:
    juce::File getCurrentPresetFile();
    bool applyPreset (const juce::File& presetFile);
    juce::Array<juce::File> listPresetsIn (const juce::File& folder) const;
    void restoreIntoListeners (const juce::XmlElement& root);
    template <typename Callback>
    void forEachListener (Callback&& callback);

    const ProductInfo& productInfo;
    IPreferenceManager& preferences;
    juce::ListenerList<PresetManagerListener> listeners;
    juce::File currentPreset;
    juce::CriticalSection currentPresetLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace parv
