#pragma once

#include "core/modules/IModule.h"

namespace parv
{
/** What every module shares: its record, the binding to the parameter state and its
    contribution to the parameter layout. */
class ModuleBase : public IModule
{
public:
    ModuleBase (juce::String parameterPrefix, juce::String moduleName);
    ~ModuleBase() override;

    /** Modules read their parameters through rawParameters, so changes need no handling. */
    void parameterChanged (const juce::String&, float) override {}
    ModuleInfo& getModuleInfo() override { return info; }

    /** Adds one group (id: the prefix, name: the module name) holding a fresh parameter list. */
    void addParametersTo (juce::AudioProcessorValueTreeState::ParameterLayout& layout);
    /** Binds the module to the state's raw values and listens to each of its parameters. */
    void attachToState (juce::AudioProcessorValueTreeState& state);

protected:
    ModuleInfo info;
};
} // namespace parv
