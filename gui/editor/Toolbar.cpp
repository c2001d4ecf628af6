/*
 * Creates the toolbar's controls, connects them to the plugin core and carries out the A/B
 * comparison. The constructor places the fixed controls, adds the preset controls when the
 * configuration asks for them, fills the settings menu and starts a timer that keeps the undo and
 * redo entries up to date. The core holds two state slots and the A/B toggle tells which one is
 * active, so the copy button's text has to follow the toggle. The destructor takes back the
 * listener registrations before the members go.
 */
#include "gui/editor/Toolbar.h"

#include "core/Identifiers.h"
#include "core/Palette.h"
#include "core/Typefaces.h"
#include "core/plugin/IPluginCore.h"

namespace parv
{
// The toggles take pluginCore, not the member core: the class declares them ahead of core, so that
// reference is not yet bound when they are initialised.
Toolbar::Toolbar (IPluginCore& pluginCore, int width, int height)
    : editorInfo ((float) width, (float) height),
      bypassToggle (pluginCore.getValueTreeState()),
      abToggle (pluginCore.getValueTreeState()),
      core (pluginCore),
      productInfo (pluginCore.getProductInfo()),
      presetManager (pluginCore.getPresetManager())
{
    // The strip spans the panel's top, over the level readouts and the tops of the faders: only
    // its own controls take the mouse, everywhere else it reaches what lies beneath.
    setInterceptsMouseClicks (false, true);

    logo.setBounds (26, 18, 36, 17);
    logo.setFillColour (Palette::text);
    addAndMakeVisible (logo);

    productNameLabel.setBounds (67, 0, 150, 52);
    productNameLabel.setText (productInfo.getProductName(), juce::dontSendNotification);
    productNameLabel.setJustificationType (juce::Justification::centredLeft);
    productNameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    productNameLabel.setFont (getBoldFont17());
    addAndMakeVisible (productNameLabel);

    bypassToggle.setBounds (259, 17, 16, 18);
    bypassToggle.attachToParameter (IDs::GlobalBypass);
    bypassToggle.setLookAndFeel (&bypassLookAndFeel);
    bypassToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (bypassToggle);

    abToggle.setBounds (289, 15, 34, 21);
    abToggle.setLookAndFeel (&abLookAndFeel);
    abToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    abToggle.onClick = [this] { switchABSlot(); };
    addAndMakeVisible (abToggle);

    copyButton.setBounds (288, 35, 36, 12);
    copyButton.setLookAndFeel (&copyLookAndFeel);
    copyButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Fits a toggle that is off, with slot A active; switchABSlot() sets the text anew on each
    // click.
    copyButton.setButtonText ("copy to B");
    copyButton.onClick = [this] { copyToOtherSlot(); };
    addAndMakeVisible (copyButton);

    settingsBox.setBounds (338, 20, 20, 13);
    settingsBox.setLookAndFeel (&settingsMenuLookAndFeel);
    settingsBox.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    settingsBox.addListener (this);
    addAndMakeVisible (settingsBox);

    if (core.getPluginConfig().showPresetControls)
        setUpPresetControls();

    buildSettingsMenu();
    core.getPreferenceManager().addListener (this);
    selectCurrentGuiSize();

    // A cancelled dialog yields an empty File, which must not reach the preset manager.
    loadChooserCallback = [this] (const juce::FileChooser& chooser)
    {
        const auto file = chooser.getResult();

        if (file != juce::File())
            presetManager.loadPreset (file);
    };

    saveChooserCallback = [this] (const juce::FileChooser& chooser)
    {
        const auto file = chooser.getResult();

        if (file != juce::File())
            presetManager.savePreset (file);
    };

    startTimer (100);
}

Toolbar::~Toolbar()
{
    stopTimer();

    settingsBox.setLookAndFeel (nullptr);
    settingsBox.getRootMenu()->setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);
    presetBox.getRootMenu()->setLookAndFeel (nullptr);
    previousButton.setLookAndFeel (nullptr);
    nextButton.setLookAndFeel (nullptr);
    undoButton.setLookAndFeel (nullptr);
    redoButton.setLookAndFeel (nullptr);

    // Without preset controls the preset listeners were never added; removing a listener that is
    // not registered does nothing.
    previousButton.removeListener (this);
    nextButton.removeListener (this);
    undoButton.removeListener (this);
    redoButton.removeListener (this);
    settingsBox.removeListener (this);
    presetBox.removeListener (this);
    presetManager.removeChangeListener (this);
    core.getPreferenceManager().removeListener (this);

    fileChooser.reset();
}

void Toolbar::paint (juce::Graphics&)
{
}

// Runs without preset controls too; they have no parent then, so their bounds show nowhere.
void Toolbar::resized()
{
    // The fixed children keep the bounds they got at construction.
    layoutPresetControls();
}

void Toolbar::timerCallback()
{
    refreshUndoRedo();
}

//==============================================================================
void Toolbar::switchABSlot()
{
    // The click has already flipped the toggle, so "on" means that B is being entered. Going from
    // A to B saves the current state into A and then restores B; in the reverse order A would
    // receive B's state.
    const auto bIsEntered = abToggle.getToggleState();
    auto& leaving = bIsEntered ? core.getStateA() : core.getStateB();
    auto& entering = bIsEntered ? core.getStateB() : core.getStateA();

    core.saveStateTo (leaving, true);
    core.restoreStateFrom (&entering, true);
    copyButton.setButtonText (bIsEntered ? "copy to A" : "copy to B");
}

void Toolbar::copyToOtherSlot()
{
    // With B active the toggle is on, and A is the slot overwritten.
    core.saveStateTo (abToggle.getToggleState() ? core.getStateA() : core.getStateB(), true);
}
} // namespace parv
