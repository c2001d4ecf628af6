#pragma once

#include "core/prefs/IPreferenceManager.h"
#include "gui/controls/GUIFader.h"
#include "gui/controls/LumvaleLookAndFeels.h"
#include "gui/controls/Orvanti_ComboBox.h"
#include "gui/controls/Orvanti_NumberBox.h"
#include "gui/controls/Orvanti_RangeSlider.h"
#include "gui/controls/Orvanti_TextButton.h"
#include "gui/controls/Orvanti_ToggleButton.h"
#include "gui/controls/PVSlider.h"
#include "gui/controls/PunchLookAndFeels.h"
#include "gui/controls/RadioButton.h"
#include "gui/editor/Footer.h"
#include "gui/editor/Overlay.h"
#include "gui/editor/Toolbar.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace parv
{
class IPluginCore;
}

namespace lumvale
{
/** The whole visible editor at its base size of 383 by 444: every control bound to its
    parameter, the toolbar and footer, the bypass overlay and the permanent veil over the
    controls that the free edition does not offer, with its link to the full edition. */
class KestrumFreeEditor : public juce::Component,
                          public juce::AudioProcessorValueTreeState::Listener,
                          public parv::IPreferenceManagerListener,
                          private juce::AsyncUpdater
{
public:
    static constexpr int baseWidth = 383;
    static constexpr int baseHeight = 444;

    explicit KestrumFreeEditor (parv::IPluginCore& core);
    ~KestrumFreeEditor() override;

    void resized() override;

    /** Where the frame's bands leave the body, in this panel's coordinates, as the shell draws
        them at the current size; the veils reach exactly to them, so that no pixel of a band is
        partly dimmed. Empty (the start): the veils dim their own bounds. */
    void setFrameBody (juce::Rectangle<float> body);

    /** May arrive on any thread, the audio thread included: only schedules an update. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void preferencesChanged() override;

    /** Sets the tooltips, or clears them when the "Tooltips" preference is 0. */
    void updateTooltips();
    /** Shows the bypass overlay while bypass is on. */
    void updateBypassOverlay();
    /** Moves the Punch knob's level ring towards the loudest of the per-channel levels:
        up at once, down by a fifth of the distance per call. */
    void updateLevelRing (const std::vector<float>& levels);

private:
    void handleAsyncUpdate() override;
    void setUpBody();
    void updateVeilFills();

    parv::IPluginCore& core;
    juce::Rectangle<float> frameBody;

    kesm::Punch_ComboBoxLAF comboBoxLookAndFeel;
    kesm::Punch_ToggleLAF toggleLookAndFeel;
    kesm::Punch_SliderLAF sliderLookAndFeel;

public:
    juce::Label freeLabel;
    parv::PVSlider punchKnob;
    parv::Orvanti_NumberBox punchValue;
    juce::Label punchLabel;
    parv::Orvanti_ToggleButton stereoLinkButton;
    parv::Orvanti_ToggleButton softClipButton;
    parv::PVSlider attackKnob;
    juce::Label attackLabel;
    parv::Orvanti_NumberBox attackValue;
    parv::PVSlider smootherKnob;
    juce::Label smootherLabel;
    parv::Orvanti_NumberBox smootherValue;
    parv::RadioButton modeButtons;
    parv::Orvanti_RangeSlider filterRange;
    parv::Orvanti_NumberBox lowFrequencyValue;
    parv::Orvanti_NumberBox highFrequencyValue;
    juce::Label filterLabel;
    parv::Orvanti_ToggleButton soloButton;
    parv::Orvanti_ComboBox stereoModeBox;

private:
    OutputFaderLAF faderLookAndFeel;

public:
    GUIFader outputFader;
    juce::Label outputLabel;
    parv::Orvanti_NumberBox outputValue;
    GUIFader inputFader;
    juce::Label inputLabel;
    parv::Orvanti_NumberBox inputValue;
    parv::Toolbar toolbar;
    Footer footer;
    Overlay bypassOverlay;
    Overlay proOverlay;
    parv::Orvanti_TextButton proLinkButton;

    /** Opens a web page; the default launches the user's browser and ignores a failure. */
    std::function<void (const juce::URL&)> openWebPage { [] (const juce::URL& url) { url.launchInDefaultBrowser(); } };

private:
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrumFreeEditor)
};
} // namespace lumvale
