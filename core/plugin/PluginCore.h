#pragma once

#include "core/ImageManager.h"
#include "core/dsp/DryWetMixer.h"
#include "core/dsp/GainStage.h"
#include "core/dsp/LatencyDelayLine.h"
#include "core/factory/IPluginFactory.h"
#include "core/plugin/IPluginCore.h"
#include "core/plugin/UndoExclusion.h"
#include "core/prefs/PreferenceManager.h"
#include "core/presets/PresetManager.h"
#include "core/presets/PresetManagerListener.h"

#include <juce_dsp/juce_dsp.h>

namespace parv
{
/** Stages of a 2^n oversampler for a factor of 2, 4, 8 or 16; 0 for anything else. */
int getOversamplingStageCount (int factor);

/** The product-neutral plug-in core: parameter state, A/B slots, managers, modules and the
    signal path around them. */
class PluginCore : public IPluginCore,
                   public PresetManagerListener
{
public:
    PluginCore (juce::AudioProcessor& processor, IPluginFactory& factory);
    ~PluginCore() override;

    void reset() override;
    void prepare (AudioSpec& spec) override;
    void process (juce::AudioBuffer<float>& buffer, BlockContext& context) override;
    int getLatencySamples() override;

    ProductInfo& getProductInfo() override { return productInfo; }
    juce::AudioProcessorValueTreeState& getValueTreeState() override { return valueTreeState; }
    juce::XmlElement& getStateA() override { return stateA; }
    juce::XmlElement& getStateB() override { return stateB; }
    IPresetManager& getPresetManager() override { return presetManager; }
    std::vector<std::unique_ptr<IModule>>& getModules() override { return modules; }
    IImageManager& getImageManager() override { return imageManager; }
    IPreferenceManager& getPreferenceManager() override { return preferenceManager; }
    PluginConfig& getPluginConfig() override { return config; }

    void saveStateTo (juce::XmlElement& element, bool withPresetLocation) override;
    void restoreStateFrom (const juce::XmlElement* element, bool fullRestore) override;

    // PresetManagerListener
    void saveStateTo (juce::XmlElement* element, bool withPresetLocation) override;

    juce::UndoManager& getUndoManager() { return undoManager; }

    /** Audio thread: while set, blocks are processed as with "GlobalBypass" on, whatever the
        parameter says. The host's own bypass switch uses it, so that a host-bypassed plug-in
        still delays the signal by its latency and switches with the same ramps. */
    void setBypassForced (bool shouldBeForced) noexcept { bypassForced = shouldBeForced; }

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addGlobalParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);
    float readRaw (std::atomic<float>* value, float fallback) const { return value != nullptr ? value->load() : fallback; }

    juce::AudioProcessor& processor;
    PluginConfig config;
    ProductInfo productInfo;
    PreferenceManager preferenceManager;
    PresetManager presetManager;
    std::vector<std::unique_ptr<IModule>> modules;
    ImageManager imageManager;
    juce::dsp::Oversampling<float> oversampling;
    DryWetMixer dryWetMixer;
    GainStage inputGain;
    GainStage outputGain;
    juce::AudioBuffer<float> wetBuffer;
    juce::AudioBuffer<float> dryBuffer;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;
    UndoExclusion editorSettingsOutsideUndo;
    juce::XmlElement stateA;
    juce::XmlElement stateB;
    LatencyDelayLine dryDelay;

    // Raw values read on the audio thread; null when the configuration leaves a control out.
    std::atomic<float>* rawBypass = nullptr;
    std::atomic<float>* rawMix = nullptr;
    std::atomic<float>* rawInputGain = nullptr;
    std::atomic<float>* rawOutputVolume = nullptr;
    bool bypassForced = false;

    JUCE_DECLARE_NON_COPYABLE (PluginCore)
};
} // namespace parv
