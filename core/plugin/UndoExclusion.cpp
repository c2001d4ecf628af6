#include "core/plugin/UndoExclusion.h"

namespace parv
{
namespace
{
    // The framework's names in the state tree: each parameter is a child with its id and value.
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
} // namespace

UndoExclusion::UndoExclusion (juce::AudioProcessorValueTreeState& stateToWatch, const juce::UndoManager& undo,
                              const juce::StringArray& parameterIDs)
    : state (stateToWatch),
      undoManager (undo)
{
    for (const auto& id : parameterIDs)
    {
        if (auto* raw = state.getRawParameterValue (id))
        {
            auto entry = std::make_unique<Entry>();
            entry->id = id;
            entry->value = raw->load();
            entries.push_back (std::move (entry));
            state.addParameterListener (id, this);
        }
    }

    state.state.addListener (this);
}

UndoExclusion::~UndoExclusion()
{
    state.state.removeListener (this);

    for (const auto& entry : entries)
        state.removeParameterListener (entry->id, this);
}

UndoExclusion::Entry* UndoExclusion::findEntry (const juce::String& parameterID) const
{
    for (const auto& entry : entries)
        if (entry->id == parameterID)
            return entry.get();

    return nullptr;
}

bool UndoExclusion::isUndoingOrRedoing() const
{
    return undoManager.isPerformingUndoRedo();
}

void UndoExclusion::parameterChanged (const juce::String& parameterID, float newValue)
{
    auto* entry = findEntry (parameterID);

    if (entry == nullptr)
        return;

    // Undo and redo only ever run on the message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        entry->value = newValue;
        return;
    }

    if (isUndoingOrRedoing())
        return;

    entry->value = newValue;

    // The framework copies a parameter's value into the state later, through the undo manager,
    // when the state holds another (compared as a float, as here): written now, the copy finds
    // nothing to record. A value the state already holds keeps its text, so that a restored
    // state reads back as it was given. A restored state may name the parameter twice, and the
    // framework then follows the last entry it saw: each one gets the value.
    for (auto child : state.state)
        if (child.getProperty (idProperty).toString() == parameterID
            && (! child.hasProperty (valueProperty) || static_cast<float> (child.getProperty (valueProperty)) != newValue))
            child.setProperty (valueProperty, newValue, nullptr);
}

void UndoExclusion::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != valueProperty || ! isUndoingOrRedoing() || tree.getParent() != state.state)
        return;

    auto* entry = findEntry (tree.getProperty (idProperty).toString());

    if (entry == nullptr)
        return;

    // An undo or redo step that held a change of this parameter: it keeps its value.
    const auto keep = entry->value.load();

    if (! (static_cast<float> (tree.getProperty (valueProperty)) == keep))
        tree.setProperty (valueProperty, keep, nullptr);
}
} // namespace parv
