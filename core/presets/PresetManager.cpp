/*
 * Finds, reads, writes and steps through preset files, and keeps the current one behind a lock. A
 * load goes through readPresetFile, which accepts only this product's XML, then into the
 * listeners, and last to setCurrentPresetFile, which announces the change. A save runs the other
 * way: the listeners fill one element, and the target becomes current once it is written. Stepping
 * picks a file from sorted folder listings and hands it to the same load path.
 */
#include "core/presets/PresetManager.h"

#include "core/Identifiers.h"
#include "core/OutsideXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
namespace
{
    const juce::String productAttribute ("product");
    // Written by savePreset but not compared in readPresetFile, so a preset saved by another
    // version is still accepted.
    const juce::String versionAttribute ("version");
} // namespace

PresetManager::PresetManager (const ProductInfo& info, IPreferenceManager& preferenceManager)
    : productInfo (info),
      preferences (preferenceManager)
{
    // The box is asynchronous, so savePreset returns without waiting for the user.
    showSaveFailure = [] (const juce::String& title, const juce::String& message)
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, nullptr, nullptr);
    };

    // A folder that cannot be made only leaves its listings empty.
    getFactoryFolder().createDirectory();
    getUserFolder().createDirectory();

    // No listener is registered yet, so this only settles which file is current; addListener
    // applies it later.
    loadDefaultPreset();
}

PresetManager::~PresetManager() = default;

juce::File PresetManager::getRootFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (productInfo.getCompanyName())
        .getChildFile (productInfo.getProductName());
}

juce::File PresetManager::getFactoryFolder()
{
    return getRootFolder().getChildFile ("Presets");
}

juce::File PresetManager::getUserFolder()
{
    return getRootFolder().getChildFile ("User");
}

juce::File PresetManager::getDefaultPresetFile()
{
    return getFactoryFolder().getChildFile (productInfo.getDefaultPresetFileName());
}

juce::File PresetManager::getInitPresetFile()
{
    return getFactoryFolder().getChildFile ("Factory Reset." + productInfo.getPresetExtension());
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetFile (const juce::File& file) const
{
    if (! file.existsAsFile())
        return nullptr;

    const auto text = file.loadFileAsString();

    // A file whose text the framework's reader would fail on is no preset of ours.
    if (! isSafeOutsideXml (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return nullptr;

    // Parsed from its text alone, so that a document type in the file cannot pull other files
    // into the state.
    auto root = juce::XmlDocument (text).getDocumentElement();

    // These are the two marks savePreset writes, the root tag and the product attribute; both must
    // match.
    if (root == nullptr
        || root->getTagName() != productInfo.getCompanyName()
        || root->getStringAttribute (productAttribute) != productInfo.getProductName())
        return nullptr;

    return root;
}

// A listener added during the round is not in the copy and is first called in the next one.
template <typename Callback>
void PresetManager::forEachListener (Callback&& callback)
{
    // Over a copy, so that a listener may remove itself, or another, while it is called.
    const auto registered = listeners.getListeners();

    for (auto* listener : registered)
        if (listeners.contains (listener))
            callback (*listener);
}

void PresetManager::restoreIntoListeners (const juce::XmlElement& root)
{
    forEachListener ([&root] (PresetManagerListener& l) { l.restoreStateFrom (&root, false); });
}

bool PresetManager::applyPreset (const juce::File& presetFile)
{
    // Read and checked before anything is touched, so a refused file leaves both the listeners and
    // the current preset as they were.
    auto root = readPresetFile (presetFile);

    if (root == nullptr)
        return false;

    restoreIntoListeners (*root);
    setCurrentPresetFile (presetFile.getFullPathName());
    return true;
}

void PresetManager::loadPreset (juce::File presetFile)
{
    applyPreset (presetFile);
}

void PresetManager::savePreset (juce::File targetFile)
{
    juce::XmlElement root (productInfo.getCompanyName());
    root.setAttribute (productAttribute, productInfo.getProductName());
    root.setAttribute (versionAttribute, productInfo.getVersionString());

    forEachListener ([&root] (PresetManagerListener& l) { l.saveStateTo (&root, false); });

    // Writing over a folder would replace it, when empty, by the preset.
    const auto written = targetFile != juce::File()
                         && ! targetFile.isDirectory()
                         && root.writeTo (targetFile);

    // An empty path, a folder and a failed write all end in the message below.
    if (written)
    {
        setCurrentPresetFile (targetFile.getFullPathName());
    }
    else if (showSaveFailure != nullptr)
    {
        showSaveFailure ("PluginCore",
                         "Unable to save preset to the chosen location. This may be a permissions problem. "
                         "Please check permissions on the chosen location.");
    }
}

void PresetManager::loadDefaultPreset()
{
    const auto factoryDefault = getDefaultPresetFile();

    {
        // Made current up front, so there is a current path even when no preset can be read. The
        // scope ends before applyPreset, so no listener is called with the lock held.
        const juce::ScopedLock sl (currentPresetLock);
        currentPreset = factoryDefault;
    }

    // With nothing stored this is the factory path itself; should that fail to load, the
    // comparison further down keeps it from being tried a second time.
    const auto preferred = preferences.getString (IDs::DefaultPreset, factoryDefault.getFullPathName());

    // The preference is outside input: a relative path would depend on the working folder.
    if (juce::File::isAbsolutePath (preferred) && applyPreset (juce::File (preferred)))
        return;

    // Otherwise the factory default, so that what is then shown as current is also what is applied.
    if (preferred != factoryDefault.getFullPathName())
        applyPreset (factoryDefault);
}

void PresetManager::loadInitPreset()
{
    loadPreset (getInitPresetFile());
}

void PresetManager::setCurrentAsDefault()
{
    // Only the path is stored, so if that file is later deleted, loadDefaultPreset falls back to
    // the factory default.
    preferences.setString (IDs::DefaultPreset, getCurrentPresetPath());
}

juce::File PresetManager::getCurrentPresetFile()
{
    // Returns a copy taken under the lock, so callers can work with it while another thread
    // changes the current preset.
    const juce::ScopedLock sl (currentPresetLock);
    return currentPreset;
}

juce::String PresetManager::getCurrentPresetPath()
{
    return getCurrentPresetFile().getFullPathName();
}

void PresetManager::setCurrentPresetFile (juce::String fullPath)
{
    // Also reached with the path stored in a host project, which may come from another machine.
    if (! juce::File::isAbsolutePath (fullPath))
        return;

    {
        const juce::ScopedLock sl (currentPresetLock);
        // Whether the file exists is not checked. While it is missing, addListener restores
        // nothing and stepPreset does nothing.
        currentPreset = juce::File (fullPath);
    }

    sendChangeMessage();
}

juce::String PresetManager::getCurrentPresetName()
{
    return getCurrentPresetFile().getFileNameWithoutExtension();
}

void PresetManager::addListener (PresetManagerListener* listener)
{
    if (listener == nullptr)
        return;

    listeners.add (listener);

    // Restores into all registered listeners, not just the new one. When the file cannot be read,
    // they keep their state.
    if (auto root = readPresetFile (getCurrentPresetFile()))
        restoreIntoListeners (*root);
}

void PresetManager::removeListener (PresetManagerListener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

juce::Array<juce::File> PresetManager::listPresetsIn (const juce::File& folder) const
{
    // The folder's own search rather than a search path: a path holding ';' must stay one folder.
    return folder.findChildFiles (juce::File::findFiles, false, "*." + productInfo.getPresetExtension());
}

juce::Array<juce::File> PresetManager::listFolderPresets()
{
    return listPresetsIn (getCurrentPresetFile().getParentDirectory());
}

// Gives the presets of the sibling folder after (0) or before (1) the current one, wrapping round
// at the ends. The result is unsorted; stepPreset sorts it.
juce::Array<juce::File> PresetManager::listNeighbourFolderPresets (int direction)
{
    const auto currentFolder = getCurrentPresetFile().getParentDirectory();

    juce::Array<juce::File> folders;

    // Folders without presets are left out, so a step passes over them.
    for (const auto& entry : currentFolder.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (entry.isDirectory() && ! listPresetsIn (entry).isEmpty())
            folders.add (entry);

    folders.sort();

    const auto index = folders.indexOf (currentFolder);

    // With no other folder to go to, the current folder's own presets are returned, so stepping
    // past its last preset comes back to its first.
    if (index < 0 || folders.size() == 1)
        return listFolderPresets();

    // With three folders, going forward from index 2 gives (2 + 1) % 3 = 0, and going back from 0
    // gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the left side of % from going
    // negative.
    auto chosen = index;

    if (direction == 0)
        chosen = (index + 1) % folders.size();
    else if (direction == 1)
        chosen = (index + folders.size() - 1) % folders.size();

    const auto& folder = folders.getReference (chosen);

    // It may have been replaced by a file since the listing.
    if (! folder.isDirectory())
        return { folder };

    return listPresetsIn (folder);
}

void PresetManager::stepPreset (int direction)
{
    auto presets = listFolderPresets();
    presets.sort();

    const auto current = getCurrentPresetFile();
    const auto index = presets.indexOf (current);

    // The current file is not in its folder's listing, for example because it was deleted, so
    // there is no position to step from.
    if (index < 0)
        return;

    // Stays the target for a direction other than 0 or 1, which then reloads the current preset.
    auto target = current;

    if (direction == 0)
    {
        if (index + 1 < presets.size())
        {
            target = presets.getReference (index + 1);
        }
        else
        {
            auto neighbours = listNeighbourFolderPresets (0);
            neighbours.sort();
            // Should the listing be empty by now, getFirst gives an empty File, which loadPreset
            // ignores.
            target = neighbours.getFirst();
        }
    }
    else if (direction == 1)
    {
        if (index > 0)
        {
            target = presets.getReference (index - 1);
        }
        else
        {
            auto neighbours = listNeighbourFolderPresets (1);
            neighbours.sort();
            // Going back enters the previous folder at its last preset, so a step back undoes a
            // step forward across the same boundary.
            target = neighbours.getLast();
        }
    }

    loadPreset (target);
}
} // namespace parv
