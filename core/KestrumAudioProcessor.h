/*
 * Declares the processor through which a host drives the plug-in, and answers the simplest host
 * queries inline. The plug-in's factory is a member, so each instance has its own, built before
 * the constructor body runs and destroyed after the destructor body.
 */
#pragma once

#include "core/factory/KestrumFreeFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The framework processor that hosts instantiate; a thin shell around the plug-in core. */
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

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /* No sound is reported to continue after the input stops, so a host may cut processing there. */
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /* Must agree with createEditor, which has to return an editor whenever this is true. */
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    /* One program rather than none, since some hosts cope badly with a count of zero; index 0 is
       then the only valid one. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    parv::KestrumFreeFactory pluginFactory;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrumAudioProcessor)
};
