#pragma once

#include "core/dsp/AudioSpec.h"
#include "core/dsp/BlockContext.h"
#include "core/modules/ModuleInfo.h"

#include <memory>
#include <vector>

namespace parv
{
/** A signal-processing module driven by the plug-in core. */
class IModule : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ~IModule() override = default;

    void parameterChanged (const juce::String& parameterID, float newValue) override = 0;
    virtual ModuleInfo& getModuleInfo() = 0;
    /** A fresh list of new parameter objects on every call. */
    virtual std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters() = 0;
    virtual void reset() = 0;
    /** The spec is restored to its incoming values before the call returns. */
    virtual void prepare (AudioSpec& spec) = 0;
    virtual void process (juce::AudioBuffer<float>& buffer, BlockContext& context) = 0;
};
} // namespace parv
