#include "processor/KestrumAudioProcessor.h"

/** The framework's plug-in entry: every format wrapper creates the processor through it. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestrumAudioProcessor();
}
