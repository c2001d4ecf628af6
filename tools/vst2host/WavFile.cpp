/*
 * Converts between WAV files on disk and float samples held per channel. Reading loads the whole
 * file, walks its chunks for the format and the sample data, and fills the caller's WavData only
 * once both are accepted, so a failed read leaves it as it was. Writing stores 32-bit float
 * whatever the source was. The byte helpers build little-endian values by hand, so the machine's
 * own byte order does not matter.
 */
#include "tools/vst2host/WavFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kestrum::vst2host
{
namespace
{
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xfffe;

uint32_t read32 (const unsigned char* p)
{
    return static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8) | (static_cast<uint32_t> (p[2]) << 16)
           | (static_cast<uint32_t> (p[3]) << 24);
}

uint16_t read16 (const unsigned char* p) { return static_cast<uint16_t> (p[0] | (p[1] << 8)); }

void write32 (std::ostream& out, uint32_t v)
{
    const char bytes[] { static_cast<char> (v & 0xff), static_cast<char> ((v >> 8) & 0xff),
                         static_cast<char> ((v >> 16) & 0xff), static_cast<char> ((v >> 24) & 0xff) };
    out.write (bytes, 4);
}

void write16 (std::ostream& out, uint16_t v)
{
    const char bytes[] { static_cast<char> (v & 0xff), static_cast<char> ((v >> 8) & 0xff) };
    out.write (bytes, 2);
}

// The format and bit depth must be a pair readWav has accepted, because every other depth falls
// into the 32-bit case. Integers are divided by their negative full scale and land in -1.0 to 1.0;
// float samples pass through unscaled and may exceed that.
float decode (const unsigned char* p, uint16_t format, uint16_t bits)
{
    if (format == formatFloat)
    {
        const auto word = read32 (p);
        float value = 0.0f;
        std::memcpy (&value, &word, sizeof (value));
        return value;
    }

    switch (bits)
    {
        case 16: return static_cast<float> (static_cast<int16_t> (read16 (p))) / 32768.0f;
        // Shifting up by 8 puts the 24-bit sign at bit 31, and shifting back extends it: bytes 00
        // 00 80 give -8388608, so -1.0.
        case 24: return static_cast<float> (static_cast<int32_t> (read32 (p) << 8) >> 8) / 8388608.0f;
        default: return static_cast<float> (static_cast<double> (static_cast<int32_t> (read32 (p))) / 2147483648.0);
    }
}
} // namespace

bool readWav (const std::string& path, WavData& data, std::string& error)
{
    std::ifstream in (path, std::ios::binary);

    if (! in)
    {
        error = "cannot open " + path;
        return false;
    }

    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + " is not a RIFF WAVE file";
        return false;
    }

    uint16_t format = 0, numChannels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;

    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const auto* chunk = bytes.data() + pos;
        const auto size = static_cast<size_t> (read32 (chunk + 4));
        // A data chunk that claims more bytes than the file holds is cut to what is there, so a
        // truncated recording still gives its samples.
        const auto available = std::min (size, bytes.size() - pos - 8);

        if (std::memcmp (chunk, "fmt ", 4) == 0 && available >= 16)
        {
            format = read16 (chunk + 8);
            numChannels = read16 (chunk + 10);
            rate = read32 (chunk + 12);
            bits = read16 (chunk + 22);

            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format GUID, 24 bytes into the chunk body.
            if (format == formatExtensible && available >= 26)
                format = read16 (chunk + 32);
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            samples = chunk + 8;
            sampleBytes = available;
        }

        // Chunks are padded to an even length that their size field leaves out: a size of 5
        // advances by 14.
        pos += 8 + size + (size & 1);
    }

    const auto supported = (format == formatPcm && (bits == 16 || bits == 24 || bits == 32))
                           || (format == formatFloat && bits == 32);

    if (! supported || numChannels == 0 || rate == 0 || samples == nullptr)
    {
        error = path + ": only 16, 24 or 32-bit integer and 32-bit float WAV files are read";
        return false;
    }

    const auto frameBytes = static_cast<size_t> (numChannels) * (bits / 8);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
    const auto numFrames = sampleBytes / frameBytes;

    data.sampleRate = rate;
    data.channels.assign (numChannels, std::vector<float> (numFrames));

    for (size_t i = 0; i < numFrames; ++i)
        for (size_t c = 0; c < numChannels; ++c)
            data.channels[c][i] = decode (samples + i * frameBytes + c * (bits / 8), format, bits);

    return true;
}

bool writeWav (const std::string& path, const WavData& data, std::string& error)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);

    if (! out || data.channels.empty())
    {
        error = "cannot write " + path;
        return false;
    }

    const auto numChannels = static_cast<uint16_t> (data.channels.size());
    const auto numFrames = data.getNumSamples();
    const auto dataBytes = static_cast<uint32_t> (numFrames * numChannels * 4);

    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    write32 (out, 36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    write32 (out, 16);
    write16 (out, formatFloat);
    write16 (out, numChannels);
    write32 (out, static_cast<uint32_t> (data.sampleRate));
    write32 (out, static_cast<uint32_t> (data.sampleRate) * numChannels * 4);
    write16 (out, static_cast<uint16_t> (numChannels * 4));
    write16 (out, 32);
    out.write ("data", 4);
    write32 (out, dataBytes);

    // Samples are interleaved frame by frame. The frame count comes from the first channel, so the
    // others must be at least as long.
    for (size_t i = 0; i < numFrames; ++i)
    {
        for (const auto& channel : data.channels)
        {
            uint32_t word = 0;
            std::memcpy (&word, &channel[i], sizeof (word));
            write32 (out, word);
        }
    }

    if (! out)
    {
        error = "writing " + path + " failed";
        return false;
    }

    return true;
}
} // namespace kestrum::vst2host
