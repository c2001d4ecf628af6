#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace parv
{
/** Images by integer id, with a flag telling whether the editor's display is double resolution. */
class IImageManager
{
public:
    virtual ~IImageManager() = default;
    virtual bool isHighResolution() const = 0;
    /** The image stored under id; an empty image is stored and returned when there is none. */
    virtual juce::Image& getImage (int id) = 0;
    virtual void addImage (int id, juce::Image image) = 0;
    /** The scale of the display an editor opens on; until one does, the flag is false. */
    virtual void setDisplayScale (double displayScale) = 0;
};

class ImageManager : public IImageManager
{
public:
    /** Knows no display yet: asking the desktop here would start the windowing system (and
        on Linux a child process) in every instance, also in hosts that never open an editor. */
    ImageManager() = default;
    explicit ImageManager (double displayScale);

    bool isHighResolution() const override { return highResolution; }
    juce::Image& getImage (int id) override;
    void addImage (int id, juce::Image image) override;
    void setDisplayScale (double displayScale) override { highResolution = displayScale == 2.0; }

    size_t getNumEntries() const { return images.size(); }

private:
    std::map<int, juce::Image> images;
    bool highResolution = false;
};
} // namespace parv
