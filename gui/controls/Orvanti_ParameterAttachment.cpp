/*
 * Links one parameter, found by id in the state, to a list of listeners. Incoming changes pass
 * from the framework attachment through handleParameterChange to the listeners as plain values;
 * outgoing ones are converted to normalised values where needed and sent to the host. Listeners
 * should be added before the id is set, or they miss the initial report.
 */
#include "gui/controls/Orvanti_ParameterAttachment.h"

namespace parv
{
Orvanti_ParameterAttachment::Orvanti_ParameterAttachment (juce::AudioProcessorValueTreeState& valueTreeState)
    : state (valueTreeState)
{
}

Orvanti_ParameterAttachment::~Orvanti_ParameterAttachment()
{
    listeners.clear();
    // Members are destroyed in reverse order, which would end the listener list before the
    // attachment whose callback uses it, so the attachment goes here.
    attachment.reset();
}

void Orvanti_ParameterAttachment::setParameterID (const juce::String& newParameterID)
{
    // Stored first because getParameter looks up this id, and the initial report passes it on to
    // the listeners.
    parameterID = newParameterID;

    if (auto* parameter = getParameter())
    {
        // The new binding exists before the old one goes, so no change falls between them.
        auto newAttachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float plainValue) { handleParameterChange (plainValue); }, nullptr);
        attachment = std::move (newAttachment);
        attachment->sendInitialUpdate();
    }
    else
    {
        attachment.reset();
    }
}

void Orvanti_ParameterAttachment::addListener (Orvanti_ParameterListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void Orvanti_ParameterAttachment::removeListener (Orvanti_ParameterListener* listener)
{
    listeners.remove (listener);
}

juce::RangedAudioParameter* Orvanti_ParameterAttachment::getParameter() const
{
    return state.getParameter (parameterID);
}

void Orvanti_ParameterAttachment::setValue (float plainValue)
{
    if (auto* parameter = getParameter())
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }
}

void Orvanti_ParameterAttachment::setNormalisedValue (float normalisedValue)
{
    // Unlike setValue, this neither limits nor snaps, so the caller supplies a value within 0 to
    // 1.
    if (auto* parameter = getParameter())
        parameter->setValueNotifyingHost (normalisedValue);
}

void Orvanti_ParameterAttachment::resetToDefault()
{
    auto* parameter = getParameter();

    if (parameter == nullptr || attachment == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // The parameter keeps its default normalised, while the attachment's setter takes a plain
    // value, hence the conversion.
    const auto defaultValue = range.snapToLegalValue (
        range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())));

    attachment->setValueAsCompleteGesture (defaultValue);
}

void Orvanti_ParameterAttachment::handleParameterChange (float plainValue)
{
    listeners.call ([this, plainValue] (Orvanti_ParameterListener& l) { l.parameterValueChanged (parameterID, plainValue); });
}
} // namespace parv
