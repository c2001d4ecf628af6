/*
 * Fills a combo box with the options of a choice parameter and ties the selection to that
 * parameter. Attaching looks the parameter up, adds the items and then creates the framework
 * attachment, which needs the items in place to map values to rows.
 */
#include "gui/controls/Orvanti_ComboBox.h"

namespace parv
{
Orvanti_ComboBox::Orvanti_ComboBox (juce::AudioProcessorValueTreeState& valueTreeState)
    : juce::ComboBox (juce::String()),
      state (valueTreeState)
{
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::textColourId, juce::Colours::black);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    setColour (juce::ComboBox::buttonColourId, juce::Colours::black);
    setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::black);
}

Orvanti_ComboBox::~Orvanti_ComboBox()
{
    // Runs before the lookAndFeel member is destroyed, so a box that had it installed does not
    // keep referring to it.
    setLookAndFeel (nullptr);
}

void Orvanti_ComboBox::attachToParameter (const juce::String& parameterID)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID));

    if (choice == nullptr)
        return;

    // Ids start at 1 because ComboBox reserves 0 for no selection: choice index 0 becomes id 1.
    addItemList (choice->choices, 1);

    // The old binding goes first, so that it cannot answer the new one's initial selection.
    attachment.reset();
    attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*choice, *this, state.undoManager);
}
} // namespace parv
