#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace parv
{
/** The list a parameter layout is built from; the order is the order the host shows. */
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

/** A float parameter over range, mapped by range type (0 to 6, see RangeMappings.h) and shown
    by text type (0 to 10, see ValueFormatters.h). The default is in the parameter's own units;
    typed text is read as the text type shows values (see ValueParsers.h). */
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id,
                                                               const juce::String& name,
                                                               juce::Range<float> range,
                                                               float defaultValue,
                                                               int rangeType,
                                                               int textType);

/** Typed text "on"/"off" (or yes/no, true/false, a number); other text keeps the value. */
std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const juce::String& id,
                                                             const juce::String& name,
                                                             bool defaultValue);

/** Typed text names a choice (in any case, or by the number its name starts with); other text
    keeps the value. */
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id,
                                                                 const juce::String& name,
                                                                 const juce::StringArray& choices,
                                                                 int defaultIndex);

/** Moves the parameter to the end of the list. */
void addParameter (ParameterList& list, std::unique_ptr<juce::RangedAudioParameter> parameter);
} // namespace parv
