#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>

namespace parv
{
/** Fills a menu with the preset tree below a root folder and remembers which file each of its
    items stands for.

    Each folder becomes a sub-menu when it holds presets at any depth; presets are listed by
    their names without the extension, in file order. Files lying directly in the root are not
    presets and are never listed.
*/
class PresetMenuBuilder
{
public:
    /** Forgets the previous tree and adds the one below root to menu, with ids from firstId. */
    void build (const juce::File& root, juce::PopupMenu& menu, const juce::String& presetExtension, int firstId);

    /** Adds the presets of the folder and of its sub-folders to menu, counting nextId up; returns
        how many preset items were added. */
    int addFolder (const juce::File& folder, juce::PopupMenu& menu, int& nextId, bool topLevel);

    /** The preset file of a menu id given by the last build. */
    std::optional<juce::File> findFile (int menuId) const;

    juce::String extension;
    std::map<int, juce::File> filesById;
};
} // namespace parv
