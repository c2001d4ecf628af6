/*
 * Lets the user browse, load and save presets, and lays out those controls together with the undo
 * and redo buttons. The box serves as a menu: a pick arrives in presetBoxChanged(), which tells
 * commands from preset files by their id, acts, and then puts the current preset's name back. When
 * the preset manager reports a change, the menu is rebuilt from the preset folder. Save and load
 * dialogs run asynchronously and end in the callbacks made by the constructor.
 */
#include "gui/editor/Toolbar.h"

#include "core/Palette.h"
#include "core/plugin/IPluginCore.h"

// The toolbar's preset controls: preset box, arrows, undo and redo buttons, file choosers.

namespace parv
{
namespace
{
    // A combo box reports 0 for "nothing selected", so the ids start at 1. Preset files are
    // numbered from 10000, well clear of the commands.
    enum PresetMenuIds
    {
        showFolderId = 1,
        saveId = 2,
        saveAsId = 3,
        loadId = 4,
        defaultPresetId = 5,
        firstPresetId = 10000
    };
} // namespace

void Toolbar::setUpPresetControls()
{
    presetBox.setLookAndFeel (&presetMenuLookAndFeel);
    presetBox.addListener (this);
    addAndMakeVisible (presetBox);

    previousButton.setLookAndFeel (&previousArrowLookAndFeel);
    previousButton.addListener (this);
    addAndMakeVisible (previousButton);

    nextButton.setLookAndFeel (&nextArrowLookAndFeel);
    nextButton.addListener (this);
    addAndMakeVisible (nextButton);

    undoRedoBackground.setColour (Orvanti_Component::backgroundColourId, Palette::panel);
    undoRedoBackground.setCornerSize (4);
    // Added before the two buttons so that it lies behind them.
    addAndMakeVisible (undoRedoBackground);

    undoButton.setLookAndFeel (&undoRedoLookAndFeel);
    undoButton.setButtonText ("undo");
    undoButton.addListener (this);
    addAndMakeVisible (undoButton);

    redoButton.setLookAndFeel (&undoRedoLookAndFeel);
    redoButton.setButtonText ("redo");
    redoButton.addListener (this);
    addAndMakeVisible (redoButton);

    presetManager.addChangeListener (this);

    rebuildPresetMenu();
    refreshPresetBox();
}

void Toolbar::rebuildPresetMenu()
{
    // If this drops a selection, the notice arrives later through comboBoxChanged(). With nothing
    // selected by then the id is 0, so presetBoxChanged() runs no command and only shows the
    // preset name again.
    presetBox.clear (juce::sendNotificationAsync);

    presetMenuBuilder.build (presetManager.getRootFolder(), *presetBox.getRootMenu(), productInfo.getPresetExtension(),
                             firstPresetId);

    presetBox.addItem ("Show Presets Folder...", showFolderId);
    presetBox.addSeparator();
    // The name is fixed when the menu is built, so this entry is current only after a rebuild.
    presetBox.addItem ("Save - '" + presetManager.getCurrentPresetName() + "'", saveId);
    presetBox.addItem ("Save Preset As...", saveAsId);
    presetBox.addItem ("Load Preset...", loadId);
    presetBox.addItem ("Default Preset", defaultPresetId);
    presetBox.addSeparator();
}

void Toolbar::refreshPresetBox()
{
    // Selects the first item of that name in menu order, or shows the name with nothing selected.
    presetBox.setText (presetManager.getCurrentPresetName(), juce::dontSendNotification);
}

void Toolbar::layoutPresetControls()
{
    constexpr int gap = 6;
    constexpr int buttonWidth = 20;
    constexpr int buttonHeight = 15;

    // For a width of 400 the box spans 135 to 265, with the arrows at 118 and 274, each 9 pixels
    // away from it. The undo/redo row is 3 * 6 + 2 * 20 = 58 wide, starts at 400 - 30 - 58 = 312
    // and puts its buttons at 318 and 344.
    const auto w = getWidth();
    const auto x = (w - 130) / 2;

    presetBox.setBounds (x, 50, 130, 25);
    previousButton.setBounds (x - 17, 58, 8, 8);
    nextButton.setBounds (x + 139, 58, 8, 8);

    const auto rowY = 50 + (25 - buttonHeight) / 2;
    const auto rowWidth = 3 * gap + 2 * buttonWidth;
    const auto rowX = w - 30 - rowWidth;

    undoRedoBackground.setBounds (rowX, rowY, rowWidth, buttonHeight);
    undoButton.setBounds (rowX + gap, rowY, buttonWidth, buttonHeight);
    redoButton.setBounds (rowX + 2 * gap + buttonWidth, rowY, buttonWidth, buttonHeight);
}

std::unique_ptr<juce::FileChooser> Toolbar::createNativeFileChooser (const juce::String& title, const juce::File& initialFile,
                                                                     const juce::String& pattern)
{
    return std::make_unique<juce::FileChooser> (title, initialFile, pattern, true);
}

void Toolbar::launchSaveChooser()
{
    // The member keeps the chooser alive, since launchAsync() returns while the dialog is still
    // open. A new chooser replaces the previous one.
    fileChooser = createFileChooser ("Save Preset", juce::File (presetManager.getCurrentPresetPath()),
                                     "*." + productInfo.getPresetExtension());

    if (fileChooser != nullptr)
        fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                  saveChooserCallback);
}

void Toolbar::launchLoadChooser()
{
    // The pattern supplies the dot, so the extension has to come without one.
    fileChooser = createFileChooser ("Load Preset", juce::File (presetManager.getCurrentPresetPath()),
                                     "*." + productInfo.getPresetExtension());

    if (fileChooser != nullptr)
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  loadChooserCallback);
}

void Toolbar::presetBoxChanged()
{
    const auto id = presetBox.getSelectedId();

    if (id == showFolderId)
        presetManager.getRootFolder().revealToUser();
    else if (id == saveId)
        presetManager.savePreset (juce::File (presetManager.getCurrentPresetPath()));
    else if (id == saveAsId)
        launchSaveChooser();
    else if (id == loadId)
        launchLoadChooser();
    else if (id == defaultPresetId)
        presetManager.loadDefaultPreset();
    else if (const auto file = presetMenuBuilder.findFile (id); id >= firstPresetId && file.has_value())
        presetManager.loadPreset (*file);

    // Replaces a command's text, such as "Load Preset...", with the preset name. It also deselects
    // the command; a combo box reports changes only, so the same command could not be picked twice
    // running otherwise.
    refreshPresetBox();
}

void Toolbar::buttonClicked (juce::Button* button)
{
    if (button == &previousButton)
    {
        // The previous arrow passes 1 and the next arrow 0, the reverse of the numbers given to
        // their look-and-feel objects.
        presetManager.stepPreset (1);
        refreshPresetBox();
    }
    else if (button == &nextButton)
    {
        presetManager.stepPreset (0);
        refreshPresetBox();
    }
    else if (button == &undoButton || button == &redoButton)
    {
        stepUndoHistory (button == &undoButton);
        // Shows the new state at once instead of at the next timer tick.
        refreshUndoRedo();
    }
}

void Toolbar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetManager)
        rebuildPresetMenu();
}
} // namespace parv
