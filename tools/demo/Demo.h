#pragma once

#include "tools/demo/SignalStats.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace kestrum::host
{
class HostSession;
}

namespace kestrum::tools
{
/** One rendering of the demo. */
struct DemoResult
{
    juce::String label;
    juce::File file;
    SignalStats stats;
    int latency = 0;
};

/** Renders the synthesised drum loop through the plug-in at three Punch settings (the lowest,
    "-100 %", the default, "0 %", and the highest, "100 %") and writes the dry loop and each rendering as a WAV file (48 kHz, stereo,
    32-bit float, aligned with the input). A plug-in without the Punch parameter is rendered
    as it is, three times, with a note in the log. */
class Demo
{
public:
    static constexpr const char* punchParameterId = "KesmPunch";

    struct Options
    {
        juce::File outputFolder;
        int blockSize = 512;
        double sampleRate = 48000.0;
    };

    static std::vector<DemoResult> run (host::HostSession& session, const Options& options, juce::String& log);

    /** The loop's two channels in a framework buffer. */
    static juce::AudioBuffer<float> makeLoop (double sampleRate);
};
} // namespace kestrum::tools
