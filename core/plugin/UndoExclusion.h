#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace parv
{
/** Keeps parameters that set up the editor rather than the sound ("GlobalUISize") out of the
    parameter state's undo history, so that Undo never moves them away from the editor and the
    preference that follow them.

    A change made on the message thread (the settings menu, a host's own controls) is written
    into the state at once, without the undo manager, so the framework later finds nothing to
    record. A change from another thread (automation while playing) may still be recorded by
    the framework before that; an undo or redo that would move the parameter then puts it back
    straight away, so the step changes nothing of it.

    Message thread for everything but the parameter callbacks, which may come from any thread.
*/
class UndoExclusion : private juce::AudioProcessorValueTreeState::Listener,
                      private juce::ValueTree::Listener
{
public:
    UndoExclusion (juce::AudioProcessorValueTreeState& state, const juce::UndoManager& undoManager,
                   const juce::StringArray& parameterIDs);
    ~UndoExclusion() override;

private:
    struct Entry
    {
        juce::String id;
        std::atomic<float> value { 0.0f }; ///< the value as last set by anything but undo or redo
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    Entry* findEntry (const juce::String& parameterID) const;
    bool isUndoingOrRedoing() const;

    juce::AudioProcessorValueTreeState& state;
    const juce::UndoManager& undoManager;
    std::vector<std::unique_ptr<Entry>> entries;

    JUCE_DECLARE_NON_COPYABLE (UndoExclusion)
};
} // namespace parv
