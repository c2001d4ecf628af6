/*
 * Builds the float, switch and choice parameters that modules put in their lists. Each maker first
 * creates an empty shared slot, hands it to the function that reads typed text, then constructs
 * the parameter and stores its address in the slot. That order lets a reader return the current
 * value of a parameter that did not exist when the reader was written.
 */
#include "core/params/ParameterFactory.h"

#include "core/params/RangeMappings.h"
#include "core/params/ValueFormatters.h"
#include "core/params/ValueParsers.h"

namespace parv
{
namespace
{
/** Version hint 1 for every parameter: the framework expects a non-zero hint (Audio Unit
    hosts use it to tell parameter sets apart); the VST3 and VST2 wrappers ignore it. */
juce::ParameterID makeParameterId (const juce::String& id)
{
    return juce::ParameterID { id, 1 };
}

/** The parameter a text reader belongs to, known once the parameter is made: text that names
    no value gives the parameter's current one, so that the host leaves it where it is. */
template <typename Parameter>
using Owner = std::shared_ptr<Parameter*>;

// The slot starts as null and is shared, so every copy of a reader that the framework makes sees
// the address stored later. It holds a plain pointer and owns nothing: a shared owner here would
// make the parameter keep itself alive through its own reader.
template <typename Parameter>
Owner<Parameter> makeOwner()
{
    return std::make_shared<Parameter*> (nullptr);
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               juce::Range<float> range,
                                                               float defaultValue,
                                                               int rangeType,
                                                               int textType)
{
    // The constructor takes the mapping from 0..1 to real values first and its inverse second.
    // Both must come from the same range type, or a value would change on its way to the host and
    // back.
    juce::NormalisableRange<float> normalisable (range.getStart(),
                                                 range.getEnd(),
                                                 getConvertFrom0To1Function (rangeType),
                                                 getConvertTo0To1Function (rangeType));

    auto owner = makeOwner<juce::AudioParameterFloat>();

    // A host's text is read as the parameter shows its value, in its units.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel ({})
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withStringFromValueFunction (getValueToTextFunction (textType))
                                .withValueFromStringFunction ([owner, read = getTextToValueFunction (textType)] (const juce::String& text)
                                                              {
                                                                  // The test asks whether a value was read, not
                                                                  // whether it is non-zero, so typed text that reads
                                                                  // as 0 is still accepted.
                                                                  if (const auto value = read (text))
                                                                      return *value;

                                                                  return *owner != nullptr ? (*owner)->get() : 0.0f;
                                                              });

    // Ownership moves to the caller on return, but the object stays at the same address, so the
    // pointer in the slot remains right for as long as the parameter lives.
    auto parameter = std::make_unique<juce::AudioParameterFloat> (makeParameterId (id), name, std::move (normalisable), defaultValue, attributes);
    *owner = parameter.get();
    return parameter;
}

std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const juce::String& id,
                                                             const juce::String& name,
                                                             bool defaultValue)
{
    auto owner = makeOwner<juce::AudioParameterBool>();
    const auto attributes = juce::AudioParameterBoolAttributes().withValueFromStringFunction ([owner] (const juce::String& text)
    {
        // "off" is found and yields false; only text that names no state goes on to the fallback
        // below.
        if (const auto state = findSwitchStateForText (text))
            return *state;

        // With an empty slot this gives false without touching the parameter.
        return *owner != nullptr && (*owner)->get();
    });

    auto parameter = std::make_unique<juce::AudioParameterBool> (makeParameterId (id), name, defaultValue, attributes);
    *owner = parameter.get();
    return parameter;
}

std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id,
                                                                 const juce::String& name,
                                                                 const juce::StringArray& choices,
                                                                 int defaultIndex)
{
    // The reader keeps its own copy of the choices, because the caller's list may be a temporary
    // that is gone before a host sends text.
    auto owner = makeOwner<juce::AudioParameterChoice>();
    const auto attributes = juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
        [owner, choices] (const juce::String& text)
        {
            // The result is an index into the choices, not a 0..1 value: with "Soft" and "Hard",
            // the text "Hard" gives 1. Index 0 counts as found too.
            if (const auto index = findChoiceForText (choices, text))
                return *index;

            return *owner != nullptr ? (*owner)->getIndex() : 0;
        });

    auto parameter = std::make_unique<juce::AudioParameterChoice> (makeParameterId (id), name, choices, defaultIndex, attributes);
    *owner = parameter.get();
    return parameter;
}

void addParameter (ParameterList& list, std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    list.push_back (std::move (parameter));
}
} // namespace parv
