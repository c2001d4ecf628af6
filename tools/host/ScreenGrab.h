#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::host
{
/** Pixels read back from the X server, row by row, as 0xAARRGGBB. */
struct ScreenImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool isUniform() const;
    bool operator== (const ScreenImage& other) const;
};

/** The X server's view of a native window: these talk to the display named by DISPLAY
    directly, since a grab must include the child windows that a plug-in's editor embeds. */
namespace screen
{
    bool isAvailable();
    /** Whether the window is mapped and all its ancestors are. */
    bool isViewable (unsigned long window);
    /** False while a window manager runs that has not yet taken the window into its frame:
        until then the window may still be moved. */
    bool isSettledByWindowManager (unsigned long window);
    /** The window's top-left corner in root-window coordinates. */
    bool getPosition (unsigned long window, int& x, int& y);
    /** What the screen shows in the rectangle, the windows inside it included. */
    bool grab (int x, int y, int width, int height, ScreenImage& image, std::string& error);
} // namespace screen
} // namespace kestrum::host
