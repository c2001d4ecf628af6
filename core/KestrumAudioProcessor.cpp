/*
 * Gives the host a processor with one input and one output bus, stereo by default, and the
 * framework's generic editor. The audio callback leaves the buffer as it arrives, and no state is
 * written or read back.
 */
#include "core/KestrumAudioProcessor.h"

KestrumAudioProcessor::KestrumAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

KestrumAudioProcessor::~KestrumAudioProcessor() = default;

const juce::String KestrumAudioProcessor::getName() const
{
    return "Kestrum-Free";
}

void KestrumAudioProcessor::prepareToPlay (double, int) {}

void KestrumAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // Sets the floating-point mode that flushes denormals, and restores the previous mode at the
    // end of the scope.
    juce::ScopedNoDenormals noDenormals;
}

bool KestrumAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    // Input and output must match, so mono to stereo is refused, as is a disabled input.
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* KestrumAudioProcessor::createEditor()
{
    // The caller takes ownership of the editor, which refers to this processor and must be deleted
    // before it.
    return new juce::GenericAudioProcessorEditor (*this);
}

void KestrumAudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void KestrumAudioProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper calls this for each new instance and owns the result.
    return new KestrumAudioProcessor();
}
