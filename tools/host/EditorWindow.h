#pragma once

#include "tools/host/PlugViewHost.h"
#include "tools/host/ScreenGrab.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kestrum::host
{
/** The plug-in's editor in a real top-level window, as a host shows it: the editor is the
    window's whole content, under the window manager's own title bar. Must be closed (destroyed)
    before the plug-in instance. */
class EditorWindow
{
public:
    /** Opens the editor with its top-left corner at the position; nothing when the plug-in
        has no editor or there is no display. */
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& instance, juce::Point<int> position,
                                               juce::String& error);

    /** Shows the plug-in's view embedded by this host itself rather than through the framework's
        hosting, kept at least minimumSize large whatever the plug-in asks for (PlugViewHost).
        The bundle is the instance's module. */
    static std::unique_ptr<EditorWindow> openView (juce::AudioPluginInstance& instance, const juce::File& bundle,
                                                   juce::Point<int> position, juce::Point<int> minimumSize,
                                                   juce::String& error);
    /** An empty window with content of the size given (no plug-in in it): what the host costs
        without the editor. */
    static std::unique_ptr<EditorWindow> openEmpty (juce::Point<int> size, juce::Point<int> position,
                                                    juce::String& error);
    ~EditorWindow();

    /** The framework's editor for the plug-in; only for a window made by open(). */
    juce::AudioProcessorEditor& getEditor() { return *editor; }


    /** Runs the message loop until the window is mapped and its picture has settled (two grabs
        in a row alike and not of one colour), or until the time is up. */
    bool waitUntilShown (int timeoutMilliseconds);

    /** The size of what the window shows, in logical pixels. */
    juce::Point<int> getContentSize() const { return { getContent().getWidth(), getContent().getHeight() }; }

    /** The editor's area on the screen in physical pixels. */
    juce::Rectangle<int> getScreenArea() const;
    /** The native (X) window that holds the editor. */
    unsigned long getNativeWindow() const;

    /** What the screen shows of the editor, embedded plug-in windows included. */
    juce::Image capture (juce::String& error) const;
    bool capture (ScreenImage& image, juce::String& error) const;

private:
    EditorWindow() = default;

    static bool hasDisplay (juce::String& error);
    /** Opens the top-level window with the content at the position. */
    void show (const juce::String& name, juce::Component& content, juce::Point<int> position);

    /** What the window shows: the framework's editor for the plug-in, or the place of a view
        embedded by hand or of nothing. */
    juce::Component& getContent() const { return editor != nullptr ? *editor : *viewArea; }

    std::unique_ptr<juce::DocumentWindow> window;
    juce::AudioProcessorEditor* editor = nullptr;
    std::unique_ptr<juce::Component> viewArea;
    std::unique_ptr<PlugViewHost> plugView;
    juce::Point<int> minimumViewSize;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
} // namespace kestrum::host
