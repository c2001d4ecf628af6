#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kestrum::host
{
/** WAV files in and out, through the framework's codec. */
namespace audiofiles
{
    /** Reads a whole WAV file; false (with a message) when it cannot be read. */
    bool read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error);
    /** Writes the buffer as a WAV file with the given bits per sample (16, 24 or 32 = float). */
    bool write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample,
                juce::String& error);
} // namespace audiofiles
} // namespace kestrum::host
