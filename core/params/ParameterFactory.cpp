#include "core/params/ParameterFactory.h"

#include "core/OutsideNumber.h"
#include "core/params/RangeMappings.h"
#include "core/params/ValueFormatters.h"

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
} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               juce::Range<float> range,
                                                               float defaultValue,
                                                               int rangeType,
                                                               int textType)
{
    juce::NormalisableRange<float> normalisable (range.getStart(),
                                                 range.getEnd(),
                                                 getConvertFrom0To1Function (rangeType),
                                                 getConvertTo0To1Function (rangeType));

    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel ({})
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withStringFromValueFunction (getValueToTextFunction (textType))
                                // The framework's reading of a host's text, without its overflow
                                // on a long exponent.
                                .withValueFromStringFunction ([] (const juce::String& text)
                                                              { return static_cast<float> (readOutsideNumber (text)); });

    return std::make_unique<juce::AudioParameterFloat> (makeParameterId (id), name, std::move (normalisable), defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const juce::String& id,
                                                             const juce::String& name,
                                                             bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (makeParameterId (id), name, defaultValue);
}

std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id,
                                                                 const juce::String& name,
                                                                 const juce::StringArray& choices,
                                                                 int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (makeParameterId (id), name, choices, defaultIndex);
}

void addParameter (ParameterList& list, std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    list.push_back (std::move (parameter));
}
} // namespace parv
