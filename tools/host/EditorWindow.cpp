#include "tools/host/EditorWindow.h"

#include "tools/host/HostSession.h"

namespace kestrum::host
{
namespace
{
class Window : public juce::DocumentWindow
{
public:
    explicit Window (const juce::String& name)
        : juce::DocumentWindow (name, juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
    }

    // Closing is the host's business: the window goes when its owner deletes it.
    void closeButtonPressed() override {}
};

/** Where the hand-embedded view's window lies: the plug-in draws over it. */
class ViewArea : public juce::Component
{
public:
    ViewArea() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
} // namespace

bool EditorWindow::hasDisplay (juce::String& error)
{
    if (screen::isAvailable())
        return true;

    error = "no X display (set DISPLAY, or run under xvfb-run)";
    return false;
}

void EditorWindow::show (const juce::String& name, juce::Component& content, juce::Point<int> position)
{
    window = std::make_unique<Window> (name);
    window->setContentNonOwned (&content, true);
    window->setTopLeftPosition (position);
    window->setVisible (true);
    window->toFront (false);
}

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& instance, juce::Point<int> position,
                                                  juce::String& error)
{
    if (! hasDisplay (error))
        return {};

    if (! instance.hasEditor())
    {
        error = "the plug-in has no editor";
        return {};
    }

    std::unique_ptr<EditorWindow> result (new EditorWindow());
    result->editor = instance.createEditorIfNeeded();

    if (result->editor == nullptr)
    {
        error = "the plug-in created no editor";
        return {};
    }

    result->show (instance.getName(), *result->editor, position);
    return result;
}

std::unique_ptr<EditorWindow> EditorWindow::openView (juce::AudioPluginInstance& instance, const juce::File& bundle,
                                                      juce::Point<int> position, juce::Point<int> minimumSize,
                                                      juce::String& error)
{
    if (! hasDisplay (error))
        return {};

    std::unique_ptr<EditorWindow> result (new EditorWindow());
    result->plugView = PlugViewHost::create (instance, bundle, error);

    if (result->plugView == nullptr)
        return {};

    result->minimumViewSize = minimumSize;
    result->viewArea = std::make_unique<ViewArea>();
    result->viewArea->setSize (juce::jmax (10, minimumSize.x), juce::jmax (10, minimumSize.y));
    result->show (instance.getName(), *result->viewArea, position);

    if (! result->plugView->attach (*result->viewArea, minimumSize, error))
        return {};

    return result;
}

std::unique_ptr<EditorWindow> EditorWindow::openEmpty (juce::Point<int> size, juce::Point<int> position,
                                                       juce::String& error)
{
    if (! hasDisplay (error))
        return {};

    std::unique_ptr<EditorWindow> result (new EditorWindow());
    result->viewArea = std::make_unique<ViewArea>();
    result->viewArea->setSize (juce::jmax (10, size.x), juce::jmax (10, size.y));
    result->show ("empty", *result->viewArea, position);
    return result;
}

EditorWindow::~EditorWindow()
{
    // The view goes before the window it is embedded in.
    plugView.reset();

    if (window != nullptr)
        window->clearContentComponent();

    // The editor belongs to the host once created; deleting it tells the instance it has gone.
    delete editor;
    window.reset();
}

unsigned long EditorWindow::getNativeWindow() const
{
    if (auto* peer = window->getPeer())
        return static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));

    return 0;
}

juce::Rectangle<int> EditorWindow::getScreenArea() const
{
    auto* peer = window->getPeer();
    int x = 0, y = 0;

    if (peer == nullptr || ! screen::getPosition (getNativeWindow(), x, y))
        return {};

    const auto scale = peer->getPlatformScaleFactor();
    auto& content = getContent();
    const auto offset = window->getLocalPoint (&content, juce::Point<int>()).toDouble() * scale;
    const auto size = juce::Point<int> (content.getWidth(), content.getHeight()).toDouble() * scale;

    return { x + juce::roundToInt (offset.x), y + juce::roundToInt (offset.y), juce::roundToInt (size.x),
             juce::roundToInt (size.y) };
}

bool EditorWindow::capture (ScreenImage& image, juce::String& error) const
{
    const auto area = getScreenArea();

    if (area.isEmpty())
    {
        error = "the editor is not on the screen";
        return false;
    }

    std::string message;

    if (! screen::grab (area.getX(), area.getY(), area.getWidth(), area.getHeight(), image, message))
    {
        error = message;
        return false;
    }

    return true;
}

juce::Image EditorWindow::capture (juce::String& error) const
{
    ScreenImage grabbed;

    if (! capture (grabbed, error))
        return {};

    juce::Image image (juce::Image::ARGB, grabbed.width, grabbed.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < grabbed.height; ++y)
        for (int x = 0; x < grabbed.width; ++x)
            pixels.setPixelColour (x, y, juce::Colour (grabbed.pixels[static_cast<size_t> (y * grabbed.width + x)]));

    return image;
}

bool EditorWindow::waitUntilShown (int timeoutMilliseconds)
{
    constexpr int step = 50;
    constexpr int stillFor = 6;              // checks in a row that must agree
    constexpr int blankAcceptedAfter = 2000; // a picture of one colour may still be unpainted
    ScreenImage previous;
    juce::Rectangle<int> previousArea;
    int alike = 0;
    juce::String error;

    for (int waited = 0; waited < timeoutMilliseconds; waited += step)
    {
        HostSession::pumpMessages (step);

        const auto native = getNativeWindow();
        auto& content = getContent();

        if (content.getWidth() <= 0 || content.getHeight() <= 0 || ! screen::isViewable (native)
            || ! screen::isSettledByWindowManager (native))
        {
            alike = 0;
            continue;
        }

        // A view embedded by hand is shown once it has the size it is kept at: what the plug-in
        // asked for, at least the minimum (on a busy machine the asking may come late). A window
        // manager that is still starting may have forced another size on the window, as below.
        if (plugView != nullptr)
        {
            const auto asked = plugView->getRequestedSize();
            const juce::Point<int> kept (juce::jmax (asked.x, minimumViewSize.x), juce::jmax (asked.y, minimumViewSize.y));

            if (asked.x <= 0 || asked.y <= 0 || getContentSize() != kept)
            {
                if (asked.x > 0 && asked.y > 0)
                    content.setSize (kept.x, kept.y);

                alike = 0;
                continue;
            }
        }

        // The editor holds the plug-in's view at the size the plug-in asks for. A window manager
        // that is still starting may have forced another size on the window: ask for ours again.
        if (auto* view = editor != nullptr ? editor->getChildComponent (0) : nullptr)
        {
            if (! view->getBounds().isEmpty() && view->getBounds() != editor->getLocalBounds())
            {
                window->setContentComponentSize (view->getWidth(), view->getHeight());
                alike = 0;
                continue;
            }
        }

        ScreenImage current;
        const auto area = getScreenArea();

        if (! capture (current, error))
        {
            alike = 0;
            continue;
        }

        // The plug-in paints its own child window on its own schedule, and the window manager
        // may still move the window: wait for a picture that stays put.
        alike = current == previous && area == previousArea ? alike + 1 : 0;
        previous = std::move (current);
        previousArea = area;

        if (alike + 1 >= stillFor && (! previous.isUniform() || waited >= blankAcceptedAfter))
            return true;
    }

    return false;
}
} // namespace kestrum::host
