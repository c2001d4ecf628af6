#pragma once

#include "core/prefs/IPreferenceManager.h"
#include "gui/controls/EditorInfo.h"
#include "gui/controls/LumvaleLookAndFeels.h"
#include "gui/controls/Orvanti_Component.h"
#include "gui/controls/Orvanti_TextButton.h"
#include "gui/controls/Orvanti_ToggleButton.h"
#include "gui/editor/ParlovaneLogo.h"
#include "gui/editor/PresetMenuBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace parv
{
class IPluginCore;
class IPresetManager;
class ProductInfo;

/** The strip across the top of the main panel: logo, product name, bypass, A/B comparison with
    its copy button and the settings menu; optionally the preset box with its arrows and undo
    and redo buttons. Owns the editor-size record through which the shell scales the editor. */
class Toolbar : public IPreferenceManagerListener,
                public juce::Component,
                public juce::Button::Listener,
                public juce::ComboBox::Listener,
                public juce::ChangeListener,
                public juce::Timer
{
public:
    /** width and height are the editor's base size. */
    Toolbar (IPluginCore& core, int width, int height);
    ~Toolbar() override;

    void preferencesChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    //==============================================================================
    // Settings menu
    void buildSettingsMenu();
    /** Selects the item of the current GUI size, without notification. */
    void selectCurrentGuiSize();
    /** Enables undo and redo (menu items and buttons) as the undo manager allows. */
    void refreshUndoRedo();
    /** One undo (backwards) or redo step of the parameter changes; the GUI size is not one. */
    void stepUndoHistory (bool backwards);
    void toggleTooltips();
    void addGuiScaleSubMenu (const juce::String& subMenuName, juce::ComboBox& box,
                             const juce::StringArray& itemNames, int firstItemId);
    void addScaleItems (juce::PopupMenu& menu, const juce::StringArray& itemNames, int firstItemId);
    /** Sets the editor-size record, the "GlobalUISize" preference and the host parameter. */
    void chooseGuiSize (int index);
    /** Runs the about dialog modally, with a look of its own. */
    void showAboutDialog();

    //==============================================================================
    // Preset controls, set up only when the product's configuration shows them
    void setUpPresetControls();
    void rebuildPresetMenu();
    void refreshPresetBox();
    void layoutPresetControls();
    void launchLoadChooser();
    void launchSaveChooser();

    //==============================================================================
    // A/B comparison
    /** Saves the state being left into its slot and fully restores the slot being entered. */
    void switchABSlot();
    /** Saves the current state into the slot that is not active. */
    void copyToOtherSlot();

    EditorInfo editorInfo;

private:
    lumvale::SettingsMenuLAF settingsMenuLookAndFeel;
    lumvale::PresetMenuLAF presetMenuLookAndFeel;
    lumvale::BypassButtonLAF bypassLookAndFeel;
    lumvale::ABButtonLAF abLookAndFeel;
    lumvale::CopyButtonLAF copyLookAndFeel;
    lumvale::NextPresetButtonLAF previousArrowLookAndFeel { 0 };
    lumvale::NextPresetButtonLAF nextArrowLookAndFeel { 1 };
    lumvale::UndoButtonLAF undoRedoLookAndFeel;

public:
    ParlovaneLogo logo;
    juce::Label productNameLabel;
    Orvanti_ToggleButton bypassToggle;
    Orvanti_ToggleButton abToggle;
    juce::TextButton copyButton;
    juce::ComboBox settingsBox;
    juce::ComboBox presetBox;
    Orvanti_TextButton previousButton;
    Orvanti_TextButton nextButton;
    juce::TextButton undoButton;
    juce::TextButton redoButton;
    Orvanti_Component undoRedoBackground;

private:
    IPluginCore& core;
    const ProductInfo& productInfo;
    IPresetManager& presetManager;

public:
    PresetMenuBuilder presetMenuBuilder;
    std::function<void (const juce::FileChooser&)> loadChooserCallback;
    std::function<void (const juce::FileChooser&)> saveChooserCallback;
    std::unique_ptr<juce::FileChooser> fileChooser;

    /** Makes the preset choosers (title, initial file, pattern); the default is the system's dialog. */
    std::function<std::unique_ptr<juce::FileChooser> (const juce::String&, const juce::File&, const juce::String&)>
        createFileChooser { &Toolbar::createNativeFileChooser };
    /** Opens a web page; the default launches the user's browser. */
    std::function<void (const juce::URL&)> openWebPage { [] (const juce::URL& url) { url.launchInDefaultBrowser(); } };

private:
    static std::unique_ptr<juce::FileChooser> createNativeFileChooser (const juce::String& title, const juce::File& initialFile,
                                                                       const juce::String& pattern);
    void settingsBoxChanged();
    void presetBoxChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toolbar)
};
} // namespace parv
