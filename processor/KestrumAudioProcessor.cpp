#include "processor/KestrumAudioProcessor.h"

#include "core/OutsideXml.h"
#include "gui/editor/KestrumAudioProcessorEditor.h"

KestrumAudioProcessor::KestrumAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Hosts read the latency before they first activate the plug-in (a VST3 host before
    // setActive, a VST2 host before its first resume); it is the same at every rate.
    setLatencySamples (pluginCore.getLatencySamples());
}

KestrumAudioProcessor::~KestrumAudioProcessor() = default;

const juce::String KestrumAudioProcessor::getName() const
{
    return "Kestrum-Free";
}

void KestrumAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    parv::AudioSpec spec (sampleRate, 2, maximumExpectedSamplesPerBlock);
    pluginCore.prepare (spec);

    levelCollector.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumInputChannels(), 60.0);

    const int latency = pluginCore.getLatencySamples();

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void KestrumAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithBypass (buffer, false);
}

void KestrumAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithBypass (buffer, true);
}

void KestrumAudioProcessor::processWithBypass (juce::AudioBuffer<float>& buffer, bool hostBypass)
{
    juce::ScopedNoDenormals noDenormals;

    blockContext.nonRealtime = isNonRealtime();
    blockContext.numSamples = buffer.getNumSamples();

    pluginCore.setBypassForced (hostBypass);
    pluginCore.process (buffer, blockContext);

    if (buffer.getNumChannels() >= levelCollector.getNumChannels())
        levelCollector.pushSamples (buffer.getArrayOfWritePointers(), buffer.getNumSamples(), 1);
}

bool KestrumAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* KestrumAudioProcessor::createEditor()
{
    return new KestrumAudioProcessorEditor (*this);
}

const juce::String KestrumAudioProcessor::getProgramName (int index)
{
    // Hosts list the one program by name, and an empty name is refused by VST3 validation.
    return index == 0 ? "Default" : juce::String();
}

void KestrumAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (parv::getStateTagName (pluginCore.getProductInfo()));
    pluginCore.saveStateTo (xml, true);
    copyXmlToBinary (xml, destData);
}

void KestrumAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob whose text the framework's reader would fail on is as unreadable as a foreign one.
    const auto xml = parv::isSafeOutsideXmlBlob (data, sizeInBytes) ? getXmlFromBinary (data, sizeInBytes) : nullptr;
    pluginCore.restoreStateFrom (xml.get(), true);
}
