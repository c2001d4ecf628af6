/*
 * Ties a module to the plug-in's parameter state through the lists createParameters makes. The
 * layout takes ownership of one list; attachToState uses further lists for their IDs alone, so the
 * state must already hold parameters with those IDs.
 */
#include "core/modules/ModuleBase.h"

namespace parv
{
ModuleBase::ModuleBase (juce::String parameterPrefix, juce::String moduleName)
{
    info.parameterPrefix = std::move (parameterPrefix);
    info.moduleName = std::move (moduleName);
}

ModuleBase::~ModuleBase() = default;

void ModuleBase::addParametersTo (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> (info.parameterPrefix, info.moduleName, ":");

    for (auto& parameter : createParameters())
        group->addChild (std::move (parameter));

    layout.add (std::move (group));
}

void ModuleBase::attachToState (juce::AudioProcessorValueTreeState& state)
{
    info.state = &state;

    std::vector<std::atomic<float>*> raw;
    for (auto& parameter : createParameters())
        raw.push_back (state.getRawParameterValue (parameter->getParameterID()));
    // Filled before any listener is added. The order is that of the list, so KestrumFreeModule
    // finds "Punch" at index 0.
    info.rawParameters = std::move (raw);

    for (auto& parameter : createParameters())
        state.addParameterListener (parameter->getParameterID(), this);

    // Listeners hear later changes only, so the present values are delivered once here.
    for (auto& parameter : createParameters())
    {
        const auto id = parameter->getParameterID();
        parameterChanged (id, state.getRawParameterValue (id)->load());
    }
}
} // namespace parv
