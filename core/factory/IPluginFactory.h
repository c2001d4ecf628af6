#pragma once

#include "core/factory/PluginConfig.h"
#include "core/factory/ProductInfo.h"
#include "core/modules/IModule.h"

#include <memory>
#include <vector>

namespace parv
{
/** Everything that makes the product-neutral core this product. */
class IPluginFactory
{
public:
    explicit IPluginFactory (juce::String versionText) : version (std::move (versionText)) {}
    virtual ~IPluginFactory() = default;

    virtual PluginConfig createPluginConfig() = 0;
    virtual ProductInfo createProductInfo() = 0;
    /** The caller owns the modules. */
    virtual std::vector<std::unique_ptr<IModule>> createModules() = 0;

    juce::String version;
};
} // namespace parv
