/*
 * Fills the settings menu and carries out what is picked from it. A combo box serves as the menu:
 * each pick passes through comboBoxChanged() to settingsBoxChanged(), which runs the action and
 * then selects the current GUI size again. A preference change rebuilds the entries, while undo
 * and redo are enabled in place by refreshUndoRedo(), which the timer calls. The GUI size lives in
 * three places, the editor-size record, the preference and the host parameter, and chooseGuiSize()
 * writes them together.
 */
#include "gui/editor/Toolbar.h"

#include "core/Identifiers.h"
#include "core/plugin/IPluginCore.h"
#include "gui/controls/CustomLookAndFeel.h"
#include "gui/editor/GUIAboutPage.h"
#include "gui/editor/ProductLinks.h"

#include <vector>

// The settings menu of the toolbar: its entries, their actions and the 100 ms undo/redo refresh.

namespace parv
{
namespace
{
    // addItemList() numbers its items consecutively from undoId, so redoId must stay undoId + 1.
    // The GUI sizes come last because every id from 1000 up is taken as a size.
    enum SettingsMenuIds
    {
        undoId = 1,
        redoId = 2,
        tooltipsId = 3,
        aboutId = 10,
        supportId = 11,
        firstGuiSizeId = 1000
    };

    const juce::String tooltipsKey { "Tooltips" };
} // namespace

void Toolbar::preferencesChanged()
{
    selectCurrentGuiSize();
    // Rebuilding clears the selection just made. The delayed notice then finds id 0, if nothing
    // was selected in between, and settingsBoxChanged() selects the size again.
    buildSettingsMenu();
}

void Toolbar::buildSettingsMenu()
{
    settingsBox.clear (juce::sendNotificationAsync);

    settingsBox.addItemList ({ "Undo", "Redo" }, undoId);
    settingsBox.addSeparator();

    addGuiScaleSubMenu ("GUI Scale", settingsBox, editorInfo.getScaleNames(), firstGuiSizeId);

    // A stored value that is not a number is not 0 either.
    const auto tooltips = core.getPreferenceManager().getDouble (tooltipsKey, 0.0);
    settingsBox.addItem (tooltips != 0.0 ? "Hide Tooltips" : "Show Tooltips", tooltipsId);
    settingsBox.addSeparator();

    settingsBox.addItem ("About " + productInfo.getProductName(), aboutId);
    settingsBox.addItem ("Support", supportId);

    // Fresh items start out enabled, so undo and redo are set right after each rebuild.
    refreshUndoRedo();
}

void Toolbar::addGuiScaleSubMenu (const juce::String& subMenuName, juce::ComboBox& box, const juce::StringArray& itemNames,
                                  int firstItemId)
{
    juce::PopupMenu scaleMenu;
    addScaleItems (scaleMenu, itemNames, firstItemId);
    // addSubMenu() takes the menu by value, so the local one may end here.
    box.getRootMenu()->addSubMenu (subMenuName, scaleMenu, true);
}

void Toolbar::addScaleItems (juce::PopupMenu& menu, const juce::StringArray& itemNames, int firstItemId)
{
    // The third name gets id 1002, from which settingsBoxChanged() recovers index 2 by subtracting
    // 1000. No item is ticked here, as the box's selection decides that.
    for (int i = 0; i < itemNames.size(); ++i)
        menu.addItem (firstItemId + i, itemNames[i], true, false);
}

void Toolbar::selectCurrentGuiSize()
{
    // The box's selection is what the framework's popup ticks.
    if (const auto* index = core.getValueTreeState().getRawParameterValue (IDs::GlobalUISize))
        settingsBox.setSelectedId ((int) (index->load() + (float) firstGuiSizeId), juce::dontSendNotification);
}

void Toolbar::refreshUndoRedo()
{
    auto* undoManager = core.getValueTreeState().undoManager;
    const auto canUndo = undoManager != nullptr && undoManager->canUndo();
    const auto canRedo = undoManager != nullptr && undoManager->canRedo();

    undoButton.setEnabled (canUndo);
    redoButton.setEnabled (canRedo);

    // Changes the items in place, since a rebuild ten times a second would drop the selection each
    // time. Undo and redo sit at the top level, so submenus are not searched.
    for (juce::PopupMenu::MenuItemIterator items (*settingsBox.getRootMenu(), false); items.next();)
    {
        auto& item = items.getItem();

        if (item.itemID == undoId)
            item.isEnabled = canUndo;
        else if (item.itemID == redoId)
            item.isEnabled = canRedo;
    }
}

void Toolbar::stepUndoHistory (bool backwards)
{
    auto& state = core.getValueTreeState();
    auto* undoManager = state.undoManager;

    if (undoManager == nullptr)
        return;

    // Values are listed in parameter order, so two snapshots compare position by position. A
    // parameter that is not a RangedAudioParameter has no id to test here and is counted in.
    auto soundSettings = [&state]
    {
        std::vector<float> values;

        for (auto* parameter : state.processor.getParameters())
        {
            const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || ranged->getParameterID() != IDs::GlobalUISize)
                values.push_back (parameter->getValue());
        }

        return values;
    };

    // The core keeps the GUI size through undo and redo. A step that held nothing else (a size
    // that a host set while playing) changes nothing then, and the next step is taken too.
    const auto before = soundSettings();

    // Suppose the last step changed only the GUI size and the one before it a gain: the first undo
    // leaves the snapshot equal, the second changes it and ends the loop. With nothing but size
    // steps left, it runs until undo() or redo() returns false.
    while (backwards ? undoManager->undo() : undoManager->redo())
        if (soundSettings() != before)
            break;
}

void Toolbar::toggleTooltips()
{
    auto& preferences = core.getPreferenceManager();
    preferences.setDouble (tooltipsKey, preferences.getDouble (tooltipsKey, 0.0) == 0.0 ? 1.0 : 0.0);
}

void Toolbar::chooseGuiSize (int index)
{
    editorInfo.setScaleIndex (index);
    core.getPreferenceManager().setDouble (IDs::GlobalUISize, (double) editorInfo.getScaleClamped (index));

    // The host takes values from 0 to 1, so the index is converted first.
    if (auto* parameter = core.getValueTreeState().getParameter (IDs::GlobalUISize))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
}

void Toolbar::showAboutDialog()
{
    auto dialogLookAndFeel = std::make_shared<CustomLookAndFeel>();
    GUIAboutPage aboutPage (dialogLookAndFeel);
    // Blocks until the dialog closes but keeps dispatching messages, so the toolbar may be gone on
    // return.
    aboutPage.runModalLoop();
}

void Toolbar::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &settingsBox)
        settingsBoxChanged();
    else if (box == &presetBox)
        presetBoxChanged();
}

void Toolbar::settingsBoxChanged()
{
    const auto id = settingsBox.getSelectedId();

    if (id == undoId || id == redoId)
    {
        stepUndoHistory (id == undoId);
        refreshUndoRedo();
    }
    else if (id == tooltipsId)
    {
        toggleTooltips();
    }
    else if (id == aboutId)
    {
        // The editor, and this toolbar with it, may be closed while the dialog runs.
        const juce::Component::SafePointer<Toolbar> stillOpen (this);
        showAboutDialog();

        if (stillOpen == nullptr)
            return;
    }
    else if (id == supportId)
    {
        if (openWebPage != nullptr)
            openWebPage (juce::URL (ProductLinks::supportPageUrl));
    }
    else if (id >= firstGuiSizeId)
    {
        chooseGuiSize (id - firstGuiSizeId);
    }

    // Moves the selection off the command just run, so that picking it again counts as a change
    // and is reported.
    selectCurrentGuiSize();
}
} // namespace parv
