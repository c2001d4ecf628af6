/*
 * Asks the X server about native windows and copies pixels off the screen. Each query opens its
 * own connection, checks it and closes it on return, so the calls share no state and can come in
 * whatever order. Windows are named by their ids, with 0 answered as false before a request is
 * sent. A grab reads the root window and converts each pixel through the visual's colour masks
 * into opaque 0xAARRGGBB values, which the image type can then compare or test for being a single
 * colour.
 */
#include "tools/host/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace kestrum::host
{
namespace
{
/** One connection per call: grabs are rare, and nothing is left open between them. */
class Connection
{
public:
    // The null name means the display in DISPLAY. The result is null when the server cannot be
    // reached, so callers test get() before they use it.
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* get() const { return display; }

    // A copy would close the same display twice.
    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

private:
    Display* display;
};

/** Scales a colour channel picked out by a mask to 8 bits. */
uint32_t channel (unsigned long pixel, unsigned long mask)
{
    // Without a set bit the loop below would not end.
    if (mask == 0)
        return 0;

    int shift = 0;

    while (((mask >> shift) & 1ul) == 0)
        ++shift;

    // The mask's own width is the full scale, and half of it is added to round to nearest. With
    // the mask 0xf800 the shift is 11 and the maximum 31, so a value of 16 becomes (16 * 255 + 15)
    // / 31 = 132. Eight-bit channels come out unchanged.
    const auto maximum = mask >> shift;
    const auto value = (pixel & mask) >> shift;
    return static_cast<uint32_t> ((value * 255ul + maximum / 2) / maximum);
}
} // namespace

// An image without pixels counts as uniform; front() is not reached then.
bool ScreenImage::isUniform() const
{
    return std::all_of (pixels.begin(), pixels.end(), [this] (uint32_t p) { return p == pixels.front(); });
}

bool ScreenImage::operator== (const ScreenImage& other) const
{
    // The sizes are compared as well, since a 2x3 and a 3x2 image can hold the same run of pixels.
    return width == other.width && height == other.height && pixels == other.pixels;
}

namespace screen
{
    bool isAvailable()
    {
        // The temporary connection lasts until the end of the expression and is closed there.
        return std::getenv ("DISPLAY") != nullptr && Connection().get() != nullptr;
    }

    bool isViewable (unsigned long window)
    {
        Connection connection;

        if (connection.get() == nullptr || window == 0)
            return false;

        XWindowAttributes attributes {};
        return XGetWindowAttributes (connection.get(), window, &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    bool isSettledByWindowManager (unsigned long window)
    {
        Connection connection;
        auto* display = connection.get();

        if (display == nullptr || window == 0)
            return false;

        // A window manager that follows the common conventions names itself on the root window.
        const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto root = DefaultRootWindow (display);

        // The atom was looked up without creating it, so 0 means that no client has ever used the
        // name and no such manager runs. One item of the property is enough, as just its presence
        // counts.
        const auto hasManager = check != 0
                                && XGetWindowProperty (display, root, check, 0, 1, False, AnyPropertyType, &type,
                                                       &format, &count, &remaining, &data)
                                       == Success
                                && count > 0;

        // Xlib allocates this buffer and leaves it to the caller, even for a property without
        // items.
        if (data != nullptr)
            XFree (data);

        // With no manager there is no frame to wait for.
        if (! hasManager)
            return true;

        // A reparenting manager puts the window into its frame once it manages it.
        Window rootReturn = 0, parent = 0;
        // Just the parent is of interest, but the call also hands out the list of children, which
        // has to be freed.
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, window, &rootReturn, &parent, &children, &numChildren) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        // Still a direct child of the root means that it has not been put into a frame yet.
        return parent != root;
    }

    bool getPosition (unsigned long window, int& x, int& y)
    {
        Connection connection;

        if (connection.get() == nullptr || window == 0)
            return false;

        // Translates the window's own origin, which stays right when the window sits inside a
        // manager's frame, where its attributes would give a position relative to that frame.
        Window child = 0;
        return XTranslateCoordinates (connection.get(), window, DefaultRootWindow (connection.get()), 0, 0, &x, &y, &child)
               != 0;
    }

    bool grab (int x, int y, int width, int height, ScreenImage& image, std::string& error)
    {
        Connection connection;
        auto* display = connection.get();

        if (display == nullptr)
        {
            error = "no X display";
            return false;
        }

        const auto screenWidth = DisplayWidth (display, DefaultScreen (display));
        const auto screenHeight = DisplayHeight (display, DefaultScreen (display));

        // XGetImage answers an area beyond the screen with a protocol error, which by default ends
        // the process, so such areas are refused here.
        if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > screenWidth || y + height > screenHeight)
        {
            error = "the area is not wholly on the screen";
            return false;
        }

        // The root window's contents are what is visible, embedded windows of other clients included.
        auto* ximage = XGetImage (display, DefaultRootWindow (display), x, y, static_cast<unsigned int> (width),
                                  static_cast<unsigned int> (height), AllPlanes, ZPixmap);

        if (ximage == nullptr)
        {
            error = "the X server returned no image";
            return false;
        }

        // With empty masks channel() would return 0 for each pixel, and the grab would pass for a
        // black picture.
        if (ximage->red_mask == 0 || ximage->green_mask == 0 || ximage->blue_mask == 0)
        {
            XDestroyImage (ximage);
            error = "the display has no true-colour visual (run Xvfb with 24 bits, e.g. -screen 0 1600x1200x24)";
            return false;
        }

        // Written just after the checks have passed, so a failed grab leaves the caller's image as
        // it was.
        image.width = width;
        image.height = height;
        image.pixels.resize (static_cast<size_t> (width) * static_cast<size_t> (height));

        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                const auto pixel = XGetPixel (ximage, column, row);
                // Rows follow each other without padding: at a width of 1600, row 2, column 5 is
                // pixel 3205. The alpha byte is set by hand, as the screen has none.
                image.pixels[static_cast<size_t> (row) * static_cast<size_t> (width) + static_cast<size_t> (column)] =
                    0xff000000u | (channel (pixel, ximage->red_mask) << 16) | (channel (pixel, ximage->green_mask) << 8)
                    | channel (pixel, ximage->blue_mask);
            }
        }

        XDestroyImage (ximage);
        return true;
    }
} // namespace screen
} // namespace kestrum::host
