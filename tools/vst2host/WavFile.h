#pragma once

#include <string>
#include <vector>

namespace kestrum::vst2host
{
/** A whole audio file in memory: one vector per channel. */
struct WavData
{
    double sampleRate = 48000.0;
    std::vector<std::vector<float>> channels;

    size_t getNumSamples() const { return channels.empty() ? 0 : channels.front().size(); }
};

/** Reads RIFF WAVE files with 16, 24 or 32-bit integer or 32-bit floating-point samples. */
bool readWav (const std::string& path, WavData& data, std::string& error);
/** Writes 32-bit floating-point RIFF WAVE. */
bool writeWav (const std::string& path, const WavData& data, std::string& error);
} // namespace kestrum::vst2host
