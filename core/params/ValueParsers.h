#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace parv
{
/** Turns the text a user types into a host's parameter field into the parameter's value (in its
    own units), reading it as the formatter of the same text type shows it: percent as shown
    (a 0..1 value shown as -100 % to +100 % reads "-80 %" as 0.1), hertz with an optional "k"
    for kilohertz, seconds or milliseconds by their unit, signs. Nothing when the text holds no
    number, so that the parameter keeps its value. */
using TextToValueFunction = std::function<std::optional<float> (const juce::String& text)>;

/** The reader of a text type, 0 to 10 (see ValueFormatters.h); any other gives plain numbers. */
TextToValueFunction getTextToValueFunction (int textType);

/** The index of the choice that text names: its name, in any case and with or without spaces,
    or the number a name starts with ("125" for "125%"). Nothing when text names none. */
std::optional<int> findChoiceForText (const juce::StringArray& choices, const juce::String& text);

/** The switch state that text names: "on", "yes", "true" or a number other than 0 for on;
    "off", "no", "false" or 0 for off. Nothing for any other text. */
std::optional<bool> findSwitchStateForText (const juce::String& text);
} // namespace parv
