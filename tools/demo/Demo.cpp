/*
 * Renders one synthesised drum loop through a hosted plug-in at three settings of a parameter,
 * writes the dry loop and each rendering to a file and logs their levels. The steps build on each
 * other: output folder, stereo layout, loop, then the renderings. A failure of the folder, the
 * layout or a write ends the run with an empty list and a line in the log.
 */
#include "tools/demo/Demo.h"

#include "tools/demo/DrumLoop.h"
#include "tools/host/AudioFiles.h"
#include "tools/host/HostSession.h"

namespace kestrum::tools
{
namespace
{
juce::String describe (const DemoResult& result)
{
    // Padding lines up the columns of successive log lines; the longest file name,
    // punch-minus-100.wav, has 19 characters and fits into 22.
    return result.label.paddedRight (' ', 14) + result.file.getFileName().paddedRight (' ', 22)
           + "peak " + juce::String (result.stats.peakDb(), 2) + " dBFS, RMS " + juce::String (result.stats.rmsDb(), 2)
           + " dBFS, crest " + juce::String (result.stats.crestDb(), 2) + " dB, latency "
           + juce::String (result.latency) + " samples";
}

SignalStats measure (const juce::AudioBuffer<float>& buffer)
{
    return SignalStats::measure (buffer.getArrayOfReadPointers(), static_cast<size_t> (buffer.getNumChannels()),
                                 static_cast<size_t> (buffer.getNumSamples()));
}
} // namespace

juce::AudioBuffer<float> Demo::makeLoop (double sampleRate)
{
    DrumLoopSettings settings;
    settings.sampleRate = sampleRate;
    const auto channels = DrumLoop::render (settings);

    // Taking the front channel's size is valid because render returns two channels of equal
    // length.
    juce::AudioBuffer<float> buffer (static_cast<int> (channels.size()), static_cast<int> (channels.front().size()));

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, channels[static_cast<size_t> (c)].data(), buffer.getNumSamples());

    return buffer;
}

std::vector<DemoResult> Demo::run (host::HostSession& session, const Options& options, juce::String& log)
{
    std::vector<DemoResult> results;

    if (! options.outputFolder.createDirectory())
    {
        log << "cannot create " << options.outputFolder.getFullPathName() << "\n";
        return results;
    }

    const auto stereo = juce::AudioChannelSet::stereo();

    if (! session.setLayout (stereo, stereo))
    {
        log << "the plug-in refuses stereo in and out\n";
        return results;
    }

    const auto loop = makeLoop (options.sampleRate);
    juce::String error;

    // Shared by the dry loop and the renderings. Levels are measured from the buffer in memory,
    // and a result joins the list only once its file has been written.
    auto write = [&] (const juce::String& label, const juce::String& name, const juce::AudioBuffer<float>& buffer,
                      int latency)
    {
        DemoResult result { label, options.outputFolder.getChildFile (name), measure (buffer), latency };

        if (! host::audiofiles::write (result.file, buffer, options.sampleRate, 32, error))
        {
            log << error << "\n";
            return false;
        }

        log << describe (result) << "\n";
        results.push_back (result);
        return true;
    };

    // The dry loop has not passed through the plug-in, hence the latency of 0.
    if (! write ("input", "drum-loop.wav", loop, 0))
        return {};

    auto* punch = session.findParameter (punchParameterId);

    // Not an error: the loop below still runs three times, leaves the parameter alone and labels
    // each result plain "punch".
    if (punch == nullptr)
        log << "note: the plug-in has no parameter " << punchParameterId
            << "; every rendering uses its current settings\n";

    struct Setting
    {
        const char* fileName;
        float value; // normalised; below zero: the parameter's default
    };

    // The lowest, the default and the highest Punch, named as the plug-in shows them.
    const Setting settings[] { { "punch-minus-100.wav", 0.0f }, { "punch-0.wav", -1.0f }, { "punch-100.wav", 1.0f } };

    for (const auto& setting : settings)
    {
        juce::String label = "punch";

        if (punch != nullptr)
        {
            // Set before the session is prepared again. The label is then read back from the
            // parameter, so it carries the plug-in's own text, not the normalised number.
            punch->setValueNotifyingHost (setting.value < 0.0f ? punch->getDefaultValue() : setting.value);
            label << " " << punch->getText (punch->getValue(), 64);
        }

        // A fresh start for each rendering, so that none inherits the previous one's tail.
        session.release();
        session.prepare (options.sampleRate, options.blockSize, true);
        const auto output = session.render (loop, options.blockSize, true);

        // Earlier results are dropped from the returned list, though their files stay in the
        // folder.
        if (! write (label, setting.fileName, output, session.getLatency()))
            return {};
    }

    return results;
}
} // namespace kestrum::tools
