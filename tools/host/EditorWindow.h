#pragma once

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
    ~EditorWindow();

    juce::AudioProcessorEditor& getEditor() { return *editor; }

    /** Runs the message loop until the window is mapped and its picture has settled (two grabs
        in a row alike and not of one colour), or until the time is up. */
    bool waitUntilShown (int timeoutMilliseconds);

    /** The editor's area on the screen in physical pixels. */
    juce::Rectangle<int> getScreenArea() const;
    /** The native (X) window that holds the editor. */
    unsigned long getNativeWindow() const;

    /** What the screen shows of the editor, embedded plug-in windows included. */
    juce::Image capture (juce::String& error) const;
    bool capture (ScreenImage& image, juce::String& error) const;

private:
    EditorWindow() = default;

    std::unique_ptr<juce::DocumentWindow> window;
    juce::AudioProcessorEditor* editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
} // namespace kestrum::host
