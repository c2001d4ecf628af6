#include "core/ImageManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace parv
{
namespace
{
    double getMainDisplayScale()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();

        if (auto* main = displays.getPrimaryDisplay())
            return main->scale;

        return juce::Displays::Display().scale;
    }
} // namespace

ImageManager::ImageManager() : ImageManager (getMainDisplayScale()) {}

ImageManager::ImageManager (double mainDisplayScale)
    : highResolution (mainDisplayScale == 2.0)
{
}

juce::Image& ImageManager::getImage (int id)
{
    return images[id];
}

void ImageManager::addImage (int id, juce::Image image)
{
    if (image.isValid())
        image.getProperties()->set ("2xResolution", highResolution);

    images[id] = std::move (image);
}
} // namespace parv
