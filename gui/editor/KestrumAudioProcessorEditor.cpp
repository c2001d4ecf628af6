#include "gui/editor/KestrumAudioProcessorEditor.h"

#include "processor/KestrumAudioProcessor.h"
#include "core/Palette.h"
#include "core/Typefaces.h"

KestrumAudioProcessorEditor::KestrumAudioProcessorEditor (KestrumAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit),
      mainEditor (processorToEdit.pluginCore)
{
    // The image manager learns the display here: only an editor needs the windowing system.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        processorToEdit.pluginCore.getImageManager().setDisplayScale (display->scale);

    applyScale();
    addAndMakeVisible (mainEditor);

    juce::LookAndFeel::setDefaultLookAndFeel (&customLookAndFeel);
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (parv::latoRegular);

    mainEditor.toolbar.editorInfo.addChangeListener (this);

    // Ceiling of 1000 / 60: the collector closes 60 frames a second.
    startTimer (17);
}

KestrumAudioProcessorEditor::~KestrumAudioProcessorEditor()
{
    mainEditor.toolbar.editorInfo.removeChangeListener (this);
    stopTimer();
}

void KestrumAudioProcessorEditor::applyScale()
{
    const auto& info = mainEditor.toolbar.editorInfo;
    const auto s = info.getScaleFactor();

    setSize ((int) (s * info.width), (int) (s * info.height));
    mainEditor.setBounds (0, 0, (int) info.width, (int) info.height);
    mainEditor.setTransform (juce::AffineTransform::scale (s));
}

void KestrumAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto s = mainEditor.toolbar.editorInfo.getScaleFactor();

    g.fillAll (parv::Palette::background);

    g.setColour (parv::Palette::panel);
    g.fillRect (0, 0, w, juce::jmin (h, (int) (50.0f * s)));
    const auto bottom = juce::jmin (h, (int) (28.0f * s));
    g.fillRect (0, h - bottom, w, bottom);

    // The side bands go last and cover the corners of the top and bottom bands.
    g.setColour (parv::Palette::accent);
    const auto side = juce::jmin (w, (int) (15.0f * s));
    g.fillRect (0, 0, side, h);
    g.fillRect (w - side, 0, side, h);
}

void KestrumAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &mainEditor.toolbar.editorInfo)
        applyScale();
}

void KestrumAudioProcessorEditor::timerCallback()
{
    audioProcessor.levelCollector.getNextLevels (levels);
    mainEditor.updateLevelRing (levels);
}
