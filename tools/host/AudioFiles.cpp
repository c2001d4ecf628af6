/*
 * Moves whole WAV files between disk and a float buffer; a failure comes back as false with a
 * message, and the codec object takes over the file stream in both directions.
 */
#include "tools/host/AudioFiles.h"

namespace kestrum::host::audiofiles
{
bool read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error)
{
    juce::WavAudioFormat wav;
    // The reader takes over the raw stream, and the first true has it deleted when no reader can
    // be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as a WAV file";
        return false;
    }

    // The buffer counts samples in int, so a longer file must stop before the cast below.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = file.getFullPathName() + " is too long";
        return false;
    }

    const auto length = static_cast<int> (reader->lengthInSamples);
    buffer.setSize (static_cast<int> (reader->numChannels), length);
    reader->read (&buffer, 0, length, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample,
            juce::String& error)
{
    // An output stream on an existing file starts at its end, so old audio would stay in front of
    // the new header.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          static_cast<unsigned int> (buffer.getNumChannels()),
                                                                          bitsPerSample, {}, 0));

    // Without a writer the stream still belongs to its unique_ptr, which closes it on return.
    if (writer == nullptr)
    {
        error = "cannot write a WAV file with " + juce::String (buffer.getNumChannels()) + " channels and "
                + juce::String (bitsPerSample) + " bits";
        return false;
    }

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
    {
        error = "writing " + file.getFullPathName() + " failed";
        return false;
    }

    return true;
}
} // namespace kestrum::host::audiofiles
