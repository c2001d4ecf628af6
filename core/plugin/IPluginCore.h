#pragma once

#include "core/ImageManager.h"
#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/factory/PluginConfig.h"
#include "core/factory/ProductInfo.h"
#include "core/modules/IModule.h"
#include "core/prefs/IPreferenceManager.h"
#include "core/presets/IPresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace parv
{
/** Everything the editor and the processor reach of the audio side. */
class IPluginCore
{
public:
    virtual ~IPluginCore() = default;

    virtual void reset() = 0;
    virtual void prepare (AudioSpec& spec) = 0;
    virtual void process (juce::AudioBuffer<float>& buffer, BlockContext& context) = 0;
    /** Processing latency in host samples. */
    virtual int getLatencySamples() = 0;

    virtual ProductInfo& getProductInfo() = 0;
    virtual juce::AudioProcessorValueTreeState& getValueTreeState() = 0;
    virtual juce::XmlElement& getStateA() = 0;
    virtual juce::XmlElement& getStateB() = 0;
    virtual IPresetManager& getPresetManager() = 0;
    virtual std::vector<std::unique_ptr<IModule>>& getModules() = 0;
    virtual IImageManager& getImageManager() = 0;
    virtual IPreferenceManager& getPreferenceManager() = 0;
    virtual PluginConfig& getPluginConfig() = 0;

    /** Writes the parameters (and optionally the current preset path) into the element. */
    virtual void saveStateTo (juce::XmlElement& element, bool withPresetLocation) = 0;
    /** A partial restore keeps bypass and GUI size; a full one also takes the preset path. */
    virtual void restoreStateFrom (const juce::XmlElement* element, bool fullRestore) = 0;
};
} // namespace parv
