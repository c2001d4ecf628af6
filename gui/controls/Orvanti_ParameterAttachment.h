#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace parv
{
/** Implemented by every control that shows one parameter (two for the range slider). */
class Orvanti_ParameterListener
{
public:
    virtual ~Orvanti_ParameterListener() = default;

    /** Called on the message thread with the plain value, in the parameter's own units
        (the option index of a choice, dB of a gain), never the normalised one. */
    virtual void parameterValueChanged (juce::String parameterID, float newValue) = 0;
};

//==============================================================================
/** Binds a control to one parameter of the state by id.

    Changes of the parameter reach the listeners only on the message thread: at once when
    the change is made there, otherwise as one asynchronous update carrying the newest value.
    The controls change the parameter through setValue and setNormalisedValue without a
    change gesture; only resetToDefault is sent as one complete gesture. An id that names no
    parameter leaves the attachment unbound, and then every change is a no-op.
*/
class Orvanti_ParameterAttachment
{
public:
    explicit Orvanti_ParameterAttachment (juce::AudioProcessorValueTreeState& valueTreeState);
    ~Orvanti_ParameterAttachment();

    /** Binds to the parameter with this id and reports its current value to every listener
        before returning; an unknown id drops any previous binding. */
    void setParameterID (const juce::String& newParameterID);
    const juce::String& getParameterID() const noexcept { return parameterID; }

    void addListener (Orvanti_ParameterListener* listener);
    void removeListener (Orvanti_ParameterListener* listener);

    /** The parameter with the stored id, or nullptr. */
    juce::RangedAudioParameter* getParameter() const;

    /** Sets a plain value, limited and snapped to the parameter's range, notifying the host. */
    void setValue (float plainValue);
    /** Sets a normalised value, notifying the host. */
    void setNormalisedValue (float normalisedValue);
    /** Returns the parameter to its default as one complete gesture; sends nothing when it
        is already there. */
    void resetToDefault();

    /** The framework attachment's value callback: tells the listeners. */
    void handleParameterChange (float plainValue);

private:
    juce::AudioProcessorValueTreeState& state;
    juce::String parameterID;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::ListenerList<Orvanti_ParameterListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Orvanti_ParameterAttachment)
};
} // namespace parv
