/*
 * Keeps images in a map by id and tags each valid one with the display flag held when it is added;
 * a later scale change leaves existing tags alone.
 */
#include "core/ImageManager.h"

namespace parv
{
ImageManager::ImageManager (double displayScale)
    : highResolution (displayScale == 2.0)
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
