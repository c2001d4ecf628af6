#pragma once

#include "core/LevelCollector.h"
#include "core/dsp/BlockContext.h"
#include "core/factory/KestrumFreeFactory.h"
#include "core/plugin/PluginCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The framework processor that hosts instantiate: a thin shell that declares the buses,
    forwards preparation, processing and state to the plug-in core and creates the editor. */
class KestrumAudioProcessor : public juce::AudioProcessor
{
public:
    KestrumAudioProcessor();
    ~KestrumAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    /** The host's bypass: the normal path with bypass forced on, so the output stays the
        input delayed by the reported latency and switching ramps instead of clicking. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    parv::IPluginCore& getPluginCore() { return pluginCore; }

    parv::LevelCollector levelCollector { 0 };
    parv::KestrumFreeFactory pluginFactory;
    parv::PluginCore pluginCore { *this, pluginFactory };

private:
    void processWithBypass (juce::AudioBuffer<float>& buffer, bool hostBypass);

    // Built once: a pool of several megabytes must not be allocated on the audio thread.
    parv::BlockContext blockContext { 8 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrumAudioProcessor)
};
