#pragma once

#include "gui/controls/CustomLookAndFeel.h"
#include "gui/editor/KestrumFreeEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class KestrumAudioProcessor;

/** The editor the host receives: the main panel, laid out at its base size and shown scaled to
    the selected GUI size, over a frame of coloured bands; it also installs the editor-wide look
    and drives the Punch knob's level ring from the processor's level collector.

    A host may give the editor more room than it asked for (some size a plug-in's view to their
    own window's width): the design then keeps its size, centred, and the frame's bands reach
    out to the edges. */
class KestrumAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::ChangeListener,
                                    public juce::Timer
{
public:
    explicit KestrumAudioProcessorEditor (KestrumAudioProcessor& processorToEdit);
    ~KestrumAudioProcessorEditor() override;

    /** Sizes the shell and scales the panel to the toolbar's selected GUI size. */
    void applyScale();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    lumvale::KestrumFreeEditor& getMainEditor() { return mainEditor; }

    /** Where the scaled design lies in the editor: its own size, centred in whatever room the
        host gives. */
    juce::Rectangle<int> getDesignArea() const;

private:
    struct Bands
    {
        int top, bottom, side;
    };

    Bands getBands() const;
    void layOutPanel();

    KestrumAudioProcessor& audioProcessor;
    CustomLookAndFeel customLookAndFeel;
    lumvale::KestrumFreeEditor mainEditor;
    std::vector<float> levels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrumAudioProcessorEditor)
};
