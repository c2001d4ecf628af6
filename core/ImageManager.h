#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace parv
{
/** Images by integer id, with a flag telling whether the main display is double resolution. */
class IImageManager
{
public:
    virtual ~IImageManager() = default;
    virtual bool isHighResolution() const = 0;
    /** The image stored under id; an empty image is stored and returned when there is none. */
    virtual juce::Image& getImage (int id) = 0;
    virtual void addImage (int id, juce::Image image) = 0;
};

class ImageManager : public IImageManager
{
public:
    ImageManager();
    /** For tests and products that know the display scale already. */
    explicit ImageManager (double mainDisplayScale);

    bool isHighResolution() const override { return highResolution; }
    juce::Image& getImage (int id) override;
    void addImage (int id, juce::Image image) override;

    size_t getNumEntries() const { return images.size(); }

private:
    std::map<int, juce::Image> images;
    bool highResolution;
};
} // namespace parv
