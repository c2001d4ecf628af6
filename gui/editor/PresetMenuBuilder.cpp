/*
 * Walks a folder tree recursively and numbers its presets with one running id, passed by reference
 * through all levels, so ids are consecutive and findFile can turn a chosen one back into its
 * file.
 */
#include "gui/editor/PresetMenuBuilder.h"

namespace parv
{
// firstId must not be 0, which PopupMenu reports when it is dismissed without a choice.
void PresetMenuBuilder::build (const juce::File& root, juce::PopupMenu& menu, const juce::String& presetExtension, int firstId)
{
    extension = presetExtension;
    filesById.clear();

    auto nextId = firstId;
    addFolder (root, menu, nextId, true);
}

int PresetMenuBuilder::addFolder (const juce::File& folder, juce::PopupMenu& menu, int& nextId, bool topLevel)
{
    const auto firstId = nextId;

    auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    entries.sort();

    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
        {
            juce::PopupMenu subMenu;

            // A folder without presets returns 0 and uses up no ids, so its empty sub-menu is
            // simply dropped.
            if (addFolder (entry, subMenu, nextId, false) > 0)
                menu.addSubMenu (entry.getFileName(), subMenu, true);
        }
        else if (! topLevel && entry.hasFileExtension (extension))
        {
            menu.addItem (nextId, entry.getFileNameWithoutExtension(), true, false);
            filesById[nextId] = entry;
            ++nextId;
        }
    }

    return nextId - firstId;
}

std::optional<juce::File> PresetMenuBuilder::findFile (int menuId) const
{
    if (const auto found = filesById.find (menuId); found != filesById.end())
        return found->second;

    return std::nullopt;
}
} // namespace parv
