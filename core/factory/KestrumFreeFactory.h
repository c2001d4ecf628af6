#pragma once

#include "core/factory/IPluginFactory.h"

namespace parv
{
/** The free edition's configuration, product information and module. */
class KestrumFreeFactory : public IPluginFactory
{
public:
    KestrumFreeFactory();

    PluginConfig createPluginConfig() override;
    ProductInfo createProductInfo() override;
    std::vector<std::unique_ptr<IModule>> createModules() override;
};
} // namespace parv
