/*
 * Supplies the free edition's settings, names and single signal module. The version text given to
 * the base class is the one createProductInfo passes on.
 */
#include "core/factory/KestrumFreeFactory.h"

#include "core/modules/KestrumFreeModule.h"

namespace parv
{
KestrumFreeFactory::KestrumFreeFactory() : IPluginFactory ("1.0.1") {}

PluginConfig KestrumFreeFactory::createPluginConfig()
{
    PluginConfig config;
    config.showPresetControls = false;
    config.hasBypass = true;
    config.hasMix = false;
    config.hasMixLock = false;
    config.hasOutputVolume = true;
    config.outputVolumeRange = { -15.0f, 15.0f };
    config.hasInputGain = true;
    config.inputGainRange = { -15.0f, 15.0f };
    // KestrumFreeModule oversamples four times by itself, apart from this factor.
    config.oversamplingFactor = 1;
    return config;
}

ProductInfo KestrumFreeFactory::createProductInfo()
{
    return ProductInfo ("Kestrum", version, "Default/Default Preset");
}

std::vector<std::unique_ptr<IModule>> KestrumFreeFactory::createModules()
{
    std::vector<std::unique_ptr<IModule>> modules;
    // The prefix starts each parameter ID, as in "KesmPunch", so changing it renames them all.
    modules.push_back (std::make_unique<KestrumFreeModule> ("Kesm", "Kestrum"));
    return modules;
}
} // namespace parv
