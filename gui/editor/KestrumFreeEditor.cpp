/*
 * Places the editor's controls at fixed base coordinates, binds them to parameters in the core's
 * value tree state, and keeps two dimming veils, the tooltips and the punch ring current. The
 * constructor lays out the body once through setUpBody; resized moves only the toolbar, footer,
 * veils and link. A bypass change goes from parameterChanged through the async updater to
 * updateBypassOverlay, while a preference change leads straight to updateTooltips. The veil fills
 * depend on both the frame body and the overlay bounds, so setFrameBody and resized both end by
 * recomputing them and may come in either order.
 */
#include "gui/editor/KestrumFreeEditor.h"

#include "KestrumBinaryData.h"
#include "core/Identifiers.h"
#include "core/Palette.h"
#include "core/Typefaces.h"
#include "core/plugin/IPluginCore.h"
#include "gui/editor/ProductLinks.h"

#include <algorithm>
#include <cmath>

namespace lumvale
{
namespace
{
    // A text that serves several controls is written once here, so a knob or fader and its number
    // box show the same tip.
    const juce::String punchTip { "Sets the punchiness of the punch effect" };
    const juce::String attackTip { "Controls the attack of the punch effect" };
    const juce::String smootherTip { "Controls the amount of saturation smoothing" };
    const juce::String modeTip { "Sets the punch mode" };
    const juce::String filterTip { "Sets the high and low range of the band processing filter" };
    const juce::String lowFrequencyTip { "Sets the low frequency of the band processing filter" };
    const juce::String highFrequencyTip { "Sets the high frequency of the band processing filter" };
    const juce::String inputTip { "Input volume gain" };
    const juce::String outputTip { "Output volume gain" };

    // ImageCache identifies the image by the address of its data, so opening another editor can
    // reuse a decoded image that is still cached.
    juce::Image loadImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
} // namespace

KestrumFreeEditor::KestrumFreeEditor (parv::IPluginCore& pluginCore)
    : core (pluginCore),
      punchKnob (pluginCore.getValueTreeState()),
      punchValue (pluginCore.getValueTreeState()),
      stereoLinkButton (pluginCore.getValueTreeState()),
      softClipButton (pluginCore.getValueTreeState()),
      attackKnob (pluginCore.getValueTreeState()),
      attackValue (pluginCore.getValueTreeState()),
      smootherKnob (pluginCore.getValueTreeState()),
      smootherValue (pluginCore.getValueTreeState()),
      modeButtons (pluginCore.getValueTreeState()),
      filterRange (pluginCore.getValueTreeState()),
      lowFrequencyValue (pluginCore.getValueTreeState()),
      highFrequencyValue (pluginCore.getValueTreeState()),
      soloButton (pluginCore.getValueTreeState()),
      stereoModeBox (pluginCore.getValueTreeState()),
      outputFader (pluginCore.getValueTreeState(), parv::Palette::accent, parv::Palette::panel, { -15, 15 }, true),
      outputValue (pluginCore.getValueTreeState()),
      inputFader (pluginCore.getValueTreeState(), parv::Palette::accent, parv::Palette::panel, { -15, 15 }, false),
      inputValue (pluginCore.getValueTreeState()),
      toolbar (pluginCore, baseWidth, baseHeight),
      tooltipWindow (this, 700)
{
    // The raw value read below is the parameter's real-world value, not the normalised one, so the
    // cast turns 2.0 into index 2. GlobalUISize must be registered in the state, because
    // getRawParameterValue returns null for an unknown id.
    auto& state = core.getValueTreeState();

    // The GUI size is taken from the host once, when the editor opens.
    toolbar.editorInfo.setScaleIndex ((int) state.getRawParameterValue (parv::IDs::GlobalUISize)->load());

    // Runs before the overlays are added: later children lie above earlier ones, and the veils
    // have to cover these controls.
    setUpBody();

    // Added without being made visible; updateBypassOverlay below decides whether it shows.
    addChildComponent (bypassOverlay);
    addAndMakeVisible (proOverlay);
    proOverlay.toFront (false);

    // The link is added after the permanent veil, so it lies above it and still receives clicks
    // while the controls under the veil do not.
    proLinkButton.setImages (loadImage (KestrumBinaryData::pro_link_normal_png, KestrumBinaryData::pro_link_normal_pngSize),
                             loadImage (KestrumBinaryData::pro_link_pressed_png, KestrumBinaryData::pro_link_pressed_pngSize),
                             loadImage (KestrumBinaryData::pro_link_over_png, KestrumBinaryData::pro_link_over_pngSize));
    // Captures this and reads openWebPage at the click, so a function assigned to that member
    // later is the one used.
    proLinkButton.onClick = [this] { openWebPage (juce::URL (parv::ProductLinks::productPageUrl)); };
    addAndMakeVisible (proLinkButton);

    // The listener reports only later changes, hence the direct call for the starting state.
    // Registering before reading means a change that falls between the two still schedules an
    // update.
    state.addParameterListener (parv::IDs::GlobalBypass, this);
    updateBypassOverlay();

    core.getPreferenceManager().addListener (this);
    updateTooltips();
}

KestrumFreeEditor::~KestrumFreeEditor()
{
    core.getPreferenceManager().removeListener (this);
    core.getValueTreeState().removeParameterListener (parv::IDs::GlobalBypass, this);
    // Comes after the parameter listener is removed; in the opposite order a bypass change from
    // another thread could schedule a new update after the cancel.
    cancelPendingUpdate();
}

// Called once, with all coordinates relating to the 383 by 444 base size. The order of the calls
// is also the stacking order, which matters wherever bounds overlap.
void KestrumFreeEditor::setUpBody()
{
    auto setUpLabel = [this] (juce::Label& label, juce::Rectangle<int> bounds, const juce::String& text,
                              const juce::Font& font, juce::Justification justification)
    {
        label.setBounds (bounds);
        label.setColour (juce::Label::textColourId, parv::Palette::accent);
        label.setFont (font);
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        addAndMakeVisible (label);
    };

    // A box and its knob or fader are not connected to each other; they belong together because
    // both are attached to the same parameter id, so the ids in the paired calls below must stay
    // equal.
    auto setUpValue = [this] (parv::Orvanti_NumberBox& box, juce::Rectangle<int> bounds, const juce::String& parameterID,
                              const juce::Font& font)
    {
        box.setBounds (bounds);
        box.attachToParameter (parameterID);
        box.setColour (parv::Orvanti_NumberBox::textColourId, parv::Palette::accent);
        box.setFont (font);
        addAndMakeVisible (box);
    };

    auto setUpKnob = [this] (parv::PVSlider& knob, juce::Rectangle<int> bounds, const juce::String& parameterID)
    {
        knob.setBounds (bounds);
        knob.attachToParameter (parameterID);
        addAndMakeVisible (knob);
    };

    auto setUpToggle = [this] (parv::Orvanti_ToggleButton& button, juce::Rectangle<int> bounds,
                               const juce::String& parameterID)
    {
        button.setBounds (bounds);
        button.attachToParameter (parameterID);
        // The button does not own the look. The look-and-feel members are declared before the
        // controls that use them, so they are destroyed after them; keep that order in the class.
        button.setLookAndFeel (&toggleLookAndFeel);
        addAndMakeVisible (button);
    };

    auto setUpFader = [this] (GUIFader& fader, juce::Rectangle<int> bounds, const juce::String& parameterID)
    {
        fader.setBounds (bounds);
        fader.attachToParameter (parameterID);
        // faderLookAndFeel is likewise declared ahead of both faders and therefore outlives them.
        fader.setLookAndFeel (&faderLookAndFeel);
        addAndMakeVisible (fader);
    };

    setUpLabel (freeLabel, { 150, 22, 47, 14 }, "FREE", parv::getRegularFont10_5(), juce::Justification::centredLeft);

    setUpKnob (punchKnob, { 106, 72, 173, 173 }, "KesmPunch");
    // The box lies inside the knob's square (x 106 to 279, y 72 to 245), so it has to be added
    // after the knob to be drawn and clicked above it.
    setUpValue (punchValue, { 170, 147, 45, 25 }, "KesmPunch", parv::getRegularFont12());
    setUpLabel (punchLabel, { 105, 251, 175, 20 }, "PUNCHINESS", parv::getRegularFont14(),
                juce::Justification::centredTop);

    // From here to the filter's number boxes, each control starts at y 290 or lower, inside the
    // permanent veil, which at base size covers x 15 to 368 and y 280 to 416. A control moved
    // above 280 would no longer be covered by it.
    setUpToggle (stereoLinkButton, { 46, 290, 65, 14 }, "KesmStereoLink");
    setUpToggle (softClipButton, { 119, 290, 65, 14 }, "KesmSoftClip");

    setUpKnob (attackKnob, { 46, 310, 65, 65 }, "KesmAttack");
    setUpLabel (attackLabel, { 46, 378, 65, 14 }, "Attack", parv::getRegularFont9(), juce::Justification::centredTop);
    setUpValue (attackValue, { 46, 390, 64, 12 }, "KesmAttack", parv::getRegularFont8());

    setUpKnob (smootherKnob, { 119, 310, 65, 65 }, "KesmSmoother");
    setUpLabel (smootherLabel, { 119, 378, 65, 14 }, "Smoother", parv::getRegularFont9(),
                juce::Justification::centredTop);
    setUpValue (smootherValue, { 119, 390, 64, 12 }, "KesmSmoother", parv::getRegularFont8());

    setUpToggle (soloButton, { 230, 290, 51, 14 }, "KesmSolo");

    stereoModeBox.setBounds (285, 290, 51, 14);
    stereoModeBox.attachToParameter ("KesmStereoMode");
    stereoModeBox.setLookAndFeel (&comboBoxLookAndFeel);
    stereoModeBox.setColour (juce::ComboBox::backgroundColourId, parv::Palette::panel);
    stereoModeBox.setColour (juce::ComboBox::textColourId, parv::Palette::accent);
    addAndMakeVisible (stereoModeBox);

    modeButtons.setBounds (230, 312, 110, 32);
    modeButtons.setOptions ({ "Soft", "Hard" });
    modeButtons.attachToParameter ("KesmMode");
    addAndMakeVisible (modeButtons);

    filterRange.setBounds (232, 357, 104, 15);
    // One slider handles both ends of the band; the two number boxes below are attached to the
    // same two ids.
    filterRange.attachToParameters ("KesmLowFrequency", "KesmHighFrequency");
    filterRange.setLookAndFeel (&sliderLookAndFeel);
    filterRange.setColour (juce::Slider::backgroundColourId, parv::Palette::panel);
    filterRange.setColour (juce::Slider::trackColourId, parv::Palette::accent.withAlpha (0.5f));
    filterRange.setColour (juce::Slider::thumbColourId, parv::Palette::accent);
    addAndMakeVisible (filterRange);

    // The label's centred text shows in the gap between x 270 and 300. The number boxes overlap
    // its two ends and are added afterwards, so they stay on top there.
    setUpLabel (filterLabel, { 232, 378, 106, 14 }, "Filter", parv::getRegularFont9(), juce::Justification::centredTop);
    setUpValue (lowFrequencyValue, { 230, 378, 40, 12 }, "KesmLowFrequency", parv::getRegularFont8());
    lowFrequencyValue.setJustification (juce::Justification::centredLeft);
    setUpValue (highFrequencyValue, { 300, 378, 40, 12 }, "KesmHighFrequency", parv::getRegularFont8());
    highFrequencyValue.setJustification (juce::Justification::centredRight);

    // Both faders, with their labels and boxes, end above y 280, so only the bypass overlay, which
    // starts at y 50, covers them.
    setUpFader (inputFader, { 28, 72, 47, 182 }, parv::IDs::InputGain);
    setUpLabel (inputLabel, { 23, 255, 47, 14 }, "Input", parv::getRegularFont11_5(), juce::Justification::centredLeft);
    setUpValue (inputValue, { 20, 50, 47, 22 }, parv::IDs::InputGain, parv::getRegularFont8());

    setUpFader (outputFader, { 310, 72, 47, 182 }, parv::IDs::GlobalOutputVolume);
    setUpLabel (outputLabel, { 310, 255, 47, 14 }, "Output", parv::getRegularFont11_5(),
                juce::Justification::centredRight);
    setUpValue (outputValue, { 317, 50, 47, 22 }, parv::IDs::GlobalOutputVolume, parv::getRegularFont8());
}

// The jmin calls keep the toolbar and footer within a very low panel. The link is centred with
// truncation: at width 383, (383 - 97.7556) / 2 is 142.62, so it starts at x 142.
void KestrumFreeEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    toolbar.setBounds (0, 0, w, juce::jmin (h, 75));
    // Repeating this on each resize changes nothing: a component that is already a child keeps its
    // place in the stacking order.
    addAndMakeVisible (toolbar);

    const auto footerHeight = juce::jmin (h, 28);
    footer.setBounds (0, h - footerHeight, w, footerHeight);
    footer.setDescription (parv::ProductLinks::footerSubtitle);
    addAndMakeVisible (footer);

    // The body between the side bands, from below the header to the footer, and its lower part.
    bypassOverlay.setBounds (15, 50, juce::jmax (0, w - 30), juce::jmax (0, juce::jmax (0, h - 50) - 28));
    // At 383 by 444 this is 353 by 136, ending at y 416 where the footer begins. The nested jmax
    // calls stop a low panel from giving a negative height: 300 leaves 20 - 28, which becomes 0.
    proOverlay.setBounds (15, 280, juce::jmax (0, w - 30), juce::jmax (0, juce::jmax (0, h - 280) - 28));

    // 97.7556 is the width of the 334 by 41 link images drawn 12 high.
    proLinkButton.setBounds ((int) (((double) w - 97.7556) * 0.5), 306, 97, 12);

    // Has to follow the setBounds calls, because each fill is expressed relative to its overlay's
    // position.
    updateVeilFills();
}

void KestrumFreeEditor::setFrameBody (juce::Rectangle<float> body)
{
    frameBody = body;
    updateVeilFills();
}

void KestrumFreeEditor::updateVeilFills()
{
    if (frameBody.isEmpty())
    {
        // An empty area makes the overlay paint its whole bounds, not nothing.
        bypassOverlay.setFillArea ({});
        proOverlay.setFillArea ({});
        return;
    }

    // The bypass overlay dims the whole body, the permanent veil its lower part.
    bypassOverlay.setFillArea (frameBody - bypassOverlay.getPosition().toFloat());
    // withTop keeps the bottom edge, so only the part below the veil's top remains. A body at
    // (14.6, 49.6) sized 353.8 by 366.8 ends at 416.4; cut at 280 and shifted by (15, 280) it
    // becomes (-0.4, 0) sized 353.8 by 136.4.
    proOverlay.setFillArea (frameBody.withTop ((float) proOverlay.getY()) - proOverlay.getPosition().toFloat());
}

//==============================================================================
void KestrumFreeEditor::parameterChanged (const juce::String& parameterID, float)
{
    // Several changes before the message thread runs collapse into one update. The passed value
    // can be ignored because updateBypassOverlay reads the current one itself.
    if (parameterID == parv::IDs::GlobalBypass)
        triggerAsyncUpdate();
}

// Runs on the message thread, where components may be touched.
void KestrumFreeEditor::handleAsyncUpdate()
{
    updateBypassOverlay();
}

void KestrumFreeEditor::updateBypassOverlay()
{
    // getValue is normalised to 0 to 1. The parameter has to exist, since getParameter returns
    // null for an unknown id.
    const auto value = core.getValueTreeState().getParameter (parv::IDs::GlobalBypass)->getValue();

    // Anything but an exact 0, a value that is not a number included, counts as bypassed.
    bypassOverlay.setVisible (! (value == 0.0f));
    // Raises the overlay above the permanent veil and the link too, so while visible it also
    // covers the link. The false leaves keyboard focus where it is.
    bypassOverlay.toFront (false);
}

//==============================================================================
void KestrumFreeEditor::preferencesChanged()
{
    updateTooltips();
}

void KestrumFreeEditor::updateTooltips()
{
    const auto setting = core.getPreferenceManager().getDouble ("Tooltips", 1.0);
    // Only an exact 0 turns the tips off; any other number shows them.
    const auto show = ! (setting == 0.0);

    // With tips off, each control gets an empty text, for which TooltipWindow shows nothing, so
    // the same pass over the controls serves both states.
    auto tip = [show] (const juce::String& text) { return show ? text : juce::String(); };

    punchKnob.setTooltip (tip (punchTip));
    punchValue.setTooltip (tip (punchTip));
    attackKnob.setTooltip (tip (attackTip));
    attackValue.setTooltip (tip (attackTip));
    smootherKnob.setTooltip (tip (smootherTip));
    smootherValue.setTooltip (tip (smootherTip));
    modeButtons.setTooltip (tip (modeTip));
    filterRange.setTooltip (tip (filterTip));
    lowFrequencyValue.setTooltip (tip (lowFrequencyTip));
    highFrequencyValue.setTooltip (tip (highFrequencyTip));
    inputValue.setTooltip (tip (inputTip));
    inputFader.setTooltip (tip (inputTip));
    // TooltipWindow asks the component directly under the mouse, so the fader's inner slider needs
    // the tip as well as the fader around it.
    inputFader.getSlider().setTooltip (tip (inputTip));
    outputValue.setTooltip (tip (outputTip));
    outputFader.setTooltip (tip (outputTip));
    outputFader.getSlider().setTooltip (tip (outputTip));
}

//==============================================================================
void KestrumFreeEditor::updateLevelRing (const std::vector<float>& levels)
{
    // max_element on an empty range returns the end iterator, which must not be dereferenced.
    if (levels.empty())
        return;

    const auto loudest = *std::max_element (levels.begin(), levels.end());
    // A level that is not a number counts as silence rather than sticking in the ring for good.
    const auto clamped = loudest > 0.0f ? juce::jmin (loudest, 1.0f) : 0.0f;
    // The quarter sine keeps 0 at 0 and 1 at 1 but lifts what lies between: 0.5 becomes about
    // 0.71.
    const auto target = std::sin (clamped * 1.5707964f);
    const auto current = punchKnob.getRingLevel();

    // When rising, the target is the larger term: from 0.2 to 0.7 it beats 0.3 and is taken at
    // once. When falling, the eased term wins: from 1 towards 0 the ring goes 0.8, 0.64, 0.512.
    // The fall is per call, so its speed depends on how often this runs.
    punchKnob.setRingLevel (juce::jmax (target, current + (target - current) * 0.2f));
}
} // namespace lumvale
