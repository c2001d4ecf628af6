#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kestrum::host
{
/** The plug-in's editor as a VST3 host embeds it by hand: the plug-in's own view (its IPlugView),
    made by an edit controller of this host's on the instance's processor, shown in a window of
    this host, with this host as the view's frame and run loop.

    Unlike the framework's hosting, which only ever gives a fixed-size view the size it asks
    for, this host sizes the view as hosts whose windows have a minimum size do: it makes the
    view at least that large and tells the plug-in so through the view's onSize. The instance's
    own editor must not be open meanwhile (a processor has one editor at a time).
*/
class PlugViewHost
{
public:
    /** Makes the view; nothing (and the reason) when the module or the plug-in will not. */
    static std::unique_ptr<PlugViewHost> create (juce::AudioPluginInstance& instance, const juce::File& bundle,
                                                 juce::String& error);
    ~PlugViewHost();

    /** Embeds the view in the window that holds the content (which must be on the desktop),
        and keeps the content the view's size: at least the minimum, else what the plug-in asks. */
    bool attach (juce::Component& content, juce::Point<int> minimumSize, juce::String& error);

    /** The size that the plug-in last asked for. */
    juce::Point<int> getRequestedSize() const;

private:
    struct Impl;
    explicit PlugViewHost (std::unique_ptr<Impl>);

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (PlugViewHost)
};
} // namespace kestrum::host
